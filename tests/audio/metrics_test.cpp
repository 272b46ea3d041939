#include "audio/meter/metrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "audio/signals.h"

namespace sonvira::audio {
namespace {

using testing::all;
using testing::tone;
using testing::ToneSegment;

codec::AudioAnalysisResult measure(std::uint32_t rate, std::uint16_t channels,
                                   const std::vector<double>& samples) {
  MetricsAccumulator meter(rate, channels);
  meter.accumulate_frames(samples);
  return std::move(meter).finish();
}

// EBU Tech 3341 cases 1-5 (stereo) and 6 (five channels): integrated loudness within 0.1 LU.
TEST(LoudnessConformance, Tech3341IntegratedLoudness) {
  struct Case {
    const char* name;
    std::uint16_t channels;
    std::vector<ToneSegment> segments;
    double expected;
  };
  const std::vector<Case> cases = {
      {"1", 2, {all(20, -23)}, -23.0},
      {"2", 2, {all(20, -33)}, -33.0},
      {"3", 2, {all(10, -36), all(60, -23), all(10, -36)}, -23.0},
      {"4", 2, {all(10, -72), all(10, -36), all(20, -23), all(10, -36), all(10, -72)}, -23.0},
      {"5", 2, {all(20, -26), all(20.1, -20), all(20, -26)}, -23.0},
      {"6", 5, {{20, {-28.0, -28.0, -24.0, -30.0, -30.0}}}, -23.0},
  };
  for (const Case& c : cases) {
    const auto result = measure(48000, c.channels, tone(48000, c.channels, c.segments));
    ASSERT_TRUE(result.integratedLufs.has_value()) << c.name;
    EXPECT_NEAR(*result.integratedLufs, c.expected, 0.1) << "case " << c.name;
  }
}

// The K-weighting holds at other rates: the reference tone reads -23.0 everywhere.
TEST(LoudnessConformance, ReferenceToneAtEveryRate) {
  for (std::uint32_t rate : {32000u, 44100u, 48000u, 88200u, 96000u, 192000u}) {
    const auto result = measure(rate, 2, tone(rate, 2, {all(10, -23)}));
    ASSERT_TRUE(result.integratedLufs.has_value()) << rate;
    EXPECT_NEAR(*result.integratedLufs, -23.0, 0.05) << rate;
  }
}

// Reads the meter every `step` frames while feeding.
template <typename Read>
std::vector<double> readings(std::uint32_t rate, std::uint16_t channels, const std::vector<double>& samples,
                             std::size_t step, Read read) {
  MetricsAccumulator meter(rate, channels);
  std::vector<double> values;
  for (std::size_t i = 0; i < samples.size(); i += step * channels) {
    const std::size_t n = std::min(step * channels, samples.size() - i);
    meter.accumulate_frames(std::span<const double>(samples.data() + i, n));
    if (auto v = read(meter)) values.push_back(*v);
  }
  return values;
}

// Case 9: the short-term loudness stays at -23 after the first 3 s. Case 12: the momentary loudness stays at
// -23 after the first second.
TEST(LoudnessConformance, Tech3341ShortTermAndMomentaryHoldSteady) {
  std::vector<ToneSegment> case9;
  for (int i = 0; i < 5; ++i) case9.insert(case9.end(), {all(1.34, -20), all(1.66, -30)});
  const auto short_term = readings(48000, 2, tone(48000, 2, case9), 4800,
                                   [](const MetricsAccumulator& m) { return m.short_term_loudness(); });
  ASSERT_GT(short_term.size(), 100u);
  for (double v : short_term) EXPECT_NEAR(v, -23.0, 0.1);

  std::vector<ToneSegment> case12;
  for (int i = 0; i < 25; ++i) case12.insert(case12.end(), {all(0.18, -20), all(0.22, -30)});
  std::vector<double> momentary =
      readings(48000, 2, tone(48000, 2, case12), 4800,
               [](const MetricsAccumulator& m) { return m.momentary_loudness(); });
  // The first 0.6 s of readings fall before the pattern has filled a whole second.
  momentary.erase(momentary.begin(), momentary.begin() + 7);
  ASSERT_GT(momentary.size(), 80u);
  for (double v : momentary) EXPECT_NEAR(v, -23.0, 0.1);
}

// Cases 11 and 14: twenty bursts of 3 s (0.4 s) at -37 to -18 dBFS, each at a growing offset; the largest
// short-term (momentary) reading of each burst is its level.
TEST(LoudnessConformance, Tech3341BurstMaxima) {
  struct Case {
    double burst;
    double offset_step;
    std::size_t read_step;
    bool short_term;
  };
  for (const Case c : {Case{3.0, 0.15, 480, true}, Case{0.4, 0.02, 48, false}}) {
    std::vector<ToneSegment> segments;
    for (int i = 1; i <= 20; ++i) {
      segments.insert(segments.end(), {all(i * c.offset_step, std::nullopt), all(c.burst, -38.0 + i),
                                       all(c.burst - i * c.offset_step, std::nullopt)});
    }
    const auto samples = tone(48000, 2, segments);
    MetricsAccumulator meter(48000, 2);
    const std::size_t segment_frames = static_cast<std::size_t>(std::llround(2 * c.burst * 48000));
    std::vector<double> maxima(20, -200.0);
    for (std::size_t frame = 0; frame * 2 < samples.size(); frame += c.read_step) {
      const std::size_t n = std::min(c.read_step * 2, samples.size() - frame * 2);
      meter.accumulate_frames(std::span<const double>(samples.data() + frame * 2, n));
      const auto v = c.short_term ? meter.short_term_loudness() : meter.momentary_loudness();
      const std::size_t segment = std::min<std::size_t>((frame + n / 2 - 1) / segment_frames, 19);
      if (v) maxima[segment] = std::max(maxima[segment], *v);
    }
    for (int i = 1; i <= 20; ++i) EXPECT_NEAR(maxima[i - 1], -38.0 + i, 0.1) << "burst " << i;
  }
}

// One second of a sine at a fraction of the rate, faded in over 10 ms: a tone that starts abruptly from
// silence overshoots its own amplitude on reconstruction, which is not what these cases measure.
std::vector<double> steady_sine(std::uint32_t rate, std::size_t channels, double frequency_of_rate,
                                double phase, double amplitude) {
  std::vector<double> samples;
  const double fade = rate / 100.0;
  for (std::uint32_t n = 0; n < rate; ++n) {
    const double gain = n < fade ? 0.5 - 0.5 * std::cos(std::numbers::pi * n / fade) : 1.0;
    const double x = gain * amplitude * std::sin(2 * std::numbers::pi * frequency_of_rate * n + phase);
    for (std::size_t c = 0; c < channels; ++c) samples.push_back(x);
  }
  return samples;
}

// Cases 15-19 at 48 kHz: true peak within +0.2/-0.4 dB.
TEST(TruePeakConformance, Tech3341Cases) {
  struct Case {
    double frequency_of_rate;
    double phase_degrees;
    double amplitude;
    double expected_dbtp;
  };
  const Case cases[] = {
      {0.25, 0.0, 0.5, -6.0},   {0.25, 45.0, 0.5, -6.0}, {1.0 / 6.0, 60.0, 0.5, -6.0},
      {0.125, 67.5, 0.5, -6.0}, {0.25, 45.0, 1.41, 3.0},
  };
  for (const Case& c : cases) {
    const auto samples =
        steady_sine(48000, 2, c.frequency_of_rate, c.phase_degrees * std::numbers::pi / 180.0, c.amplitude);
    const auto result = measure(48000, 2, samples);
    EXPECT_LE(result.truePeakDbtp, c.expected_dbtp + 0.2) << c.frequency_of_rate << " " << c.phase_degrees;
    EXPECT_GE(result.truePeakDbtp, c.expected_dbtp - 0.4) << c.frequency_of_rate << " " << c.phase_degrees;
    EXPECT_GE(result.truePeak, result.samplePeak);
    EXPECT_EQ(result.truePeakOversamplingFactor, 4);
  }
}

// A sine at a quarter of the rate with phase pi/4 has its peaks exactly between samples, 3 dB above them.
TEST(TruePeak, QuarterRateSineBetweenSamples) {
  for (std::uint32_t rate : {44100u, 48000u, 96000u}) {
    const auto samples = steady_sine(rate, 1, 0.25, std::numbers::pi / 4, 0.5);
    const auto result = measure(rate, 1, samples);
    EXPECT_NEAR(20 * std::log10(result.truePeak), 20 * std::log10(0.5), 0.1) << rate;
    EXPECT_NEAR(result.samplePeakDbfs, -9.03, 0.01);
  }
}

TEST(TruePeak, FactorFollowsTheRateAndValuesBeyondFullScaleCount) {
  EXPECT_EQ(true_peak_oversampling_factor(44100), 4);
  EXPECT_EQ(true_peak_oversampling_factor(95999), 4);
  EXPECT_EQ(true_peak_oversampling_factor(96000), 2);
  EXPECT_EQ(true_peak_oversampling_factor(176400), 2);
  EXPECT_EQ(true_peak_oversampling_factor(192000), 1);

  // A floating-point file above full scale: the sample peak is clamped, the true peak is not.
  const auto loud = measure(48000, 1, tone(48000, 1, {all(1, 6.0)}));
  EXPECT_EQ(loud.samplePeak, 1.0);
  EXPECT_GT(loud.truePeakDbtp, 5.9);
  EXPECT_LT(loud.truePeakDbtp, 6.1);
  // At 192 kHz the true peak is the largest unclamped sample.
  std::vector<double> spike(1000, 0.0);
  spike[500] = 1.5;
  const auto high = measure(192000, 1, spike);
  EXPECT_EQ(high.truePeak, 1.5);
  EXPECT_EQ(high.truePeakOversamplingFactor, 1);
}

// EBU Tech 3342 cases 1-4: loudness range within 1 LU.
TEST(LoudnessRangeConformance, Tech3342Cases) {
  const std::pair<std::vector<ToneSegment>, double> cases[] = {
      {{all(20, -20), all(20, -30)}, 10.0},
      {{all(20, -20), all(20, -15)}, 5.0},
      {{all(20, -40), all(20, -20)}, 20.0},
      {{all(20, -50), all(20, -35), all(20, -20), all(20, -35), all(20, -50)}, 15.0},
  };
  for (const auto& [segments, expected] : cases) {
    const auto result = measure(48000, 2, tone(48000, 2, segments));
    ASSERT_TRUE(result.loudnessRangeLu.has_value());
    EXPECT_NEAR(*result.loudnessRangeLu, expected, 1.0);
  }
}

TEST(Metrics, NothingFedGivesEmptyLevels) {
  for (const auto& samples : {std::vector<double>{}, std::vector<double>(48000 * 2 * 6, 0.0)}) {
    const auto r = measure(48000, 2, samples);
    EXPECT_EQ(r.samplePeak, 0.0);
    EXPECT_EQ(r.samplePeakDbfs, -120.0);
    EXPECT_EQ(r.rms, 0.0);
    EXPECT_EQ(r.rmsDbfs, -120.0);
    EXPECT_EQ(r.truePeak, 0.0);
    EXPECT_EQ(r.truePeakDbtp, -120.0);
    EXPECT_EQ(r.truePeakOversamplingFactor, 4);
    EXPECT_FALSE(r.integratedLufs.has_value());
    EXPECT_FALSE(r.loudnessRangeLu.has_value());
    EXPECT_FALSE(r.stereoCorrelation.has_value());
    EXPECT_EQ(r.sampleFrames, samples.size() / 2);
  }
}

TEST(Metrics, SineLevelsAndCorrelation) {
  const auto mono = measure(48000, 1, tone(48000, 1, {all(10, -6.0206)}));
  EXPECT_EQ(mono.sampleFrames, 480000u);
  EXPECT_DOUBLE_EQ(mono.durationSeconds, 10.0);
  EXPECT_EQ(mono.samplePeakDbfs, -6.02);
  EXPECT_EQ(mono.rmsDbfs, -9.03);
  EXPECT_NEAR(mono.truePeakDbtp, -6.02, 0.02);
  EXPECT_FALSE(mono.stereoCorrelation.has_value());
  // A 1 kHz sine of peak level L reads L - 3.01 + 0.69 - 0.691 LUFS on one channel.
  ASSERT_TRUE(mono.integratedLufs.has_value());
  EXPECT_NEAR(*mono.integratedLufs, -9.03, 0.05);
  ASSERT_TRUE(mono.loudnessRangeLu.has_value());
  EXPECT_EQ(*mono.loudnessRangeLu, 0.0);

  const auto stereo = measure(48000, 2, tone(48000, 2, {all(10, -6.0206)}));
  EXPECT_NEAR(*stereo.integratedLufs, -6.02, 0.05);
  EXPECT_EQ(stereo.stereoCorrelation, 1.0);

  auto inverted = tone(48000, 2, {all(2, -6.0)});
  for (std::size_t i = 1; i < inverted.size(); i += 2) inverted[i] = -inverted[i];
  EXPECT_EQ(measure(48000, 2, inverted).stereoCorrelation, -1.0);
}

// Blocks are taken every 100 ms from t = 0: the first after 400 ms, the first 3 s value after 3 s.
TEST(Metrics, BlockTimingStartsAtZero) {
  const auto loud = tone(48000, 1, {all(10, -10)});
  auto first_frames = [&](std::size_t frames) {
    return std::vector<double>(loud.begin(), loud.begin() + static_cast<std::ptrdiff_t>(frames));
  };
  EXPECT_FALSE(measure(48000, 1, first_frames(19199)).integratedLufs.has_value());
  EXPECT_TRUE(measure(48000, 1, first_frames(19200)).integratedLufs.has_value());
  // Two short-term values need 3 s + 1 s.
  EXPECT_FALSE(measure(48000, 1, first_frames(191999)).loudnessRangeLu.has_value());
  EXPECT_TRUE(measure(48000, 1, first_frames(192000)).loudnessRangeLu.has_value());
}

TEST(Metrics, ChannelWeightsLeaveOutTheLfeAndRaiseSurrounds) {
  auto only = [](std::uint16_t channels, std::size_t index) {
    std::vector<std::optional<double>> levels(channels, std::nullopt);
    levels[index] = -20.0;
    return measure(48000, channels, tone(48000, channels, {{5, levels}})).integratedLufs;
  };
  const auto front = only(6, 0);
  ASSERT_TRUE(front.has_value());
  EXPECT_EQ(only(6, 2), front);
  EXPECT_FALSE(only(6, 3).has_value());  // LFE
  EXPECT_NEAR(*only(6, 4) - *front, 10 * std::log10(1.41), 0.011);
  EXPECT_NEAR(*only(8, 7) - *front, 10 * std::log10(1.41), 0.011);
  EXPECT_NEAR(*only(5, 3) - *front, 10 * std::log10(1.41), 0.011);
  EXPECT_EQ(only(4, 3), front);
}

TEST(Metrics, KWeightingAtOtherRatesIsTheSamePrototype) {
  // Designed at 48000 + 1 Hz, the sections differ from the tabulated 48 kHz ones only by that hertz.
  const KWeighting table = k_weighting_filters(48000);
  const KWeighting mapped = k_weighting_filters(48001);
  EXPECT_NEAR(mapped.shelf.b0, table.shelf.b0, 1e-4);
  EXPECT_NEAR(mapped.shelf.a1, table.shelf.a1, 1e-4);
  EXPECT_NEAR(mapped.shelf.a2, table.shelf.a2, 1e-4);
  EXPECT_NEAR(mapped.high_pass.a1, table.high_pass.a1, 1e-5);
  EXPECT_NEAR(mapped.high_pass.a2, table.high_pass.a2, 1e-5);
}

TEST(Metrics, FramesOfTheWrongLengthChangeNothing) {
  MetricsAccumulator meter(48000, 2);
  const double frame[3] = {1.0, 1.0, 1.0};
  meter.accumulate_frame(std::span<const double>(frame, 3));
  meter.accumulate_frame(std::span<const double>(frame, 1));
  EXPECT_EQ(meter.frames_counted(), 0u);
  const auto r = std::move(meter).finish();
  EXPECT_EQ(r.samplePeak, 0.0);
  EXPECT_TRUE(r.issueMarkers.empty());
}

TEST(Metrics, FeedingFrameByFrameEqualsFeedingBlocks) {
  const auto samples = tone(44100, 2, {all(0.3, std::nullopt), all(2, -3), all(1, -40)}, 997.0);
  MetricsAccumulator frames(44100, 2);
  for (std::size_t i = 0; i < samples.size(); i += 2)
    frames.accumulate_frame(std::span(samples).subspan(i, 2));
  EXPECT_EQ(std::move(frames).finish(), measure(44100, 2, samples));
}

TEST(Metrics, HugeDeclaredRateAllocatesOnlyWhatArrives) {
  MetricsAccumulator meter(4294967295u, 2);
  const std::vector<double> samples(2000, 0.25);
  meter.accumulate_frames(samples);
  EXPECT_LE(meter.ring_storage(), 4096u);
  const auto r = std::move(meter).finish();
  EXPECT_EQ(r.sampleFrames, 1000u);
  EXPECT_EQ(r.truePeakOversamplingFactor, 1);
  EXPECT_FALSE(r.integratedLufs.has_value());
}

TEST(Metrics, NotANumberReadsAsSilence) {
  std::vector<double> samples = tone(48000, 1, {all(1, -6)});
  for (std::size_t i = 0; i < samples.size(); i += 7) samples[i] = std::numeric_limits<double>::quiet_NaN();
  samples.push_back(std::numeric_limits<double>::infinity());
  const auto r = measure(48000, 1, samples);
  EXPECT_TRUE(std::isfinite(r.rms));
  EXPECT_TRUE(std::isfinite(r.truePeak));
  EXPECT_TRUE(r.integratedLufs.has_value() && std::isfinite(*r.integratedLufs));
  EXPECT_EQ(r.samplePeak, 1.0);
}

}  // namespace
}  // namespace sonvira::audio

