#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "audio/metrics.h"
#include "audio/playback_runtime.h"

namespace sonvira::audio {
namespace {

struct SlotLevels {
  std::optional<double> integrated_lufs;
  std::optional<double> loudness_range_lu;
  std::optional<double> stereo_correlation;
  double sample_peak = 0.0;
  double rms_dbfs = -120.0;
  double true_peak_dbtp = -120.0;
};

// The slot's six level values from the level and loudness meter alone (no problem map, no musical analysis),
// fed in blocks of whole frames converted to 64-bit floats.
SlotLevels meter_slot_levels(std::span<const float> samples, std::uint32_t sample_rate,
                             std::uint16_t channels) {
  constexpr std::size_t kBlockFrames = 4096;
  MetricsAccumulator meter(sample_rate, channels, MeterScope::LevelsOnly);
  std::vector<double> block(kBlockFrames * channels);
  for (std::size_t start = 0; start < samples.size(); start += block.size()) {
    const std::size_t count = std::min(block.size(), samples.size() - start);
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(start), count, block.begin());
    meter.accumulate_frames(std::span<const double>(block.data(), count));
  }
  const codec::AudioAnalysisResult result = std::move(meter).finish();
  return {result.integratedLufs, result.loudnessRangeLu, result.stereoCorrelation,
          result.samplePeak,     result.rmsDbfs,         result.truePeakDbtp};
}

}  // namespace

MeasuredSlotAudio measure_slot_audio(DecodedAudio decoded) {
  const std::size_t count = decoded.samples.size();
  const std::uint32_t rate = decoded.sample_rate;
  const std::uint16_t channels = decoded.channels;
  SlotAudio audio;
  audio.sample_rate = rate;
  audio.channels = channels;
  if (rate != 0 && channels != 0) {
    audio.duration_seconds = static_cast<double>(count / channels) / static_cast<double>(rate);
  }
  if (rate != 0 && channels != 0 && count >= channels && count % channels == 0) {
    const SlotLevels levels = meter_slot_levels(decoded.samples, rate, channels);
    audio.integrated_lufs = levels.integrated_lufs;
    audio.loudness_range_lu = levels.loudness_range_lu;
    audio.stereo_correlation = levels.stereo_correlation;
    audio.sample_peak = levels.sample_peak;
    audio.rms_dbfs = levels.rms_dbfs;
    audio.true_peak_dbtp = levels.true_peak_dbtp;
  }
  audio.samples = std::make_shared<const std::vector<float>>(std::move(decoded.samples));
  return {std::move(decoded.path), std::move(audio)};
}

}  // namespace sonvira::audio
