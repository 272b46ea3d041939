#include "audio/musical/tempo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace sonvira::audio {
namespace {

// A score function that knows a few tempos exactly and scores everything else 0.
TempoScoreFunction table(std::map<double, double> scores) {
  return [scores = std::move(scores)](double bpm) {
    for (const auto& [tempo, score] : scores) {
      if (std::abs(tempo - bpm) < 1e-9) return score;
    }
    return 0.0;
  };
}

TEST(MusicalTempo, HarmonicChoiceByDistanceTo120ThenScore) {
  struct Case {
    const char* name;
    std::map<double, double> scores;
    double value;
    std::vector<double> alternatives;
  };
  const Case cases[] = {
      {"double qualifies", {{60.0, 0.8}, {120.0, 0.75}}, 120.0, {60.0, 240.0}},
      {"double too weak", {{60.0, 0.8}, {120.0, 0.7}}, 60.0, {120.0}},
      {"third of the best is kept below 40", {{100.0, 0.8}, {33.5, 0.8}}, 100.0, {50.0, 200.0}},
      {"150 has no double", {{150.0, 0.8}}, 150.0, {75.0}},
      {"45 has no half", {{45.0, 0.8}}, 45.0, {90.0}},
      // 80 and 160 lie 40 from 120: the higher score wins.
      {"equal distance, higher score", {{80.0, 0.8}, {160.0, 0.79}}, 80.0, {40.0, 160.0}},
      {"equal distance, later higher", {{160.0, 0.8}, {80.0, 0.79}}, 160.0, {80.0}},
      // Equal scores: 80 is before 160 in the order of multiples.
      {"equal distance and score", {{80.0, 0.8}, {160.0, 0.8}}, 80.0, {40.0, 160.0}},
      // A quarter of 200 lies closer to 120 than 200 itself; b / 3 is taken at its exact tempo, not 66.5.
      {"quarter qualifies", {{200.0, 0.8}, {50.0, 0.78}, {66.5, 0.79}}, 50.0, {100.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto estimate = estimate_tempo_from_scores(table(c.scores));
    ASSERT_TRUE(estimate);
    EXPECT_DOUBLE_EQ(estimate->value, c.value);
    EXPECT_EQ(estimate->alternatives, c.alternatives);
  }
}

TEST(MusicalTempo, ThresholdsOnBestScoreAndConfidence) {
  // Best below 0.12: nothing.
  EXPECT_FALSE(estimate_tempo_from_scores(table({{120.0, 0.119}})));
  // 0.3 with a second of 0.3 four BPM away: C = 0.24.
  EXPECT_FALSE(estimate_tempo_from_scores(table({{120.0, 0.3}, {124.0, 0.3}})));
  // 0.32 with a second of 0.3: C = 0.012 + 0.256 = 0.268.
  const auto estimate = estimate_tempo_from_scores(table({{120.0, 0.32}, {124.0, 0.3}}));
  ASSERT_TRUE(estimate);
  EXPECT_DOUBLE_EQ(estimate->confidence, 0.27);
  // A neighbour closer than 4 BPM is not the second score.
  const auto lone = estimate_tempo_from_scores(table({{120.0, 0.32}, {122.0, 0.31}}));
  ASSERT_TRUE(lone);
  EXPECT_DOUBLE_EQ(lone->confidence, 0.45);  // 0.6 * 0.32 + 0.8 * 0.32 = 0.448
  EXPECT_DOUBLE_EQ(tempo_confidence(0.9, 0.1), 1.0);
  EXPECT_DOUBLE_EQ(tempo_confidence(0.2, 0.5), 0.16000000000000003);
}

TEST(MusicalTempo, SortsAreStable) {
  std::vector<TempoCandidate> grid = {{40.0, 0.5}, {41.0, 0.7}, {42.0, 0.5}, {43.0, 0.7}};
  sort_tempo_candidates(grid);
  EXPECT_EQ(grid, (std::vector<TempoCandidate>{{41.0, 0.7}, {43.0, 0.7}, {40.0, 0.5}, {42.0, 0.5}}));
  std::vector<TempoCandidate> harmonics = {
      {80.0, 0.5}, {160.0, 0.6}, {120.0, 0.1}, {100.0, 0.9}, {140.0, 0.9}};
  sort_tempo_harmonics(harmonics);
  EXPECT_EQ(harmonics, (std::vector<TempoCandidate>{
                           {120.0, 0.1}, {100.0, 0.9}, {140.0, 0.9}, {160.0, 0.6}, {80.0, 0.5}}));
}

TEST(MusicalTempo, HarmonicCandidatesInOrderOfMultiples) {
  const auto harmonics = tempo_harmonic_candidates(
      {60.0, 0.8},
      table({{15.0, 0.8}, {20.0, 0.8}, {30.0, 0.8}, {120.0, 0.73}, {180.0, 0.71}, {240.0, 0.9}}));
  // 15, 20 and 30 lie below 40; 180 scores below 0.9 of 0.8.
  EXPECT_EQ(harmonics, (std::vector<TempoCandidate>{{60.0, 0.8}, {120.0, 0.73}, {240.0, 0.9}}));
}

TEST(MusicalTempo, AlternativesWithinRange) {
  EXPECT_EQ(tempo_alternatives(100.0), (std::vector<double>{50.0, 200.0}));
  EXPECT_EQ(tempo_alternatives(60.0), (std::vector<double>{120.0}));  // 30 lies outside
  EXPECT_EQ(tempo_alternatives(80.0), (std::vector<double>{40.0, 160.0}));
  EXPECT_EQ(tempo_alternatives(240.0), (std::vector<double>{120.0}));
  EXPECT_EQ(tempo_alternatives(127.96), (std::vector<double>{64.0}));  // tested before rounding
}

TEST(MusicalTempo, ScoreOfAnInterpolatedLag) {
  // A pulse every 10 hops at 25 hops per second is 150 BPM.
  std::vector<double> onsets(200, 0.0);
  for (std::size_t i = 0; i < onsets.size(); i += 10) onsets[i] = 1.0;
  EXPECT_NEAR(tempo_score(onsets, 25.0, 150.0), 1.0, 1e-12);
  EXPECT_NEAR(tempo_score(onsets, 25.0, 75.0), 1.0, 1e-12);
  EXPECT_NEAR(tempo_score(onsets, 25.0, 300.0), 0.0, 1e-12);  // lag 5 falls between pulses
  // Half a hop off: the delayed value is the mean of two neighbours, one of them a pulse, so each pulse
  // meets 0.5 and the delayed list holds twice as many halves: 0.5 / sqrt(0.5).
  EXPECT_NEAR(tempo_score(onsets, 25.0, 25.0 * 60.0 / 10.5), std::sqrt(0.5), 0.01);
  // A lag as long as the list scores 0, and so does a flat-zero list.
  EXPECT_EQ(tempo_score(onsets, 25.0, 25.0 * 60.0 / 200.0), 0.0);
  EXPECT_EQ(tempo_score(std::vector<double>(200, 0.0), 25.0, 120.0), 0.0);
}

TEST(MusicalTempo, NullCasesOfTheFluxList) {
  std::vector<double> pulses(300, 0.0);
  for (std::size_t i = 0; i < pulses.size(); i += 40) pulses[i] = 1.0;
  EXPECT_TRUE(estimate_tempo(pulses, 50.0));
  // Fewer than four seconds of values.
  EXPECT_FALSE(estimate_tempo(std::span<const double>(pulses).first(199), 50.0));
  EXPECT_FALSE(estimate_tempo(pulses, 200.0));
  EXPECT_FALSE(estimate_tempo({}, 50.0));
  EXPECT_FALSE(estimate_tempo(pulses, 0.0));
  EXPECT_FALSE(estimate_tempo(pulses, std::nan("")));
  // Silence.
  EXPECT_FALSE(estimate_tempo(std::vector<double>(300, 0.0), 50.0));
  // Only three strong values.
  std::vector<double> three(300, 0.0);
  three[10] = three[50] = three[90] = 1.0;
  EXPECT_FALSE(estimate_tempo(three, 50.0));
  three[130] = 1.0;
  EXPECT_TRUE(estimate_tempo(three, 50.0));
}

TEST(MusicalTempo, LagPreferenceBreaksTiesTowardsTheBeat) {
  EXPECT_DOUBLE_EQ(tempo_lag_preference(40.0), 0.98);
  EXPECT_DOUBLE_EQ(tempo_lag_preference(200.0), 0.996);
  // A clean pulse at 190 BPM scores the same at one, two, three and four beats; the fundamental wins and
  // the harmonic step reports it or its half, never its third.
  const double rate = 200.0;
  std::vector<double> flux(2400, 0.0);
  for (double t = 0.0; t < 12.0; t += 60.0 / 190.0)
    flux[static_cast<std::size_t>(std::round(t * rate))] = 1.0;
  const auto estimate = estimate_tempo(flux, rate);
  ASSERT_TRUE(estimate);
  EXPECT_NEAR(estimate->value, 95.0, 0.11);
  ASSERT_EQ(estimate->alternatives.size(), 2u);
  EXPECT_NEAR(estimate->alternatives[1], 190.0, 0.21);
}

TEST(MusicalTempo, SmoothingKeepsMassAndShape) {
  std::vector<double> onsets(21, 0.0);
  onsets[10] = 1.0;
  const auto smoothed = smooth_tempo_onsets(onsets, 2.0);
  double sum = 0.0;
  for (double v : smoothed) sum += v;
  EXPECT_NEAR(sum, 1.0, 1e-3);
  EXPECT_GT(smoothed[10], smoothed[9]);
  EXPECT_DOUBLE_EQ(smoothed[9], smoothed[11]);
  EXPECT_EQ(smooth_tempo_onsets(onsets, 0.0), onsets);
}

}  // namespace
}  // namespace sonvira::audio
