#include "audio/mp3/analysis.h"

#include <algorithm>
#include <span>
#include <vector>

namespace sonvira::audio {
namespace {

// Frames fed to the consumer at a time.
constexpr std::size_t kBlockFrames = 4096;

}  // namespace

AnalysisError analysis_error_from(const Mp3DecodeError& error) {
  switch (error.kind) {
    case Mp3DecodeErrorKind::Cancelled:
      return AnalysisError::cancelled();
    case Mp3DecodeErrorKind::Corrupted:
      return AnalysisError::corrupted(error.message);
    case Mp3DecodeErrorKind::Unsupported:
      return AnalysisError::unsupported_data(error.message);
    case Mp3DecodeErrorKind::Io:
      return AnalysisError::io(error.message);
  }
  return AnalysisError::corrupted(error.message);
}

std::expected<void, AnalysisError> stream_mp3_frames(const std::string& path, const CancelFlag& cancel,
                                                     const ProgressTarget& progress,
                                                     AnalysisFrameConsumer& consumer,
                                                     const Mp3ReadOptions& read) {
  // Each decoded frame is widened straight into the block, which is fed whenever it is full: a decoded frame
  // may end in one block and go on in the next. The rest goes at the end.
  std::vector<double> block;
  std::size_t filled = 0;
  bool cancelled = false;
  // The meter takes the values as decoded: it clamps them itself for every measure but the true peak.
  Mp3ReadOptions as_decoded = read;
  as_decoded.values = Mp3SampleValues::AsDecoded;
  auto facts = stream_mp3_decoder(
      path, cancel, progress,
      [&](std::span<const float> samples, const Mp3StreamFacts& stream) {
        if (cancelled) return;
        if (block.empty()) {
          consumer.begin(stream.sample_rate, stream.channels);
          block.resize(kBlockFrames * stream.channels);
        }
        for (std::size_t done = 0; done < samples.size();) {
          const std::size_t take = std::min(samples.size() - done, block.size() - filled);
          const float* __restrict in = samples.data() + done;
          double* __restrict out = block.data() + filled;
          for (std::size_t i = 0; i < take; ++i) out[i] = static_cast<double>(in[i]);
          done += take;
          filled += take;
          if (filled == block.size()) {
            if (is_cancelled(cancel)) {
              cancelled = true;
              return;
            }
            consumer.feed(block);
            filled = 0;
          }
        }
      },
      as_decoded);
  if (!facts) return std::unexpected(analysis_error_from(facts.error()));
  if (cancelled || is_cancelled(cancel)) return std::unexpected(AnalysisError::cancelled());
  if (filled > 0) consumer.feed(std::span<const double>(block.data(), filled));
  return {};
}

AnalysisOutcome analyze_mp3_stream(const std::string& path, const CancelFlag& cancel,
                                   const ProgressTarget& progress, unsigned worker_threads) {
  return analyze_streamed_frames(
      [&](AnalysisFrameConsumer& consumer) {
        return stream_mp3_frames(path, cancel, progress, consumer,
                                 {.decoder_threads = mp3_decoder_threads_for(worker_threads)});
      },
      worker_threads);
}

}  // namespace sonvira::audio
