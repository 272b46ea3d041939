#include "audio/mp3_analysis.h"

#include <algorithm>
#include <vector>

#include "audio/metrics.h"

namespace sonvira::audio {
namespace {

constexpr std::size_t kProgressFrames = 4096;

class MeterConsumer final : public AnalysisFrameConsumer {
 public:
  void begin(std::uint32_t sample_rate, std::uint16_t channels) override {
    meter_.emplace(sample_rate, channels);
  }
  void feed(std::span<const double> interleaved) override { meter_->accumulate_frames(interleaved); }
  codec::AudioAnalysisResult finish() { return std::move(*meter_).finish(); }

 private:
  std::optional<MetricsAccumulator> meter_;
};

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
  auto decoded = drive_mp3_decoder_with_progress(path, cancel, progress);
  if (!decoded) return std::unexpected(analysis_error_from(decoded.error()));
  const std::size_t channels = decoded->channels;
  const std::size_t frames = decoded->samples.size() / channels;
  consumer.begin(decoded->sample_rate, decoded->channels);
  std::vector<double> block(kProgressFrames * channels);
  for (std::size_t first = 0; first < frames; first += kProgressFrames) {
    if (is_cancelled(cancel)) return std::unexpected(AnalysisError::cancelled());
    const std::size_t count = std::min(kProgressFrames, frames - first);
    const float* source = decoded->samples.data() + first * channels;
    for (std::size_t i = 0; i < count * channels; ++i) block[i] = static_cast<double>(source[i]);
    consumer.feed(std::span<const double>(block.data(), count * channels));
    emit_analysis_progress(progress,
                           std::min(1.0, 0.75 + 0.25 * static_cast<double>(first) /
                                                    static_cast<double>(std::max<std::size_t>(frames, 1))));
  }
  return {};
}

AnalysisOutcome analyze_mp3_stream(const std::string& path, const CancelFlag& cancel,
                                   const ProgressTarget& progress) {
  ProgressThinner thinner(progress);
  const ProgressTarget thinned = thinner.target();
  MeterConsumer consumer;
  if (auto streamed = stream_mp3_frames(path, cancel, thinned, consumer); !streamed) {
    return std::unexpected(streamed.error());
  }
  return consumer.finish();
}

}  // namespace sonvira::audio