namespace sonvira::audio {
namespace {

// A levels-only meter (a playback slot's measurement) gives the very level values of a full analysis and
// nothing of the problem map or the musical analysis.
TEST(Metrics, LevelsOnlyScopeKeepsTheLevelsAndDropsTheRest) {
  // A tone with a clipped stretch, so that the full analysis has markers to drop.
  auto samples =
      testing::tone(44100, 2, {testing::all(4, -12.0), testing::all(1, 0.0), testing::all(4, -12.0)});
  for (double& s : samples) s = std::clamp(s * 1.2, -1.0, 1.0);
  MetricsAccumulator full(44100, 2);
  MetricsAccumulator levels(44100, 2, MeterScope::LevelsOnly);
  full.accumulate_frames(samples);
  levels.accumulate_frames(samples);
  const codec::AudioAnalysisResult a = std::move(full).finish();
  const codec::AudioAnalysisResult b = std::move(levels).finish();

  EXPECT_FALSE(a.issueMarkers.empty());
  EXPECT_FALSE(a.overview.empty());
  EXPECT_TRUE(b.issueMarkers.empty());
  EXPECT_TRUE(b.overview.empty());
  EXPECT_FALSE(b.musicalAnalysis.has_value());

  EXPECT_EQ(a.sampleFrames, b.sampleFrames);
  EXPECT_EQ(a.samplePeak, b.samplePeak);
  EXPECT_EQ(a.rmsDbfs, b.rmsDbfs);
  EXPECT_EQ(a.integratedLufs, b.integratedLufs);
  EXPECT_EQ(a.loudnessRangeLu, b.loudnessRangeLu);
  EXPECT_EQ(a.truePeakDbtp, b.truePeakDbtp);
  EXPECT_EQ(a.stereoCorrelation, b.stereoCorrelation);
}

}  // namespace
}  // namespace sonvira::audio
