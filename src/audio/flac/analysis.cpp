#include "audio/flac/analysis.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "audio/flac/stream.h"

namespace sonvira::audio {
namespace {

constexpr std::uint64_t kProgressSamples = 16384;

class AnalysisHandler final : public FlacBlockHandler {
 public:
  AnalysisHandler(const CancelFlag& cancel, const ProgressTarget& progress, AnalysisFrameConsumer& consumer)
      : cancel_(cancel), progress_(progress), consumer_(consumer) {}

  bool on_stream_info(const FlacStreamInfo& info) override {
    if (info.sample_rate == 0 || info.channels == 0 || info.bits_per_sample == 0) {
      return fail(AnalysisError::corrupted("Audio header contains zero audio parameters."));
    }
    if (info.channels > 8) {
      return fail(AnalysisError::unsupported_data(
          fmt::format("Channel count {} is not supported in this stage.", info.channels)));
    }
    consumer_.begin(info.sample_rate, static_cast<std::uint16_t>(info.channels));
    if (info.bits_per_sample > 32) {
      return fail(AnalysisError::unsupported_data(
          fmt::format("Bit depth {} is not supported for signed integer scaling.", info.bits_per_sample)));
    }
    channels_ = info.channels;
    scale_ = 1.0 / static_cast<double>(std::uint64_t{1} << (info.bits_per_sample - 1));
    if (info.total_frames) {
      progress_total_ = static_cast<double>(std::max<std::uint64_t>(channels_ * *info.total_frames, 1));
    }
    return true;
  }

  bool on_block(const std::int32_t* const* channel_samples, std::uint32_t channels,
                std::uint32_t frames) override {
    const std::size_t kept = pending_.size();
    pending_.resize(kept + static_cast<std::size_t>(frames) * channels);
    double* out = pending_.data() + kept;
    for (std::uint32_t i = 0; i < frames; ++i) {
      for (std::uint32_t c = 0; c < channels; ++c) {
        *out++ = std::clamp(static_cast<double>(channel_samples[c][i]) * scale_, -1.0, 1.0);
        ++samples_;
        if (progress_total_ && samples_ % kProgressSamples == 0) {
          emit_analysis_progress(progress_, std::min(1.0, static_cast<double>(samples_) / *progress_total_));
        }
        if (is_cancelled(cancel_)) return fail(AnalysisError::cancelled());
      }
    }
    // Whole frames go to the meter; a frame split across blocks waits for its rest.
    const std::size_t whole = pending_.size() - pending_.size() % channels_;
    consumer_.feed(std::span<const double>(pending_.data(), whole));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(whole));
    return true;
  }

  bool fail(AnalysisError error) {
    error_ = std::move(error);
    return false;
  }

  const std::optional<AnalysisError>& error() const { return error_; }
  bool partial_frame_left() const { return !pending_.empty(); }

 private:
  const CancelFlag& cancel_;
  const ProgressTarget& progress_;
  AnalysisFrameConsumer& consumer_;
  std::uint32_t channels_ = 1;
  double scale_ = 1.0;
  std::optional<double> progress_total_;
  std::uint64_t samples_ = 0;
  std::vector<double> pending_;
  std::optional<AnalysisError> error_;
};

class MeterConsumer final : public AnalysisFrameConsumer {
 public:
  explicit MeterConsumer(unsigned worker_threads) : worker_threads_(worker_threads) {}
  void begin(std::uint32_t sample_rate, std::uint16_t channels) override {
    meter_.emplace(sample_rate, channels, worker_threads_);
  }
  void feed(std::span<const double> interleaved) override { meter_->accumulate_frames(interleaved); }
  codec::AudioAnalysisResult finish() { return std::move(*meter_).finish(); }

 private:
  unsigned worker_threads_;
  std::optional<AnalysisPipeline> meter_;
};

}  // namespace

AnalysisOutcome analyze_streamed_frames(
    const std::function<std::expected<void, AnalysisError>(AnalysisFrameConsumer&)>& stream,
    unsigned worker_threads) {
  MeterConsumer consumer(worker_threads);
  if (auto streamed = stream(consumer); !streamed) return std::unexpected(streamed.error());
  return consumer.finish();
}

std::expected<void, AnalysisError> stream_flac_frames(const std::string& path, const CancelFlag& cancel,
                                                      const ProgressTarget& progress,
                                                      AnalysisFrameConsumer& consumer) {
  AnalysisHandler handler(cancel, progress, consumer);
  const FlacReadOutcome outcome = read_flac_file(path, handler);
  switch (outcome.end) {
    case FlacReadEnd::DecoderError:
      return std::unexpected(AnalysisError::corrupted(outcome.decoder_error));
    case FlacReadEnd::StoppedByHandler:
      return std::unexpected(handler.error().value_or(AnalysisError::cancelled()));
    case FlacReadEnd::Finished:
      break;
  }
  if (handler.partial_frame_left()) {
    return std::unexpected(AnalysisError::corrupted("FLAC sample count is not aligned to channel count."));
  }
  return {};
}

AnalysisOutcome analyze_flac_stream(const std::string& path, const CancelFlag& cancel,
                                    const ProgressTarget& progress, unsigned worker_threads) {
  return analyze_streamed_frames(
      [&](AnalysisFrameConsumer& consumer) { return stream_flac_frames(path, cancel, progress, consumer); },
      worker_threads);
}

}  // namespace sonvira::audio
