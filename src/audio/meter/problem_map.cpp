/*
 * Gathers clamped frames into windows of a quarter second and turns them into time-stamped issue
 * markers and a coarse peak and RMS overview. Frames are summed into one open window; once full,
 * it is checked against the thresholds below, reduced to a short summary and replaced by an empty
 * one. Silence and the overview depend on the sequence of windows, so they are worked out from the
 * summaries in the final call. That call also keeps a partly filled window, consumes the
 * accumulator and cuts the marker list to its maximum.
 */
#include "audio/meter/problem_map.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/meter/levels.h"

namespace sonvira::audio {
namespace {

using codec::AudioIssueMarker;
using codec::AudioOverviewPoint;
using codec::IssueMarkerKind;
using codec::IssueMarkerSeverity;

constexpr double kClipLevel = 0.999;
// Counted over the whole window, not in a row. The count starts afresh with each window, so two
// clipped frames on either side of a boundary give no marker.
constexpr std::uint64_t kClippedFramesForMarker = 3;
// A window above -60 and up to -50 dBFS is neither active nor silent: it gets no phase, imbalance
// or offset marker, yet it still ends a run of silence.
constexpr double kActiveLevelDbfs = -50.0;
constexpr double kSilentLevelDbfs = -60.0;
constexpr double kPhaseThreshold = -0.1;
constexpr double kImbalanceThresholdDb = 9.0;
constexpr double kDcThreshold = 0.01;
constexpr double kSilenceThresholdSeconds = 0.5;
constexpr double kAbruptPeak = 0.08;
// kAbruptPeak in dBFS, 20 * log10(0.08) = -21.94. It is only reported in the marker; the test
// itself is made on the linear peak.
constexpr double kAbruptThresholdDbfs = -21.94;
// kClipLevel in dBFS, 20 * log10(0.999) = -0.0087, rounded to two digits.
constexpr double kClippingThresholdDbfs = -0.01;
// A little more than one window of 0.25 s: one clean window between two marked ones is bridged
// (gap 0.25), two are not (gap 0.5).
constexpr double kMergeGapSeconds = 0.275;

double seconds(std::uint64_t frame, std::uint32_t sample_rate) {
  return static_cast<double>(frame) / static_cast<double>(sample_rate);
}

double seconds_rounded(std::uint64_t frame, std::uint32_t sample_rate) {
  return round_to_digits(seconds(frame, sample_rate), 3);
}

// The end is exclusive, so it equals the start of the following window. The sum saturates, as a
// wrapped one would put the end before the start.
template <typename Window>
std::uint64_t window_end(const Window& window) {
  return saturating_add(window.start_frame, window.frame_count);
}

// The window's RMS level in dBFS (rounded), or none without samples or energy.
template <typename Window>
std::optional<double> window_rms_dbfs(const Window& window) {
  if (window.sample_count == 0) return std::nullopt;
  // The mean runs over the samples of all channels together, so one loud channel beside an empty
  // one reads about 3 dB lower than it would alone.
  const double mean_square = window.sum_of_squares / static_cast<double>(window.sample_count);
  // Zero energy has no finite level, so the callers decide what it means: is_silent() takes it as
  // silent, add_window_markers() as not active.
  if (mean_square == 0.0) return std::nullopt;
  return level_dbfs(std::sqrt(mean_square));
}

// The severity also sorts the markers before finish() cuts the list, so moving a kind to another
// severity can change which markers survive.
IssueMarkerSeverity severity_of(IssueMarkerKind kind) {
  switch (kind) {
    case IssueMarkerKind::SampleClipping:
    case IssueMarkerKind::PhaseRisk:
      return IssueMarkerSeverity::Warning;
    default:
      return IssueMarkerSeverity::Info;
  }
}

AudioIssueMarker make_marker(IssueMarkerKind kind, double start, double end, double value, double threshold) {
  return AudioIssueMarker{kind, severity_of(kind), start, end, value, threshold};
}

// Checks one window on its own; it can yield several markers of different kinds. Windows must come
// in time order, because the list merges a marker only with the latest one of its kind.
void add_window_markers(const ProblemMapWindow& window, std::uint16_t channels, std::uint32_t sample_rate,
                        ProblemMarkerList& markers) {
  const double start = seconds_rounded(window.start_frame, sample_rate);
  const double end = seconds_rounded(window_end(window), sample_rate);
  const auto rms = window_rms_dbfs(window);
  const bool active = rms && *rms > kActiveLevelDbfs;

  if (window.clipped_frames >= kClippedFramesForMarker) {
    markers.add_window_marker(make_marker(IssueMarkerKind::SampleClipping, start, end,
                                          level_dbfs(window.peak), kClippingThresholdDbfs));
  }
  // Channels 0 and 1 alone are compared, whatever the layout. Quiet windows are left out, where
  // noise would decide the result.
  if (channels >= 2 && active) {
    const double s0 = window.channel_sums_of_squares[0];
    const double s1 = window.channel_sums_of_squares[1];
    // A zero product means that one of the two channels has no energy, and the division would be
    // by zero. Such a window can still be marked for imbalance below.
    if (s0 * s1 > 0.0) {
      // For right = -left the product sum is -s0 and the root is s0, which gives -1; equal
      // channels give 1. The clamp removes rounding errors just outside that range.
      const double correlation = std::clamp(window.stereo_product_sum / std::sqrt(s0 * s1), -1.0, 1.0);
      if (correlation <= kPhaseThreshold) {
        markers.add_window_marker(make_marker(IssueMarkerKind::PhaseRisk, start, end,
                                              round_to_digits(correlation, 3), kPhaseThreshold));
      }
    }
    const auto channel_level = [&](double sum_of_squares) {
      if (window.frame_count == 0) return -120.0;
      const double mean_square = sum_of_squares / static_cast<double>(window.frame_count);
      // An empty channel stands at -120 dBFS, which keeps the difference finite: against a channel
      // at -20 dBFS it is 100 dB.
      return mean_square == 0.0 ? -120.0 : level_dbfs(std::sqrt(mean_square));
    };
    const double difference = std::abs(channel_level(s0) - channel_level(s1));
    if (difference >= kImbalanceThresholdDb) {
      markers.add_window_marker(make_marker(IssueMarkerKind::ChannelImbalance, start, end,
                                            round_to_digits(difference, 2), kImbalanceThresholdDb));
    }
  }
  if (window.frame_count > 0) {
    double offset = 0.0;
    // Each channel has its own mean and the largest magnitude counts, so offsets of +0.02 and
    // -0.02 in two channels report 0.02 and do not cancel out.
    for (double sum : window.channel_sums) {
      offset = std::max(offset, std::abs(sum / static_cast<double>(window.frame_count)));
    }
    if (active && offset >= kDcThreshold) {
      markers.add_window_marker(
          make_marker(IssueMarkerKind::DcOffset, start, end, round_to_digits(offset, 3), kDcThreshold));
    }
  }
}

bool is_silent(const ProblemMapWindowSummary& window) {
  const auto rms = window_rms_dbfs(window);
  return !rms || *rms <= kSilentLevelDbfs;
}

// Looks only at the runs of silent windows at the two ends; silence in the middle gives no marker.
// It needs the complete list of windows, so it runs once, from finish().
void add_silence_markers(const std::deque<ProblemMapWindowSummary>& windows, std::uint32_t sample_rate,
                         ProblemMarkerList& markers) {
  const std::size_t count = windows.size();
  std::size_t leading = 0;
  while (leading < count && is_silent(windows[leading])) ++leading;
  std::size_t trailing = 0;
  while (trailing < count && is_silent(windows[count - 1 - trailing])) ++trailing;

  if (leading >= 1) {
    // The unrounded end is compared with the threshold. At 48 kHz a window has 12000 frames, so
    // two silent windows end at exactly 0.5 s and are enough.
    const double end = seconds(window_end(windows[leading - 1]), sample_rate);
    if (end >= kSilenceThresholdSeconds) {
      markers.add(make_marker(IssueMarkerKind::LeadingSilence, 0.0, round_to_digits(end, 3),
                              round_to_digits(end, 2), kSilenceThresholdSeconds));
    }
  }
  // When all windows are silent, both counts equal `count`; the second test then keeps the same
  // span from being reported as trailing silence as well.
  if (trailing >= 2 && trailing < count) {
    const double start = seconds(windows[count - trailing].start_frame, sample_rate);
    const double end = seconds(window_end(windows[count - 1]), sample_rate);
    const double length = end - start;
    // A run of at least one full window beyond the first is enough at the end of a file.
    if (length + 0.25 >= kSilenceThresholdSeconds) {
      markers.add(make_marker(IssueMarkerKind::TrailingSilence, round_to_digits(start, 3),
                              round_to_digits(end, 3), round_to_digits(length, 2), kSilenceThresholdSeconds));
    }
  }
}

}  // namespace

// Extends the latest marker of the same kind when the gap is short enough, and otherwise appends a
// new one. A fault lasting many windows thus becomes one marker over the whole stretch.
void ProblemMarkerList::add_window_marker(AudioIssueMarker marker) {
  const auto kind = static_cast<std::size_t>(marker.kind);
  if (auto last = latest_[kind]) {
    AudioIssueMarker& previous = markers_[*last];
    if (marker.startSeconds - previous.endSeconds <= kMergeGapSeconds) {
      previous.endSeconds = marker.endSeconds;
      // The optional values are read without a test, so a marker passed here must carry one;
      // make_marker() sets it for every kind.
      const double a = *previous.value;
      const double b = *marker.value;
      // The merged marker keeps the worst value. For phase that is the lowest correlation, so -0.3
      // and -0.7 give -0.7; for the other kinds it is the highest.
      previous.value = marker.kind == IssueMarkerKind::PhaseRisk ? std::min(a, b) : std::max(a, b);
      return;
    }
  }
  // An index and not a pointer, because push_back may move the markers. It stays right only while
  // the list is appended to and not reordered.
  latest_[kind] = markers_.size();
  markers_.push_back(std::move(marker));
}

// Both vectors get one zero per channel, which the summing loops rely on when they index them
// without a size check.
ProblemMapWindow new_problem_map_window(std::uint64_t start_frame, std::uint16_t channels) {
  ProblemMapWindow window;
  window.channel_sums.assign(channels, 0.0);
  window.channel_sums_of_squares.assign(channels, 0.0);
  window.start_frame = start_frame;
  return window;
}

// The length must be at least one frame, or the loop in accumulate_clamped_frames() would never
// advance. At 44.1 kHz it is 11025 frames.
ProblemMapAccumulator::ProblemMapAccumulator(std::uint32_t sample_rate, std::uint16_t channels)
    : sample_rate_(sample_rate),
      channels_(channels),
      window_length_(rounded_count_at_least_one(0.25 * static_cast<double>(sample_rate))),
      open_(new_problem_map_window(0, channels)) {}

// Markers are made now because the per-channel sums and the stereo product are not carried into
// the summary. The open window itself is left as it is, so a caller that goes on must replace it.
void ProblemMapAccumulator::keep_open_window() {
  add_window_markers(open_, channels_, sample_rate_, markers_);
  closed_.push_back(ProblemMapWindowSummary{open_.start_frame, open_.frame_count, open_.sample_count,
                                            open_.peak, open_.sum_of_squares});
}

void ProblemMapAccumulator::close_window(std::uint64_t next_start) {
  keep_open_window();
  open_ = new_problem_map_window(next_start, channels_);
}

// The entry for a single unclamped frame; a frame of the wrong length leaves all sums untouched.
// Up to 8 channels are clamped on the stack, more take a heap buffer per call.
void ProblemMapAccumulator::accumulate_frame(std::span<const double> frame, std::uint64_t frame_index) {
  if (frame.size() != channels_ || channels_ == 0) return;
  std::array<double, 8> clamped{};
  std::vector<double> wide;
  double* samples = clamped.data();
  if (channels_ > clamped.size()) {
    wide.resize(channels_);
    samples = wide.data();
  }
  for (std::size_t c = 0; c < channels_; ++c) samples[c] = clamp_unit(frame[c]);
  accumulate_clamped_frames(samples, 1, frame_index);
}

namespace {

// Sums of one run of frames that all fall in the open window. The channel count is a template argument for
// the common layouts (0 means "any"), so that the inner loop is unrolled.
template <std::size_t FixedChannels>
void sum_window_run(ProblemMapWindow& window, const double* frame, std::size_t run, std::size_t channels,
                    std::optional<double>& first_frame_peak, double& last_frame_peak) {
  if constexpr (FixedChannels != 0) channels = FixedChannels;
  // The running values continue from those in the window, so a window filled by several runs gets
  // the same additions in the same order as one filled at once.
  double peak = window.peak;
  double sum_of_squares = window.sum_of_squares;
  double stereo = window.stereo_product_sum;
  std::uint64_t clipped = 0;
  // With a fixed channel count the per-channel sums live in registers for the run, not in the window's
  // storage (which the compiler must otherwise reload and store at every frame).
  std::array<double, FixedChannels == 0 ? 1 : FixedChannels> local_sums{};
  std::array<double, FixedChannels == 0 ? 1 : FixedChannels> local_squares{};
  double* sums = window.channel_sums.data();
  double* squares = window.channel_sums_of_squares.data();
  if constexpr (FixedChannels != 0) {
    for (std::size_t c = 0; c < FixedChannels; ++c) {
      local_sums[c] = sums[c];
      local_squares[c] = squares[c];
    }
    sums = local_sums.data();
    squares = local_squares.data();
  }
  double frame_peak = 0.0;
  // Set once, by the very first frame of the stream; later runs find it filled and leave it alone.
  if (!first_frame_peak && run > 0) {
    double first = 0.0;
    for (std::size_t c = 0; c < channels; ++c) first = std::max(first, std::abs(frame[c]));
    first_frame_peak = first;
  }
  for (std::size_t f = 0; f < run; ++f, frame += channels) {
    frame_peak = 0.0;
    for (std::size_t c = 0; c < channels; ++c) {
      const double x = frame[c];
      frame_peak = std::max(frame_peak, std::abs(x));
      sums[c] += x;
      squares[c] += x * x;
      sum_of_squares += x * x;
    }
    if (channels >= 2) stereo += frame[0] * frame[1];
    // A frame counts once, however many of its channels reach the level.
    clipped += frame_peak >= kClipLevel ? 1 : 0;
    peak = std::max(peak, frame_peak);
  }
  // Without the test an empty run would overwrite the peak of the real last frame with zero.
  if (run > 0) last_frame_peak = frame_peak;
  if constexpr (FixedChannels != 0) {
    for (std::size_t c = 0; c < FixedChannels; ++c) {
      window.channel_sums[c] = local_sums[c];
      window.channel_sums_of_squares[c] = local_squares[c];
    }
  }
  window.peak = peak;
  window.sum_of_squares = sum_of_squares;
  window.stereo_product_sum = stereo;
  window.clipped_frames += clipped;
  window.frame_count += run;
  window.sample_count += static_cast<std::uint64_t>(run) * channels;
}

}  // namespace

// Takes interleaved samples that are already clamped. Calls must follow each other without gaps,
// since `first_index` only sets where the next window starts and does not place the frames.
void ProblemMapAccumulator::accumulate_clamped_frames(const double* samples, std::size_t frames,
                                                      std::uint64_t first_index) {
  const std::size_t channels = channels_;
  if (channels == 0 || frames == 0) return;
  std::size_t done = 0;
  while (done < frames) {
    // The frames that still fit in the open window are summed in one run.
    const std::uint64_t room = window_length_ - open_.frame_count;
    // With 11900 of 12000 frames in the window and 512 arriving, the first run takes 100 and
    // closes it, and the second puts 412 into the next.
    const std::size_t run = static_cast<std::size_t>(std::min<std::uint64_t>(room, frames - done));
    const double* frame = samples + done * channels;
    switch (channels) {
      case 1:
        sum_window_run<1>(open_, frame, run, channels, first_frame_peak_, last_frame_peak_);
        break;
      case 2:
        sum_window_run<2>(open_, frame, run, channels, first_frame_peak_, last_frame_peak_);
        break;
      default:
        sum_window_run<0>(open_, frame, run, channels, first_frame_peak_, last_frame_peak_);
        break;
    }
    done += run;
    // Closing at once keeps the open window below its full length, so `room` is at least 1 on
    // every pass and its subtraction cannot wrap.
    if (open_.frame_count >= window_length_) close_window(first_index + done);
  }
}

ProblemMapOutput ProblemMapAccumulator::finish(std::uint64_t total_frames) && {
  // A stream that ended exactly on a boundary has left an empty open window, which must not become
  // a summary.
  if (open_.frame_count > 0) keep_open_window();
  ProblemMapOutput output;
  const std::size_t count = closed_.size();
  if (count == 0 || sample_rate_ == 0) return output;

  // Rounded up, so that the number of points stays within the maximum: one window more than
  // kMaxOverviewPoints already puts two windows in each point.
  const std::size_t per_point = (count + kMaxOverviewPoints - 1) / kMaxOverviewPoints;
  output.overview = build_overview_points(closed_, per_point, sample_rate_);

  ProblemMarkerList markers = std::move(markers_);
  add_silence_markers(closed_, sample_rate_, markers);
  if (total_frames > 0) {
    if (first_frame_peak_ && *first_frame_peak_ >= kAbruptPeak) {
      markers.add(make_marker(codec::IssueMarkerKind::AbruptStart, 0.0, 0.0, level_dbfs(*first_frame_peak_),
                              kAbruptThresholdDbfs));
    }
    if (last_frame_peak_ >= kAbruptPeak) {
      const double end = seconds_rounded(total_frames, sample_rate_);
      markers.add(make_marker(codec::IssueMarkerKind::AbruptEnd, end, end, level_dbfs(last_frame_peak_),
                              kAbruptThresholdDbfs));
    }
  }
  output.issue_markers = std::move(markers).take();
  // The order of the three steps matters: sorting by severity first makes the cut drop the markers
  // at the end of that order, the latest ones within a severity, and only then is the list put
  // back in time order.
  sort_issue_markers_by_severity(output.issue_markers);
  if (output.issue_markers.size() > kMaxIssueMarkers) output.issue_markers.resize(kMaxIssueMarkers);
  sort_issue_markers_by_time(output.issue_markers);
  return output;
}

void accumulate_problem_map_frame(ProblemMapAccumulator& map, std::span<const double> frame,
                                  std::uint64_t frame_index) {
  map.accumulate_frame(frame, frame_index);
}

ProblemMapOutput finish_problem_map(ProblemMapAccumulator&& map, std::uint64_t total_frames) {
  return std::move(map).finish(total_frames);
}

std::vector<AudioOverviewPoint> build_overview_points(const std::deque<ProblemMapWindowSummary>& windows,
                                                      std::size_t windows_per_point,
                                                      std::uint32_t sample_rate) {
  std::vector<AudioOverviewPoint> points;
  // A step of zero windows would keep the loop below from ever ending.
  if (windows.empty() || windows_per_point == 0 || sample_rate == 0) return points;
  points.reserve((windows.size() + windows_per_point - 1) / windows_per_point);
  for (std::size_t first = 0; first < windows.size(); first += windows_per_point) {
    // Inclusive index; the last point may cover fewer windows. Five windows at two per point give
    // 0-1, 2-3 and 4.
    const std::size_t last = std::min(first + windows_per_point, windows.size()) - 1;
    double peak = 0.0;
    double sum_of_squares = 0.0;
    std::uint64_t samples = 0;
    for (std::size_t i = first; i <= last; ++i) {
      peak = std::max(peak, windows[i].peak);
      sum_of_squares += windows[i].sum_of_squares;
      samples += windows[i].sample_count;
    }
    // Energy is pooled and divided by all samples, so a short last window weighs less: sums of 120
    // over 12000 samples and 0 over 4000 give sqrt(120 / 16000) = 0.087.
    const double rms = samples == 0 ? 0.0 : std::sqrt(sum_of_squares / static_cast<double>(samples));
    points.push_back(AudioOverviewPoint{seconds_rounded(windows[first].start_frame, sample_rate),
                                        seconds_rounded(window_end(windows[last]), sample_rate),
                                        level_dbfs(peak), level_dbfs(rms)});
  }
  return points;
}

// Severities are ordered by their enum value, lowest first, then by start time. Markers equal in
// both keep the order in which they were added.
void sort_issue_markers_by_severity(std::vector<AudioIssueMarker>& markers) {
  std::stable_sort(markers.begin(), markers.end(), [](const AudioIssueMarker& a, const AudioIssueMarker& b) {
    if (a.severity != b.severity) return a.severity < b.severity;
    return a.startSeconds < b.startSeconds;
  });
}

// Being stable, it leaves markers with the same start in the severity order of the sort before it.
void sort_issue_markers_by_time(std::vector<AudioIssueMarker>& markers) {
  std::stable_sort(markers.begin(), markers.end(), [](const AudioIssueMarker& a, const AudioIssueMarker& b) {
    return a.startSeconds < b.startSeconds;
  });
}

}  // namespace sonvira::audio
