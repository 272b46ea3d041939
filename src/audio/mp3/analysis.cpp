#include "audio/mp3/analysis.h"

#include <algorithm>
#include <vector>

#include "audio/mp3/frame_decoder.h"

namespace sonvira::audio {
namespace {

constexpr std::size_t kProgressFrames = 4096;

}  // namespace

ProgressThinner::ProgressThinner(ProgressTarget target, Clock clock)
    : inner_(std::move(target)), clock_(std::move(clock)) {}

void ProgressThinner::emit(double progress) {
  const auto now = clock_();
  if (last_value_) {
    if (progress <= *last_value_) return;
    if (progress < 1.0 && now - last_time_ < kInterval) return;
  }
  last_value_ = progress;
  last_time_ = now;
  emit_analysis_progress(inner_, progress);
}

ProgressTarget ProgressThinner::target() {
  return {[this](std::string_view, const JobProgressPayload& payload) { emit(payload.progress); },
          inner_.job_id};
}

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
                                                     AnalysisFrameConsumer& consumer) {
  // Frames are widened into one block and fed a block at a time; the block is fed whenever it holds
  // kProgressFrames frames, and the rest at the end.
  std::vector<double> block;
  std::size_t channels = 0;
  bool cancelled = false;
  const auto feed_block = [&] {
    consumer.feed(block);
    block.clear();
  };
  auto facts = stream_mp3_decoder(
      path, cancel, progress, [&](std::span<const float> samples, const Mp3StreamFacts& stream) {
        if (channels == 0) {
          channels = stream.channels;
          consumer.begin(stream.sample_rate, stream.channels);
          block.reserve((kProgressFrames + Mp3FrameDecoder::kOutputSamples) * channels);
        }
        block.insert(block.end(), samples.begin(), samples.end());
        if (block.size() >= kProgressFrames * channels) {
          if (is_cancelled(cancel)) {
            cancelled = true;
            block.clear();
            return;
          }
          feed_block();
        }
      });
  if (!facts) return std::unexpected(analysis_error_from(facts.error()));
  if (cancelled || is_cancelled(cancel)) return std::unexpected(AnalysisError::cancelled());
  if (!block.empty()) feed_block();
  return {};
}

AnalysisOutcome analyze_mp3_stream(const std::string& path, const CancelFlag& cancel,
                                   const ProgressTarget& progress, unsigned worker_threads) {
  ProgressThinner thinner(progress);
  const ProgressTarget thinned = thinner.target();
  return analyze_streamed_frames(
      [&](AnalysisFrameConsumer& consumer) { return stream_mp3_frames(path, cancel, thinned, consumer); },
      worker_threads);
}

}  // namespace sonvira::audio
