#pragma once

// The streaming analysis reader of FLAC files: blocks come from libFLAC's stream decoder and are converted
// and fed to the meter a run of whole frames at a time; the decoded signal is never held whole.

#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>

#include "audio/analysis/analysis_readers.h"
#include "audio/flac/stream.h"
#include "audio/jobs/jobs.h"

namespace sonvira::audio {

// Where a compressed-format reader sends its frames: `begin` once with the checked format, then `feed` with
// whole interleaved frames, in file order. The analysis feeds its meter; a benchmark can feed nothing.
class AnalysisFrameConsumer {
 public:
  virtual ~AnalysisFrameConsumer() = default;
  virtual void begin(std::uint32_t sample_rate, std::uint16_t channels) = 0;
  virtual void feed(std::span<const double> interleaved) = 0;
};

// The analysis of a compressed format: runs the format's streaming reader into a meter and, when the reader
// got to the end, gives the meter's result; a reader's error is passed on as it is.
AnalysisOutcome analyze_streamed_frames(
    const std::function<std::expected<void, AnalysisError>(AnalysisFrameConsumer&)>& stream,
    unsigned worker_threads = analysis_worker_threads());

// Stream information checks (zero rate, channels or bits: "Audio header contains zero audio parameters.";
// above 8 channels; above 32 bits), then every sample s / 2^(bits - 1) clamped to [-1, 1], converted and fed
// in runs of at most 4096 frames. Progress every 16384 samples when the stream states its length: samples
// read over channels x total frames. The cancel flag is read after every run, before it is fed, and before
// every progress event, so a cancel stops the reader within 4096 frames and no event follows it. Decoder
// failures are Corrupted with the decoder's own text. `read` may have the blocks decoded ahead on threads of
// their own; the consumer is fed on the calling thread all the same.
std::expected<void, AnalysisError> stream_flac_frames(const std::string& path, const CancelFlag& cancel,
                                                      const ProgressTarget& progress,
                                                      AnalysisFrameConsumer& consumer,
                                                      const FlacReadOptions& read = {});

// With `flac_decoder_threads_for(worker_threads)` threads decoding ahead.
AnalysisOutcome analyze_flac_stream(const std::string& path, const CancelFlag& cancel,
                                    const ProgressTarget& progress,
                                    unsigned worker_threads = analysis_worker_threads());

}  // namespace sonvira::audio
