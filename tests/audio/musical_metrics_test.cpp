#include <gtest/gtest.h>

#include <vector>

#include "audio/meter/metrics.h"
#include "audio/musical_signals.h"

namespace sonvira::audio {
namespace {

// The meter hands every frame it accepts to the inspector and carries its analysis in the result.
TEST(MusicalMetrics, AnalysedFixtureHasAMusicalAnalysis) {
  const std::vector<double> mono = test::kick_and_hat(128.0, 8.0, 44100);
  std::vector<double> stereo;
  stereo.reserve(mono.size() * 2);
  for (double s : mono) {
    stereo.push_back(s);
    stereo.push_back(0.5 * s);
  }
  MetricsAccumulator meter(44100, 2);
  meter.accumulate_frames(stereo);
  const codec::AudioAnalysisResult result = std::move(meter).finish();
  ASSERT_TRUE(result.musicalAnalysis);
  const codec::MusicalAnalysisResult& musical = *result.musicalAnalysis;
  EXPECT_DOUBLE_EQ(musical.analyzedSeconds, 8.0);
  ASSERT_TRUE(musical.bpm);
  EXPECT_NEAR(musical.bpm->value, 128.0, 0.11);
  EXPECT_TRUE(musical.energyProfile);
  EXPECT_TRUE(musical.transientProfile);
  EXPECT_GT(musical.transientProfile->totalEvents, 0u);
  // The same frames streamed straight into an inspector give the same analysis.
  std::vector<double> mix(mono.size());
  for (std::size_t i = 0; i < mono.size(); ++i) mix[i] = (mono[i] + 0.5 * mono[i]) / 2.0;
  EXPECT_EQ(musical, test::inspect_mono(mix, 44100, 1));
}

TEST(MusicalMetrics, NothingFedStillCarriesTheLoopVerdict) {
  const auto result = MetricsAccumulator(48000, 2).finish();
  ASSERT_TRUE(result.musicalAnalysis);
  EXPECT_EQ(result.musicalAnalysis->loopInspector.status, codec::LoopInspectionStatus::NotApplicable);
  EXPECT_FALSE(result.musicalAnalysis->bpm);
}

}  // namespace
}  // namespace sonvira::audio
