/*
 * Turns interleaved samples into peak, RMS, stereo correlation, loudness and loudness range,
 * feeding the optional true-peak, problem-map and musical stages on the way. Input is cut into
 * blocks, clamped into a scratch buffer, K-weighted channel by channel into one power per frame,
 * and pushed into two sliding windows whose means are recorded at fixed steps. Filter states,
 * windows and totals carry over between calls, so audio must arrive in order. `finish` consumes
 * the accumulator and gates the recorded means into the final figures.
 */
#include "audio/meter/metrics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "audio/meter/levels.h"

namespace sonvira::audio {
namespace {

// The mean square of -70 LUFS: 10^((-70 + 0.691) / 10).
constexpr double kAbsoluteGatePower = 1.1724653045822981e-7;
// Added when a power becomes LUFS and taken off again when a gate in LUFS becomes a power, so both
// directions must share this value.
constexpr double kLoudnessOffset = -0.691;
constexpr double kRelativeGateLu = -10.0;
constexpr double kRangeRelativeGateLu = -20.0;
// Filter states below this are flushed to zero, so long silence does not run on denormal numbers.
constexpr double kDenormalFloor = 1e-30;

// The floor of 1e-20 keeps the logarithm finite: a power of zero reads as -200.691 LUFS.
double power_to_lufs(double power) {
  return 10.0 * std::log10(std::max(power, 1e-20)) + kLoudnessOffset;
}

// The list must not be empty, since the division would then be 0/0; the callers return before this
// when gating leaves nothing.
double mean_of(const std::vector<double>& values) {
  double sum = 0.0;
  for (double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

// The bilinear-transform angle pi·f0/fs, kept below a quarter turn so that a corner above the Nyquist
// frequency of a very low rate still gives a stable section.
double prewarp(double corner, std::uint32_t sample_rate) {
  // At 2000 Hz the shelf corner of about 1682 Hz gives 0.84·pi, where the tangent is negative; the
  // cap of 0.49·pi gives about 31.8 instead.
  const double angle = std::numbers::pi * corner / static_cast<double>(sample_rate);
  return std::tan(std::min(angle, 0.49 * std::numbers::pi));
}

}  // namespace

KWeighting k_weighting_filters(std::uint32_t sample_rate) {
  KWeighting k;
  // At 48 kHz the coefficients are those tabulated in ITU-R BS.1770, used as printed. Other rates
  // derive them from the corner frequencies, so that the curve stays at the same place in hertz.
  if (sample_rate == 48000) {
    k.shelf = {1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585};
    k.high_pass = {1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
    return k;
  }
  // Returns before `prewarp` would divide by the rate.
  if (sample_rate == 0) return k;
  {
    // High shelf of the head: +4 dB above about 1.7 kHz.
    constexpr double kCorner = 1681.974450955533;
    constexpr double kGainDb = 3.999843853973347;
    constexpr double kQ = 0.7071752369554196;
    const double kk = prewarp(kCorner, sample_rate);
    // The linear gain of the shelf, about 1.585. With these formulas the section has gain 1 at
    // zero frequency, where the b and a sums are both 4·kk²/a0, and gain `vh` at half the sample
    // rate.
    const double vh = std::pow(10.0, kGainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    // Every coefficient is divided by a0, because the filter loops assume a leading feedback
    // coefficient of 1.
    const double a0 = 1.0 + kk / kQ + kk * kk;
    k.shelf.b0 = (vh + vb * kk / kQ + kk * kk) / a0;
    k.shelf.b1 = 2.0 * (kk * kk - vh) / a0;
    k.shelf.b2 = (vh - vb * kk / kQ + kk * kk) / a0;
    k.shelf.a1 = 2.0 * (kk * kk - 1.0) / a0;
    k.shelf.a2 = (1.0 - kk / kQ + kk * kk) / a0;
  }
  {
    // Second-order high-pass at about 38 Hz.
    constexpr double kCorner = 38.13547087602444;
    constexpr double kQ = 0.5003270373238773;
    const double kk = prewarp(kCorner, sample_rate);
    const double a0 = 1.0 + kk / kQ + kk * kk;
    // The numerator stays 1, -2, 1 without division by a0, as in the 48 kHz table. It sums to
    // zero, so a constant offset in the signal is removed.
    k.high_pass = {1.0, -2.0, 1.0, 2.0 * (kk * kk - 1.0) / a0, (1.0 - kk / kQ + kk * kk) / a0};
  }
  return k;
}

// The weight multiplies a channel's power, not its amplitude. With five channels the last two get
// 1.41; from six on, index 3 (the low-frequency channel in the usual order) counts for nothing and
// index 4 upwards gets 1.41. Mono, stereo and four-channel audio are weighted evenly.
double loudness_channel_weight(std::uint16_t channels, std::size_t index) {
  if (channels == 5) return index == 3 || index == 4 ? 1.41 : 1.0;
  if (channels >= 6) {
    if (index == 3) return 0.0;
    return index >= 4 ? 1.41 : 1.0;
  }
  return 1.0;
}

// A piece is added only when the last one is full, so every earlier piece holds exactly
// kPieceValues. The ring relies on this to split a position into piece and offset with a shift and
// a mask.
std::vector<double>& PowerRing::piece_with_room() {
  if (pieces_.empty() || pieces_.back().size() == kPieceValues) {
    pieces_.emplace_back();
    // Later pieces are sized at once; the first grows with a short input.
    if (pieces_.size() > 1) {
      pieces_.back().reserve(
          static_cast<std::size_t>(std::min<std::uint64_t>(kPieceValues, capacity_ - size_)));
    }
  }
  return pieces_.back();
}

// Counts the room allocated, in values, which can exceed the number of values held.
std::size_t PowerRing::storage() const {
  std::size_t total = 0;
  for (const std::vector<double>& piece : pieces_) total += piece.capacity();
  return total;
}

void PowerRing::push(double value) {
  push_run(&value, 1);
}

// Keeps a running sum beside the values, so that `mean` costs the same for any window length.
// Until the ring is full, values are appended; after that the write position always points at the
// oldest value. A single call may cross from the first phase into the second.
void PowerRing::push_run(const double* values, std::size_t count) {
  std::size_t i = 0;
  double sum = sum_;
  // Filling: the values are appended a stretch at a time, each stretch up to the end of a piece, and added
  // to the sum in order.
  while (i < count && size_ < capacity_) {
    std::vector<double>& piece = piece_with_room();
    const auto run = static_cast<std::size_t>(
        std::min<std::uint64_t>({count - i, kPieceValues - piece.size(), capacity_ - size_}));
    piece.insert(piece.end(), values + i, values + i + run);
    for (std::size_t j = 0; j < run; ++j) sum += values[i + j];
    i += run;
    size_ += run;
  }
  if (i < count) {
    // Full: each value replaces the oldest, in stretches up to the end of a piece.
    const auto length = static_cast<std::size_t>(size_);
    std::size_t next = next_;
    while (i < count) {
      const std::size_t offset = next & (kPieceValues - 1);
      // With pieces of 8 values, for example, position 19 would be offset 3 in piece 2.
      double* ring = pieces_[next >> kPieceShift].data() + offset;
      // The run stops at the end of the input, of the ring or of the piece, whichever comes first,
      // so the inner loop needs no wrap test.
      const std::size_t run = std::min({count - i, length - next, kPieceValues - offset});
      for (std::size_t j = 0; j < run; ++j) {
        const double value = values[i + j];
        sum += value - ring[j];
        ring[j] = value;
      }
      i += run;
      next += run;
      // Wraps at the ring's length rather than at a piece boundary, because the last piece may be
      // only partly used.
      if (next == length) next = 0;
    }
    next_ = next;
  }
  sum_ = sum;
}

// Gives both rings the same values in one pass, with the same update per value as `push_run`.
// While either ring is still filling it falls back to two separate calls, because only full rings
// can be overwritten in place.
void PowerRing::push_run_to_both(PowerRing& a, PowerRing& b, const double* values, std::size_t count) {
  if (!a.full() || !b.full()) {
    a.push_run(values, count);
    b.push_run(values, count);
    return;
  }
  const auto length_a = static_cast<std::size_t>(a.size_);
  const auto length_b = static_cast<std::size_t>(b.size_);
  std::size_t next_a = a.next_;
  std::size_t next_b = b.next_;
  double sum_a = a.sum_;
  double sum_b = b.sum_;
  std::size_t i = 0;
  while (i < count) {
    const std::size_t offset_a = next_a & (kPieceValues - 1);
    const std::size_t offset_b = next_b & (kPieceValues - 1);
    double* ring_a = a.pieces_[next_a >> kPieceShift].data() + offset_a;
    double* ring_b = b.pieces_[next_b >> kPieceShift].data() + offset_b;
    // Five limits bound the stretch: the input left, and for each ring its end and the end of its
    // current piece. Within it both pointers advance without a check.
    const std::size_t run = std::min(
        {count - i, length_a - next_a, kPieceValues - offset_a, length_b - next_b, kPieceValues - offset_b});
    for (std::size_t j = 0; j < run; ++j) {
      const double value = values[i + j];
      sum_a += value - ring_a[j];
      ring_a[j] = value;
      sum_b += value - ring_b[j];
      ring_b[j] = value;
    }
    i += run;
    next_a += run;
    if (next_a == length_a) next_a = 0;
    next_b += run;
    if (next_b == length_b) next_b = 0;
  }
  a.next_ = next_a;
  b.next_ = next_b;
  a.sum_ = sum_a;
  b.sum_ = sum_b;
}

double PowerRing::mean() const {
  if (size_ == 0) return 0.0;
  // Adding and subtracting over a long input leaves rounding residue, so the sum can end slightly
  // below zero after loud audio turns silent; a negative mean power is cut to 0.
  return std::max(sum_, 0.0) / static_cast<double>(size_);
}

// Sets up a 0.4 s window stepped by 0.1 s and a 3 s window stepped by 1 s. At 48000 Hz these are
// 19200, 4800, 144000 and 48000 frames. Both countdowns start at the full window length, so no
// mean is recorded from a partly filled ring. Each length is at least 1 even at rate 0, which
// `take_powers` needs to make progress.
MetricsAccumulator::MetricsAccumulator(std::uint32_t sample_rate, std::uint16_t channels, MeterScope scope,
                                       MeterParts parts)
    : sample_rate_(sample_rate),
      channels_(channels),
      parts_(parts),
      k_weighting_(k_weighting_filters(sample_rate)),
      filter_states_(channels),
      block_ring_(rounded_count_at_least_one(0.4 * static_cast<double>(sample_rate))),
      short_term_ring_(rounded_count_at_least_one(3.0 * static_cast<double>(sample_rate))),
      block_step_(rounded_count_at_least_one(0.1 * static_cast<double>(sample_rate))),
      short_term_step_(std::max<std::uint64_t>(sample_rate, 1)),
      frames_to_next_block_(block_ring_.capacity()),
      frames_to_next_short_term_(short_term_ring_.capacity()),
      clamped_(kBlockFrames * channels),
      powers_(kBlockFrames) {
  if (parts.true_peak) true_peak_.emplace(sample_rate, channels);
  if (scope == MeterScope::Full) {
    problem_map_.emplace(sample_rate, channels);
    musical_.emplace(sample_rate, channels);
  }
  weights_.reserve(channels);
  for (std::size_t c = 0; c < channels; ++c) weights_.push_back(loudness_channel_weight(channels, c));
}

void MetricsAccumulator::accumulate_frame(std::span<const double> frame) {
  // A frame whose size differs from the channel count is ignored, since it would shift later
  // samples to the wrong channels.
  if (channels_ == 0 || frame.size() != channels_) return;
  process_block(frame.data(), 1);
}

void MetricsAccumulator::accumulate_frames(std::span<const double> interleaved) {
  accumulate(interleaved);
}

void MetricsAccumulator::accumulate_frames(std::span<const float> interleaved) {
  accumulate(interleaved);
}

template <typename Sample>
void MetricsAccumulator::accumulate(std::span<const Sample> interleaved) {
  if (channels_ == 0) return;
  // Only whole frames are taken: 11 stereo samples give 5 frames, and the last sample is not
  // carried into the next call.
  const std::size_t frames = interleaved.size() / channels_;
  for (std::size_t done = 0; done < frames; done += kBlockFrames) {
    const std::size_t count = std::min(kBlockFrames, frames - done);
    process_block(interleaved.data() + done * channels_, count);
  }
}

// Takes at most kBlockFrames frames, the size for which the scratch buffers were made. The sums,
// true peak and loudness parts run independently of each other, but all rely on the totals and
// filter states left by the previous block.
template <typename Sample>
void MetricsAccumulator::process_block(const Sample* samples, std::size_t frames) {
  const std::size_t channels = channels_;
  const std::size_t count = frames * channels;

  // Not-a-number reads as silence; everything but the true peak works on samples clamped to full scale.
  for (std::size_t i = 0; i < count; ++i) {
    const double x = samples[i];
    clamped_[i] = x == x ? clamp_unit(x) : 0.0;
  }

  // The frame count is not raised until the end of the block, so here it is the position of this
  // block's first frame.
  if (problem_map_) problem_map_->accumulate_clamped_frames(clamped_.data(), frames, frames_counted_);
  if (musical_) musical_->accumulate_frames(std::span<const double>(clamped_.data(), count));

  // Sums run in sample order straight into the totals, so that the result does not depend on how the frames
  // were split into blocks.
  if (parts_.sums) {
    // Four separate maxima let the comparisons run side by side. Unlike the sums, a maximum does
    // not depend on the order in which it is taken.
    std::array<double, 4> peaks{};
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
      for (std::size_t j = 0; j < 4; ++j) peaks[j] = std::max(peaks[j], std::abs(clamped_[i + j]));
    }
    double peak = std::max(std::max(peaks[0], peaks[1]), std::max(peaks[2], peaks[3]));
    for (; i < count; ++i) peak = std::max(peak, std::abs(clamped_[i]));
    sample_peak_ = std::max(sample_peak_, peak);
    double sum = sum_of_squares_;
    double ll = sum_left_squared_, rr = sum_right_squared_, lr = sum_left_right_;
    if (channels == 2) {
      // One pass for the total and the stereo sums: each is a chain of dependent additions, and in one loop
      // the chains run side by side.
      for (std::size_t f = 0; f < frames; ++f) {
        const double l = clamped_[2 * f];
        const double r = clamped_[2 * f + 1];
        sum += l * l;
        // Left and right are added in two steps rather than as one sum of both squares, which
        // keeps the additions in the same order as the general loop below.
        sum += r * r;
        ll += l * l;
        rr += r * r;
        lr += l * r;
      }
    } else {
      for (i = 0; i < count; ++i) sum += clamped_[i] * clamped_[i];
      // With more than two channels the correlation uses the first two only. For mono these sums
      // stay 0, and `finish` then reports no correlation.
      if (channels > 2) {
        for (std::size_t f = 0; f < frames; ++f) {
          const double l = clamped_[f * channels];
          const double r = clamped_[f * channels + 1];
          ll += l * l;
          rr += r * r;
          lr += l * r;
        }
      }
    }
    sum_of_squares_ = sum;
    sum_left_squared_ = ll;
    sum_right_squared_ = rr;
    sum_left_right_ = lr;
  }

  if (true_peak_) true_peak_->accumulate_frames(samples, frames);
  if (parts_.loudness) {
    // The filters add each channel's share to the frame's power, so the previous block's values
    // must be cleared first.
    std::fill(powers_.begin(), powers_.begin() + static_cast<std::ptrdiff_t>(frames), 0.0);
    // Channels are filtered two at a time, so that the two recursions overlap.
    std::size_t c = 0;
    while (c < channels) {
      // A channel without weight is skipped unfiltered, and a channel just before one runs alone.
      // With six channels this gives the pair 0 and 1, then 2 alone, 3 skipped, then the pair 4
      // and 5.
      if (weights_[c] == 0.0) {
        ++c;
      } else if (c + 1 < channels && weights_[c + 1] != 0.0) {
        k_weight_pair(c, frames);
        c += 2;
      } else {
        k_weight<1>(c, frames);
        ++c;
      }
    }
    // Runs after all channels, because the windows take the weighted total of a frame.
    take_powers(frames);
  }
  frames_counted_ += frames;
  samples_counted_ += count;
}

// Runs N neighbouring channels through the shelf and then the high-pass, and adds their weighted
// squares to the frame powers. The states are loaded before the loop and stored after it, so the
// filters continue across blocks without a break.
template <std::size_t N>
void MetricsAccumulator::k_weight(std::size_t first_channel, std::size_t frames) {
  const std::size_t channels = channels_;
  const Biquad s = k_weighting_.shelf;
  const Biquad h = k_weighting_.high_pass;
  std::array<FilterState, N> st{};
  std::array<double, N> w{};
  for (std::size_t n = 0; n < N; ++n) {
    st[n] = filter_states_[first_channel + n];
    w[n] = weights_[first_channel + n];
  }
  const double* in = clamped_.data() + first_channel;
  double* power = powers_.data();
  for (std::size_t f = 0; f < frames; ++f) {
    double p = 0.0;
    for (std::size_t n = 0; n < N; ++n) {
      FilterState& z = st[n];
      const double x = in[f * channels + n];
      // The feed-forward part first, so that only one multiply-add per section waits on the last output.
      const double y = (s.b0 * x + s.b1 * z.x1 + s.b2 * z.x2 - s.a2 * z.y2) - s.a1 * z.y1;
      // The high-pass reads the shelf's earlier outputs as its own earlier inputs, so `y1` and
      // `y2` serve both sections and must not be shifted until both outputs are known.
      const double k = (h.b0 * y + h.b1 * z.y1 + h.b2 * z.y2 - h.a2 * z.k2) - h.a1 * z.k1;
      z.x2 = z.x1;
      z.x1 = x;
      z.y2 = z.y1;
      z.y1 = y;
      z.k2 = z.k1;
      z.k1 = k;
      p += w[n] * k * k;
    }
    power[f] += p;
  }
  for (std::size_t n = 0; n < N; ++n) {
    for (double* v : {&st[n].x1, &st[n].x2, &st[n].y1, &st[n].y2, &st[n].k1, &st[n].k2}) {
      // Flushing once per block is enough to stop a decaying tail and keeps the test out of the
      // per-frame loop.
      if (std::abs(*v) < kDenormalFloor) *v = 0.0;
    }
    filter_states_[first_channel + n] = st[n];
  }
}

#if defined(__GNUC__)
// Does the work of `k_weight<2>` with one channel in each half of a 16-byte vector. The two
// channels must be neighbours in the frame, because both are loaded with one copy. Any change to
// the filter arithmetic has to be made in both functions.
void MetricsAccumulator::k_weight_pair(std::size_t first_channel, std::size_t frames) {
  using Lanes = double __attribute__((vector_size(16)));
  const std::size_t channels = channels_;
  const Biquad s = k_weighting_.shelf;
  const Biquad h = k_weighting_.high_pass;
  FilterState& za = filter_states_[first_channel];
  FilterState& zb = filter_states_[first_channel + 1];
  Lanes x1 = {za.x1, zb.x1}, x2 = {za.x2, zb.x2};
  Lanes y1 = {za.y1, zb.y1}, y2 = {za.y2, zb.y2};
  Lanes k1 = {za.k1, zb.k1}, k2 = {za.k2, zb.k2};
  const Lanes w = {weights_[first_channel], weights_[first_channel + 1]};
  const double* in = clamped_.data() + first_channel;
  double* power = powers_.data();
  for (std::size_t f = 0; f < frames; ++f) {
    Lanes x;
    // A copy rather than a cast, since a frame's address need not be aligned to 16 bytes.
    std::memcpy(&x, in + f * channels, sizeof(x));
    const Lanes y = (s.b0 * x + s.b1 * x1 + s.b2 * x2 - s.a2 * y2) - s.a1 * y1;
    const Lanes k = (h.b0 * y + h.b1 * y1 + h.b2 * y2 - h.a2 * k2) - h.a1 * k1;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    k2 = k1;
    k1 = k;
    const Lanes e = w * k * k;
    // Adds the halves in the order of the scalar version, which starts from 0.0 and goes channel
    // by channel.
    power[f] += (0.0 + e[0]) + e[1];
  }
  const auto store = [](FilterState& z, std::size_t lane, const Lanes& vx1, const Lanes& vx2,
                        const Lanes& vy1, const Lanes& vy2, const Lanes& vk1, const Lanes& vk2) {
    z = {vx1[lane], vx2[lane], vy1[lane], vy2[lane], vk1[lane], vk2[lane]};
    for (double* v : {&z.x1, &z.x2, &z.y1, &z.y2, &z.k1, &z.k2}) {
      if (std::abs(*v) < kDenormalFloor) *v = 0.0;
    }
  };
  store(za, 0, x1, x2, y1, y2, k1, k2);
  store(zb, 1, x1, x2, y1, y2, k1, k2);
}
#else
void MetricsAccumulator::k_weight_pair(std::size_t first_channel, std::size_t frames) {
  k_weight<2>(first_channel, frames);
}
#endif

// Records a window's mean each time its countdown reaches zero. At 48000 Hz the block means fall
// at frames 19200, 24000, 28800 and so on, the short-term means at 144000, 192000 and so on.
// Cutting runs at these points makes the recorded means independent of how the input was split.
void MetricsAccumulator::take_powers(std::size_t frames) {
  // In runs up to the next block or short-term window, so each ring takes a stretch at a time.
  const double* powers = powers_.data();
  std::size_t f = 0;
  while (f < frames) {
    const auto run = static_cast<std::size_t>(
        std::min<std::uint64_t>({frames - f, frames_to_next_block_, frames_to_next_short_term_}));
    PowerRing::push_run_to_both(block_ring_, short_term_ring_, powers + f, run);
    f += run;
    frames_to_next_block_ -= run;
    frames_to_next_short_term_ -= run;
    if (frames_to_next_block_ == 0) {
      block_powers_.push_back(block_ring_.mean());
      frames_to_next_block_ = block_step_;
    }
    if (frames_to_next_short_term_ == 0) {
      short_term_powers_.push_back(short_term_ring_.mean());
      frames_to_next_short_term_ = short_term_step_;
    }
  }
}

std::optional<double> MetricsAccumulator::momentary_loudness() const {
  if (!block_ring_.full()) return std::nullopt;
  return power_to_lufs(block_ring_.mean());
}

std::optional<double> MetricsAccumulator::short_term_loudness() const {
  if (!short_term_ring_.full()) return std::nullopt;
  return power_to_lufs(short_term_ring_.mean());
}

// Callable only on an expiring accumulator, because the problem map and musical stages are moved
// out of it. Figures whose part was switched off come from totals that were never raised.
codec::AudioAnalysisResult MetricsAccumulator::finish() && {
  codec::AudioAnalysisResult result;
  result.sampleRate = sample_rate_;
  result.channels = channels_;
  result.sampleFrames = frames_counted_;
  result.durationSeconds =
      sample_rate_ == 0 ? 0.0 : static_cast<double>(frames_counted_) / static_cast<double>(sample_rate_);
  result.samplePeak = sample_peak_;
  result.samplePeakDbfs = level_dbfs(sample_peak_);
  // The mean runs over the samples of all channels together, not per channel.
  result.rms =
      samples_counted_ == 0 ? 0.0 : std::sqrt(sum_of_squares_ / static_cast<double>(samples_counted_));
  result.rmsDbfs = level_dbfs(result.rms);
  // Audio shorter than one block, or with no block above the gates, leaves this field unset.
  if (const auto lufs = integrated_loudness(block_powers_); lufs && std::isfinite(*lufs)) {
    result.integratedLufs = round_to_digits(*lufs, 2);
  }
  // The sample peak is a lower bound for the true peak, and stands in for it when that stage is
  // off.
  result.truePeak = std::max(true_peak_ ? true_peak_->peak() : 0.0, sample_peak_);
  result.truePeakDbtp = level_dbfs(result.truePeak);
  result.truePeakOversamplingFactor = true_peak_oversampling_factor(sample_rate_);
  if (const auto range = loudness_range(short_term_powers_); range && std::isfinite(*range)) {
    result.loudnessRangeLu = round_to_digits(*range, 2);
  }
  // A positive product means neither channel is silent, which also rules out division by zero. The
  // clamp removes rounding overshoot for nearly identical channels.
  if (channels_ >= 2 && sum_left_squared_ * sum_right_squared_ > 0.0) {
    result.stereoCorrelation =
        std::clamp(sum_left_right_ / std::sqrt(sum_left_squared_ * sum_right_squared_), -1.0, 1.0);
  }
  if (problem_map_) {
    ProblemMapOutput map = std::move(*problem_map_).finish(frames_counted_);
    result.overview = std::move(map.overview);
    result.issueMarkers = std::move(map.issue_markers);
  }
  if (musical_) result.musicalAnalysis = finish_musical_inspector(std::move(*musical_));
  return result;
}

// The comparison is strict, so a power equal to the gate is dropped. The order of the kept values
// is unchanged.
std::vector<double> gate_block_powers(const std::vector<double>& powers, double gate) {
  std::vector<double> kept;
  // Sized once: a long file has tens of thousands of blocks.
  kept.reserve(static_cast<std::size_t>(
      std::count_if(powers.begin(), powers.end(), [&](double p) { return p > gate; })));
  for (double p : powers) {
    if (p > gate) kept.push_back(p);
  }
  return kept;
}

// Gated windows leave no gap in the list, so an index in it does not tell the time of a window.
std::vector<double> short_term_loudness_values(const std::vector<double>& powers) {
  std::vector<double> values;
  for (double p : powers) {
    if (p > kAbsoluteGatePower) values.push_back(power_to_lufs(p));
  }
  return values;
}

// Gates twice: the blocks above the absolute gate give a mean, and blocks 10 LU or more below that
// mean are then dropped. If the first mean is -20 LUFS, the second gate is -30 LUFS, a power of
// about 0.00117. Averaging is done on powers, not on decibel values.
std::optional<double> integrated_loudness(const std::vector<double>& block_powers) {
  const std::vector<double> absolute = gate_block_powers(block_powers, kAbsoluteGatePower);
  if (absolute.empty()) return std::nullopt;
  const double relative_gate =
      std::pow(10.0, (power_to_lufs(mean_of(absolute)) + kRelativeGateLu - kLoudnessOffset) / 10.0);
  // Filters the survivors of the first gate, so a relative gate below -70 LUFS lets nothing back
  // in.
  const std::vector<double> relative = gate_block_powers(absolute, relative_gate);
  if (relative.empty()) return std::nullopt;
  return power_to_lufs(mean_of(relative));
}

// Takes over the figures of another result's sample sums. The true peak is left as it was, so
// `settle_true_peak` must follow when the new sample peak may be higher.
void take_sample_sums(codec::AudioAnalysisResult& result, const codec::AudioAnalysisResult& sums) {
  result.samplePeak = sums.samplePeak;
  result.samplePeakDbfs = sums.samplePeakDbfs;
  result.rms = sums.rms;
  result.rmsDbfs = sums.rmsDbfs;
  result.stereoCorrelation = sums.stereoCorrelation;
}

// Restores the rule that the true peak is never below the sample peak, and derives the decibel
// value again so that the two fields agree.
void settle_true_peak(codec::AudioAnalysisResult& result) {
  result.truePeak = std::max(result.truePeak, result.samplePeak);
  result.truePeakDbtp = level_dbfs(result.truePeak);
}

// The distance in LU between the 10th and 95th percentile of the gated short-term loudness, so
// brief extremes count for little. The relative gate lies 20 LU below the mean here, which keeps
// quiet passages that integrated loudness would drop.
std::optional<double> loudness_range(const std::vector<double>& short_term_powers) {
  const std::vector<double> absolute = gate_block_powers(short_term_powers, kAbsoluteGatePower);
  if (absolute.empty()) return std::nullopt;
  const double relative_gate =
      std::pow(10.0, (power_to_lufs(mean_of(absolute)) + kRangeRelativeGateLu - kLoudnessOffset) / 10.0);
  std::vector<double> values;
  for (double p : absolute) {
    if (p > relative_gate) values.push_back(power_to_lufs(p));
  }
  // A single value has no spread, so the range is left unset rather than reported as 0.
  if (values.size() < 2) return std::nullopt;
  std::stable_sort(values.begin(), values.end());
  // Interpolates between the two nearest sorted values. With 11 values, 0.95 lands at 9.5, halfway
  // between indexes 9 and 10, while 0.1 lands on index 1 exactly.
  const auto percentile = [&](double q) {
    const double v = static_cast<double>(values.size() - 1) * q;
    const auto lo = static_cast<std::size_t>(std::floor(v));
    const auto hi = static_cast<std::size_t>(std::ceil(v));
    if (lo == hi) return values[lo];
    const double t = v - static_cast<double>(lo);
    return (1.0 - t) * values[lo] + t * values[hi];
  };
  return percentile(0.95) - percentile(0.1);
}

}  // namespace sonvira::audio
