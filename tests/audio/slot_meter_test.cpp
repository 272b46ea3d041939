// The slot meter reads the samples where the decoder keeps them, on as many threads as it is given: its
// levels are the one-thread meter's bit for bit, whatever the runs the decoder stores them in, when the
// buffer moves halfway, and where the largest point between samples lies across the end of a block (the
// true peak's threads each need the frames just before their blocks).

#include "audio/playback/slot_meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "audio/meter/metrics.h"
#include "audio/threads.h"
#include "codec/records/analysis_result_codec.h"

namespace sonvira::audio {
namespace {

using namespace testing;

constexpr std::size_t kBlock = SlotMeter::kBlockFrames;

// Quiet noise with a few samples of a quarter-rate sine at 45 degrees around frame `at`: every sample there
// at 0.64, the wave between them at 0.9, so the true peak is read only between samples.
std::vector<float> signal_with_peak_at(std::size_t frames, unsigned channels, std::size_t at) {
  std::vector<float> signal(frames * channels);
  std::uint32_t noise = 7;
  for (float& v : signal) {
    noise = noise * 1664525u + 1013904223u;
    v = static_cast<float>(0.01 * (static_cast<double>(noise >> 8) / 16777216.0 - 0.5));
  }
  for (std::size_t i = 0; i < 6; ++i) {
    for (unsigned c = 0; c < channels; ++c) {
      signal[(at - 3 + i) * channels + c] =
          static_cast<float>(0.9 * std::sin(std::numbers::pi / 2 * (i + 0.5)));
    }
  }
  return signal;
}

// The one-thread meter fed the same blocks, widened.
codec::AudioAnalysisResult one_thread_levels(const std::vector<float>& signal, unsigned channels) {
  MetricsAccumulator meter(44100, static_cast<std::uint16_t>(channels), MeterScope::LevelsOnly);
  std::vector<double> block;
  for (std::size_t start = 0; start < signal.size(); start += kBlock * channels) {
    const std::size_t count = std::min(kBlock * channels, signal.size() - start);
    block.assign(signal.begin() + static_cast<std::ptrdiff_t>(start),
                 signal.begin() + static_cast<std::ptrdiff_t>(start + count));
    meter.accumulate_frames(block);
  }
  return std::move(meter).finish();
}

// Stores the signal as a decoder would, in runs of the given sizes (the last run repeated), moving the
// buffer to a new place after half of it (released first, as the decoder does), then finishes.
std::string slot_meter_levels(const std::vector<float>& signal, unsigned channels, unsigned workers,
                              const std::vector<std::size_t>& runs) {
  SlotMeter meter(workers);
  meter.begin(44100, static_cast<std::uint16_t>(channels));
  std::vector<float> kept;
  kept.reserve(signal.size() / 2);
  std::size_t run = 0;
  while (kept.size() < signal.size()) {
    const std::size_t size = std::min(runs[std::min(run++, runs.size() - 1)], signal.size() - kept.size());
    if (kept.size() + size > kept.capacity()) {
      meter.release();
      std::vector<float> moved;
      moved.reserve(signal.size());
      moved = kept;
      std::fill(kept.begin(), kept.end(), 99.0f);  // what a reader of the old place would now see
      kept.swap(moved);
    }
    kept.insert(kept.end(), signal.begin() + static_cast<std::ptrdiff_t>(kept.size()),
                signal.begin() + static_cast<std::ptrdiff_t>(kept.size() + size));
    meter.stored(kept.data(), kept.size());
  }
  meter.release();
  const auto result = meter.finish(kept);
  return result ? codec::write_audio_analysis_result_response(*result) : std::string();
}

TEST(SlotMeter, EveryThreadCountGivesTheOneThreadLevels) {
  const std::size_t before = thread_count();
  for (const unsigned channels : {1u, 2u}) {
    for (const std::size_t peak_block : {1u, 2u, 5u}) {
      for (const int shift : {-8, -2, 0, 3}) {
        const std::size_t frames = 7 * kBlock + 100;
        const auto at = static_cast<std::size_t>(static_cast<long>(peak_block * kBlock) + shift);
        const std::vector<float> signal = signal_with_peak_at(frames, channels, at);
        const codec::AudioAnalysisResult one_thread = one_thread_levels(signal, channels);
        ASSERT_GT(one_thread.truePeak, one_thread.samplePeak + 0.1);
        const std::string expected = codec::write_audio_analysis_result_response(one_thread);
        for (const unsigned workers : {0u, 1u, 2u, 3u, 4u}) {
          for (const auto& runs : {std::vector<std::size_t>{2304}, std::vector<std::size_t>{7, 1, 9000, 3}}) {
            EXPECT_EQ(slot_meter_levels(signal, channels, workers, runs), expected)
                << channels << " channels, peak at block " << peak_block << " " << shift << ", " << workers
                << " workers, runs from " << runs[0];
          }
        }
      }
    }
  }
  EXPECT_LE(settled_thread_count(before), before);
}

// A decode that fails before its format is known measures nothing; one that fails later leaves no thread
// behind once the meter goes.
TEST(SlotMeter, WithoutAFormatThereIsNothingAndAFailedDecodeLeavesNoThread) {
  const std::size_t before = thread_count();
  {
    SlotMeter meter(6);
    meter.release();
    EXPECT_FALSE(meter.finish({}).has_value());
  }
  {
    const std::vector<float> some(kBlock * 4, 0.25f);
    SlotMeter meter(6);
    meter.begin(44100, 2);
    meter.stored(some.data(), some.size());
    meter.release();
  }
  EXPECT_LE(settled_thread_count(before), before);
}

}  // namespace
}  // namespace sonvira::audio
