#pragma once

// The analysis reader of MP3 files. Frames go to the meter as they are decoded, so an analysis never holds
// the decoded signal (two hours of stereo audio would be 2.5 GB) and costs little beyond the decode itself.
// Progress follows the bytes consumed and goes out through a thinner, since the decoding loop reports after
// every decoder call (roughly one event per MP3 frame).

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "audio/analysis_readers.h"
#include "audio/flac/analysis.h"
#include "audio/jobs.h"
#include "audio/mp3/decode.h"

namespace sonvira::audio {

// Passes on at most one progress value per interval of wall time (about 30 a second): the first value
// always, a later one only when it is above the last one sent and the interval has passed since then, and
// any value of 1 or more at once. Values sent therefore never decrease.
class ProgressThinner {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::milliseconds kInterval{33};

  explicit ProgressThinner(ProgressTarget target, Clock clock = std::chrono::steady_clock::now);

  void emit(double progress);
  // A target whose events pass through this thinner; it refers to the thinner, which must outlive it.
  ProgressTarget target();

 private:
  ProgressTarget inner_;
  Clock clock_;
  std::optional<double> last_value_;
  std::chrono::steady_clock::time_point last_time_{};
};

// `Cancelled`, `Corrupted`, `Unsupported` and `Io` as the analysis kinds Cancelled, Corrupted,
// UnsupportedData and Io.
AnalysisError analysis_error_from(const Mp3DecodeError& error);

// Decodes with `stream_mp3_decoder`, feeding the frames in file order in blocks of 4096 frames. The cancel
// flag is read before every decoder call and before every block.
std::expected<void, AnalysisError> stream_mp3_frames(const std::string& path, const CancelFlag& cancel,
                                                     const ProgressTarget& progress,
                                                     AnalysisFrameConsumer& consumer,
                                                     const Mp3ReadOptions& read = {});

// With `mp3_decoder_threads_for(worker_threads)` threads decoding ahead.
AnalysisOutcome analyze_mp3_stream(const std::string& path, const CancelFlag& cancel,
                                   const ProgressTarget& progress,
                                   unsigned worker_threads = analysis_worker_threads());

}  // namespace sonvira::audio
