#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "audio/decode/decode_audio_file.h"
#include "audio/meter/metrics.h"
#include "audio/playback/runtime.h"
#include "audio/playback/slot_meter.h"

namespace sonvira::audio {
namespace {

// The meter is fed blocks of this many whole frames, converted to 64-bit floats, as the slot meter feeds it.
constexpr std::size_t kMeterBlockFrames = SlotMeter::kBlockFrames;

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
  SlotMeter meter(worker_threads);
  auto decoded = decode_audio_file_to(path, meter);
  if (!decoded) return std::unexpected(std::move(decoded.error()));
  std::optional<SlotLevels> levels;
  if (auto result = meter.finish(decoded->samples);
      result && measurable(decoded->sample_rate, decoded->channels, decoded->samples.size())) {
    levels = levels_of(*result);
  }
  return assemble_slot_audio(std::move(*decoded), levels);
}

}  // namespace sonvira::audio
