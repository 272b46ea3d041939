#include "audio/flac/analysis.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "audio/flac/stream.h"

namespace sonvira::audio {
namespace {

constexpr std::uint64_t kProgressSamples = 16384;
// Frames of a block converted and fed at a time; the cancel flag is read once per run.
constexpr std::uint32_t kRunFrames = 4096;

// The conversion of a sample of `bits` bits: s / 2^(bits - 1) clamped to [-1, 1]. The scale is a power of
// two, so every scaled sample is exact, and clamping the integer to [-2^(bits - 1), 2^(bits - 1)] first gives
// the same value as clamping the scaled one (at 32 bits the top is 2^31 - 1, which no sample exceeds);
// integers are clamped four to a vector register, doubles two.
struct SampleScale {
  explicit SampleScale(std::uint32_t bits)
      : scale(1.0 / static_cast<double>(std::uint64_t{1} << (bits - 1))),
        low(static_cast<std::int32_t>(-(std::int64_t{1} << (bits - 1)))),
        high(static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{1} << (bits - 1),
                                                              std::numeric_limits<std::int32_t>::max()))) {}
  double scale;
  std::int32_t low;
  std::int32_t high;
};

// Frames [first, first + count) of a decoded block (one array per channel), interleaved into `out`. Mono and
// stereo, nearly every file, get loops of their own; every loop here becomes vector code.
void convert_run(const std::int32_t* const* channel_samples, std::size_t channels, std::size_t first,
                 std::size_t count, const SampleScale& unit, double* __restrict out) {
  const double scale = unit.scale;
  const std::int32_t low = unit.low;
  const std::int32_t high = unit.high;
  const auto to_unit = [=](std::int32_t sample) {
    return static_cast<double>(std::clamp(sample, low, high)) * scale;
  };
  if (channels == 1) {
    const std::int32_t* __restrict in = channel_samples[0] + first;
    for (std::size_t i = 0; i < count; ++i) out[i] = to_unit(in[i]);
    return;
  }
  if (channels == 2) {
    const std::int32_t* __restrict left = channel_samples[0] + first;
    const std::int32_t* __restrict right = channel_samples[1] + first;
    for (std::size_t i = 0; i < count; ++i) {
      out[2 * i] = to_unit(left[i]);
      out[2 * i + 1] = to_unit(right[i]);
    }
    return;
  }
  for (std::size_t c = 0; c < channels; ++c) {
    const std::int32_t* __restrict in = channel_samples[c] + first;
    double* __restrict column = out + c;
    for (std::size_t i = 0; i < count; ++i) column[i * channels] = to_unit(in[i]);
  }
}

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
    unit_ = SampleScale(info.bits_per_sample);
    if (info.total_frames) {
      progress_total_ = static_cast<double>(std::max<std::uint64_t>(channels_ * *info.total_frames, 1));
    }
    return true;
  }

  // The block goes out in runs of whole frames. Samples are counted in block order, so a block whose
  // channel count differs from the stream's leaves a frame split across blocks: its first samples are kept
  // at the front of the buffer and go out with the rest.
  bool on_block(const std::int32_t* const* channel_samples, std::uint32_t channels,
                std::uint32_t frames) override {
    for (std::uint32_t first = 0; first < frames; first += kRunFrames) {
      const std::uint32_t count = std::min(kRunFrames, frames - first);
      const std::size_t samples = std::size_t{count} * channels;
      const std::size_t filled = carried_ + samples;
      if (buffer_.size() < filled) buffer_.resize(filled);
      convert_run(channel_samples, channels, first, count, unit_, buffer_.data() + carried_);
      if (!count_samples(samples)) return false;
      if (is_cancelled(cancel_)) return fail(AnalysisError::cancelled());
      const std::size_t whole = filled - filled % channels_;
      consumer_.feed(std::span<const double>(buffer_.data(), whole));
      std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(whole),
                buffer_.begin() + static_cast<std::ptrdiff_t>(filled), buffer_.begin());
      carried_ = filled - whole;
    }
    return true;
  }

  bool fail(AnalysisError error) {
    error_ = std::move(error);
    return false;
  }

  const std::optional<AnalysisError>& error() const { return error_; }
  bool partial_frame_left() const { return carried_ != 0; }

 private:
  // Progress at every multiple of kProgressSamples that the run's samples reach, each only while the job
  // is not cancelled: the events are those a sample-by-sample reader would send before it saw the flag.
  bool count_samples(std::size_t samples) {
    const std::uint64_t before = samples_;
    samples_ += samples;
    if (!progress_total_) return true;
    for (std::uint64_t point = (before / kProgressSamples + 1) * kProgressSamples; point <= samples_;
         point += kProgressSamples) {
      if (is_cancelled(cancel_)) return fail(AnalysisError::cancelled());
      emit_analysis_progress(progress_, std::min(1.0, static_cast<double>(point) / *progress_total_));
    }
    return true;
  }

  const CancelFlag& cancel_;
  const ProgressTarget& progress_;
  AnalysisFrameConsumer& consumer_;
  std::uint32_t channels_ = 1;
  SampleScale unit_{1};
  std::optional<double> progress_total_;
  std::uint64_t samples_ = 0;
  std::vector<double> buffer_;  // the run being converted, after the samples carried of a split frame
  std::size_t carried_ = 0;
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
                                                      AnalysisFrameConsumer& consumer,
                                                      const FlacReadOptions& read) {
  AnalysisHandler handler(cancel, progress, consumer);
  const FlacReadOutcome outcome = read_flac_file(path, handler, read);
  switch (outcome.end) {
    case FlacReadEnd::DecoderError:
      return std::unexpected(AnalysisError::corrupted(outcome.decoder_error));
    case FlacReadEnd::StoppedByHandler:
      return std::unexpected(handler.error().value_or(AnalysisError::cancelled()));
    case FlacReadEnd::Finished:
      break;
  }
  if (handler.partial_frame_left()) {
    return std::unexpected(AnalysisError::corrupted(kFlacUnalignedSamples));
  }
  return {};
}

AnalysisOutcome analyze_flac_stream(const std::string& path, const CancelFlag& cancel,
                                    const ProgressTarget& progress, unsigned worker_threads) {
  return analyze_streamed_frames(
      [&](AnalysisFrameConsumer& consumer) {
        return stream_flac_frames(path, cancel, progress, consumer,
                                  {.decoder_threads = flac_decoder_threads_for(worker_threads)});
      },
      worker_threads);
}

}  // namespace sonvira::audio
