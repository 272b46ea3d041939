// Cost of the musical inspector next to the level and loudness meter, over five minutes of stereo audio at
// 44.1 kHz held in memory (a drum pattern over a chord, so every hop does real work). The meter hands every
// frame to the inspector, so the meter's own share is the meter's time less the inspector's; the inspector
// should add at most 30 % to it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "audio/metrics.h"
#include "audio/musical_inspector.h"

namespace {

constexpr std::uint32_t kRate = 44100;
constexpr double kSeconds = 300.0;

const std::vector<double>& five_minutes() {
  static const std::vector<double> samples = [] {
    const auto frames = static_cast<std::size_t>(kSeconds * kRate);
    std::vector<double> out(frames * 2);
    const double beat = 60.0 / 124.0;
    for (std::size_t i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double since_beat = std::fmod(t, beat);
      const double kick =
          0.6 * std::exp(-since_beat / 0.08) * std::sin(2.0 * std::numbers::pi * 55.0 * since_beat);
      const double pad = 0.1 * (std::sin(2.0 * std::numbers::pi * 261.63 * t) +
                                std::sin(2.0 * std::numbers::pi * 329.63 * t) +
                                std::sin(2.0 * std::numbers::pi * 392.0 * t));
      out[2 * i] = kick + pad;
      out[2 * i + 1] = kick + 0.8 * pad;
    }
    return out;
  }();
  return samples;
}

void BM_InspectorAlone(benchmark::State& state) {
  const auto& samples = five_minutes();
  for (auto _ : state) {
    sonvira::audio::MusicalInspector inspector(kRate, 2);
    constexpr std::size_t kBlock = 512 * 2;
    for (std::size_t i = 0; i < samples.size(); i += kBlock) {
      inspector.accumulate_frames(
          std::span<const double>(samples).subspan(i, std::min(kBlock, samples.size() - i)));
    }
    benchmark::DoNotOptimize(sonvira::audio::finish_musical_inspector(std::move(inspector)));
  }
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(samples.size() / 2) * state.iterations(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_InspectorFrameByFrame(benchmark::State& state) {
  const auto& samples = five_minutes();
  for (auto _ : state) {
    sonvira::audio::MusicalInspector inspector = sonvira::audio::new_musical_inspector(kRate, 2);
    for (std::size_t i = 0; i < samples.size(); i += 2) {
      sonvira::audio::accumulate_musical_frame(inspector, std::span<const double>(samples).subspan(i, 2));
    }
    benchmark::DoNotOptimize(sonvira::audio::finish_musical_inspector(std::move(inspector)));
  }
}

void BM_MeterWithInspector(benchmark::State& state) {
  const auto& samples = five_minutes();
  for (auto _ : state) {
    sonvira::audio::MetricsAccumulator meter(kRate, 2);
    meter.accumulate_frames(samples);
    benchmark::DoNotOptimize(std::move(meter).finish());
  }
}

}  // namespace

BENCHMARK(BM_InspectorAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InspectorFrameByFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MeterWithInspector)->Unit(benchmark::kMillisecond)->Iterations(3);
