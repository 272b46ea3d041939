#pragma once

// The problem map: the audio of one analysis cut into quarter-second windows with a few sums each, turned at
// the end into the level overview and the issue markers of the result. It never fails: any input of any
// length gives a result.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "codec/records/analysis_result.h"

namespace sonvira::audio {

inline constexpr std::size_t kMaxOverviewPoints = 180;
inline constexpr std::size_t kMaxIssueMarkers = 48;

struct ProblemMapWindow {
  std::vector<double> channel_sums;
  std::vector<double> channel_sums_of_squares;
  std::uint64_t start_frame = 0;
  std::uint64_t frame_count = 0;
  std::uint64_t sample_count = 0;
  double peak = 0.0;
  double sum_of_squares = 0.0;
  std::uint64_t clipped_frames = 0;
  double stereo_product_sum = 0.0;
};

ProblemMapWindow new_problem_map_window(std::uint64_t start_frame, std::uint16_t channels);

// What the end of an analysis still reads of a closed window (the level overview and the silence at the
// ends); its other markers are found when it closes.
struct ProblemMapWindowSummary {
  std::uint64_t start_frame = 0;
  std::uint64_t frame_count = 0;
  std::uint64_t sample_count = 0;
  double peak = 0.0;
  double sum_of_squares = 0.0;
};

// The markers of a run of windows, in window order, each merged with the latest marker of its kind when it
// starts no more than 0.275 s after that one ends (so one quiet window between two flagged ones is bridged).
class ProblemMarkerList {
 public:
  void add_window_marker(codec::AudioIssueMarker marker);
  void add(codec::AudioIssueMarker marker) { markers_.push_back(std::move(marker)); }
  std::vector<codec::AudioIssueMarker> take() && { return std::move(markers_); }

 private:
  std::vector<codec::AudioIssueMarker> markers_;
  // The place in `markers_` of the latest marker of each kind.
  std::array<std::optional<std::size_t>, codec::variant_count<codec::IssueMarkerKind>()> latest_{};
};

struct ProblemMapOutput {
  std::vector<codec::AudioOverviewPoint> overview;
  std::vector<codec::AudioIssueMarker> issue_markers;
};

class ProblemMapAccumulator {
 public:
  ProblemMapAccumulator(std::uint32_t sample_rate, std::uint16_t channels);

  // One frame at its 0-based position in the file; a frame of another length than the channel count is
  // ignored. Samples are clamped to [-1, 1].
  void accumulate_frame(std::span<const double> frame, std::uint64_t frame_index);
  // Whole frames, interleaved, each sample already clamped to [-1, 1]; the first is at `first_index`.
  void accumulate_clamped_frames(const double* samples, std::size_t frames, std::uint64_t first_index);

  // Consumes the accumulator; `total_frames` is the number of frames fed.
  ProblemMapOutput finish(std::uint64_t total_frames) &&;

  std::uint64_t window_length() const { return window_length_; }

 private:
  void close_window(std::uint64_t next_start);
  // Keeps the summary of the open window and adds its markers.
  void keep_open_window();

  std::uint32_t sample_rate_;
  std::uint16_t channels_;
  std::uint64_t window_length_;
  std::optional<double> first_frame_peak_;
  double last_frame_peak_ = 0.0;
  ProblemMapWindow open_;
  // A long file has many windows (four a second): kept in a deque, so that growing never copies them all.
  std::deque<ProblemMapWindowSummary> closed_;
  ProblemMarkerList markers_;
};

void accumulate_problem_map_frame(ProblemMapAccumulator& map, std::span<const double> frame,
                                  std::uint64_t frame_index);
ProblemMapOutput finish_problem_map(ProblemMapAccumulator&& map, std::uint64_t total_frames);

// One point per consecutive group of `windows_per_point` windows (the last group may be smaller).
std::vector<codec::AudioOverviewPoint> build_overview_points(
    const std::deque<ProblemMapWindowSummary>& windows, std::size_t windows_per_point,
    std::uint32_t sample_rate);

// Stable: warnings before infos, then ascending start.
void sort_issue_markers_by_severity(std::vector<codec::AudioIssueMarker>& markers);
// Stable: ascending start.
void sort_issue_markers_by_time(std::vector<codec::AudioIssueMarker>& markers);

}  // namespace sonvira::audio
