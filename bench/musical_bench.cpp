// Cost of the musical inspector next to the level and loudness meter, over five minutes of stereo audio at
// 44.1 kHz held in memory (a drum pattern over a chord, so every hop does real work). The meter hands every
// frame to the inspector, so the meter's own share is the meter's time less the inspector's; the inspector
// should add at most 30 % to it. Compare the min rows: BM_InspectorOnHotBlocks less BM_CopyBlocksOnly is
// what the inspector adds inside the meter; BM_MeterWithInspector less that is the meter's own share.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "audio/meter/metrics.h"
#include "audio/musical/inspector.h"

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

// The meter hands the inspector each block of 512 frames from a small buffer that is already in cache; this
// copies each block into such a buffer first. BM_CopyBlocksOnly is the copying alone.
void BM_InspectorOnHotBlocks(benchmark::State& state) {
  const auto& samples = five_minutes();
  std::vector<double> block(512 * 2);
  for (auto _ : state) {
    sonvira::audio::MusicalInspector inspector(kRate, 2);
    for (std::size_t i = 0; i < samples.size(); i += block.size()) {
      const std::size_t count = std::min(block.size(), samples.size() - i);
      std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(i), count, block.begin());
      inspector.accumulate_frames(std::span<const double>(block.data(), count));
    }
    benchmark::DoNotOptimize(sonvira::audio::finish_musical_inspector(std::move(inspector)));
  }
}

void BM_CopyBlocksOnly(benchmark::State& state) {
  const auto& samples = five_minutes();
  std::vector<double> block(512 * 2);
  for (auto _ : state) {
    double sum = 0.0;
    for (std::size_t i = 0; i < samples.size(); i += block.size()) {
      const std::size_t count = std::min(block.size(), samples.size() - i);
      std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(i), count, block.begin());
      benchmark::DoNotOptimize(block.data());
      sum += block[0];
    }
    benchmark::DoNotOptimize(sum);
  }
}

void BM_InspectorFrameByFrame(benchmark::State& state) {
  const auto& samples = five_minutes();
  for (auto _ : state) {
    sonvira::audio::MusicalInspector inspector(kRate, 2);
    for (std::size_t i = 0; i < samples.size(); i += 2) {
      inspector.accumulate(std::span<const double>(samples).subspan(i, 2));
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

// The meter fed one frame at a time, as a reader that hands on single frames would.
void BM_MeterFrameByFrame(benchmark::State& state) {
  const auto& samples = five_minutes();
  for (auto _ : state) {
    sonvira::audio::MetricsAccumulator meter(kRate, 2);
    for (std::size_t i = 0; i < samples.size(); i += 2) {
      meter.accumulate_frame(std::span<const double>(samples).subspan(i, 2));
    }
    benchmark::DoNotOptimize(std::move(meter).finish());
  }
}

// The machine may be shared: the fastest of several repetitions is the figure to compare.
void timed(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)
      ->Iterations(2)
      ->Repetitions(5)
      ->ComputeStatistics("min",
                          [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(BM_InspectorAlone)->Apply(timed);
BENCHMARK(BM_InspectorOnHotBlocks)->Apply(timed);
BENCHMARK(BM_CopyBlocksOnly)->Apply(timed);
BENCHMARK(BM_InspectorFrameByFrame)->Apply(timed);
BENCHMARK(BM_MeterWithInspector)->Apply(timed);
BENCHMARK(BM_MeterFrameByFrame)->Apply(timed);
