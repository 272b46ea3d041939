#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "audio/analysis_pipeline.h"
#include "audio/decode/decode_audio_file.h"
#include "audio/meter/metrics.h"
#include "audio/playback/runtime.h"

namespace sonvira::audio {
namespace {

// The meter is fed blocks of this many whole frames, converted to 64-bit floats.
constexpr std::size_t kMeterBlockFrames = 4096;

struct SlotLevels {
  std::optional<double> integrated_lufs;
  std::optional<double> loudness_range_lu;
  std::optional<double> stereo_correlation;
  double sample_peak = 0.0;
  double rms_dbfs = -120.0;
  double true_peak_dbtp = -120.0;
};

SlotLevels levels_of(const codec::AudioAnalysisResult& result) {
  return {result.integratedLufs, result.loudnessRangeLu, result.stereoCorrelation,
          result.samplePeak,     result.rmsDbfs,         result.truePeakDbtp};
}

// Whether decoded audio is measured at all: a rate, channels and a whole number of frames, at least one.
bool measurable(std::uint32_t rate, std::uint16_t channels, std::size_t count) {
  return rate != 0 && channels != 0 && count >= channels && count % channels == 0;
}

// The slot's six level values from the level and loudness meter alone (no problem map, no musical analysis),
// fed in blocks of whole frames converted to 64-bit floats.
SlotLevels meter_slot_levels(std::span<const float> samples, std::uint32_t sample_rate,
                             std::uint16_t channels) {
  MetricsAccumulator meter(sample_rate, channels, MeterScope::LevelsOnly);
  std::vector<double> block(kMeterBlockFrames * channels);
  for (std::size_t start = 0; start < samples.size(); start += block.size()) {
    const std::size_t count = std::min(block.size(), samples.size() - start);
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(start), count, block.begin());
    meter.accumulate_frames(std::span<const double>(block.data(), count));
  }
  return levels_of(std::move(meter).finish());
}

// The same blocks as `meter_slot_levels`, taken from the decoder as it stores them and measured beside it.
class SlotMeterListener final : public DecodeListener {
 public:
  explicit SlotMeterListener(unsigned worker_threads) : worker_threads_(worker_threads) {}

  void begin(std::uint32_t sample_rate, std::uint16_t channels) override {
    if (sample_rate == 0 || channels == 0) return;
    sample_rate_ = sample_rate;
    channels_ = channels;
    block_samples_ = kMeterBlockFrames * channels;
    block_.resize(block_samples_);
    meter_.emplace(sample_rate, channels, worker_threads_, MeterScope::LevelsOnly);
  }

  void samples(std::span<const float> run) override {
    if (!meter_) return;
    count_ += run.size();
    while (!run.empty()) {
      const std::size_t take = std::min(run.size(), block_samples_ - filled_);
      std::copy_n(run.begin(), take, block_.begin() + static_cast<std::ptrdiff_t>(filled_));
      filled_ += take;
      run = run.subspan(take);
      if (filled_ == block_samples_) {
        meter_->accumulate_frames(block_);
        filled_ = 0;
      }
    }
  }

  // The levels once the decode has ended, or none for audio that is not measured.
  std::optional<SlotLevels> finish() {
    if (!meter_ || !measurable(sample_rate_, channels_, count_)) return std::nullopt;
    if (filled_ > 0) meter_->accumulate_frames(std::span<const double>(block_.data(), filled_));
    return levels_of(std::move(*meter_).finish());
  }

 private:
  unsigned worker_threads_;
  std::uint32_t sample_rate_ = 0;
  std::uint16_t channels_ = 0;
  std::size_t block_samples_ = 0;
  std::vector<double> block_;
  std::size_t filled_ = 0;
  std::size_t count_ = 0;
  std::optional<AnalysisPipeline> meter_;
};

MeasuredSlotAudio assemble_slot_audio(DecodedAudio decoded, const std::optional<SlotLevels>& levels) {
  const std::size_t count = decoded.samples.size();
  const std::uint32_t rate = decoded.sample_rate;
  const std::uint16_t channels = decoded.channels;
  SlotAudio audio;
  audio.sample_rate = rate;
  audio.channels = channels;
  if (rate != 0 && channels != 0) {
    const std::size_t frames = count / channels;  // whole frames: a trailing partial frame is not played
    audio.duration_seconds = static_cast<double>(frames) / static_cast<double>(rate);
  }
  if (levels) {
    audio.integrated_lufs = levels->integrated_lufs;
    audio.loudness_range_lu = levels->loudness_range_lu;
    audio.stereo_correlation = levels->stereo_correlation;
    audio.sample_peak = levels->sample_peak;
    audio.rms_dbfs = levels->rms_dbfs;
    audio.true_peak_dbtp = levels->true_peak_dbtp;
  }
  audio.samples = std::make_shared<const std::vector<float>>(std::move(decoded.samples));
  return {std::move(decoded.path), std::move(audio)};
}

}  // namespace

MeasuredSlotAudio measure_slot_audio(DecodedAudio decoded) {
  std::optional<SlotLevels> levels;
  if (measurable(decoded.sample_rate, decoded.channels, decoded.samples.size())) {
    levels = meter_slot_levels(decoded.samples, decoded.sample_rate, decoded.channels);
  }
  return assemble_slot_audio(std::move(decoded), levels);
}

std::expected<MeasuredSlotAudio, AudioDecodeError> decode_and_measure_slot_audio(const std::string& path,
                                                                                 unsigned worker_threads) {
  SlotMeterListener meter(worker_threads);
  auto decoded = decode_audio_file_to(path, meter);
  if (!decoded) return std::unexpected(std::move(decoded.error()));
  const std::optional<SlotLevels> levels = meter.finish();
  return assemble_slot_audio(std::move(*decoded), levels);
}

}  // namespace sonvira::audio
