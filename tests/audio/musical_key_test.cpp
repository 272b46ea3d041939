#include "audio/musical/key.h"

#include <gtest/gtest.h>

namespace sonvira::audio {
namespace {

using codec::KeyTonic;
using codec::MusicalMode;

TEST(MusicalKey, ProfileCorrelationFollowsTheTonic) {
  // The major profile itself correlates 1 at C and less elsewhere; rotated to G it correlates 1 at G.
  EXPECT_NEAR(key_profile_correlation(kMajorKeyProfile, kMajorKeyProfile, 0), 1.0, 1e-12);
  Chroma g{};
  for (int k = 0; k < 12; ++k)
    g[static_cast<std::size_t>((k + 7) % 12)] = kMajorKeyProfile[static_cast<std::size_t>(k)];
  EXPECT_NEAR(key_profile_correlation(g, kMajorKeyProfile, 7), 1.0, 1e-12);
  EXPECT_LT(key_profile_correlation(g, kMajorKeyProfile, 1), 0.0);
  // A flat chroma has no spread: 0.
  Chroma flat;
  flat.fill(1.0);
  EXPECT_EQ(key_profile_correlation(flat, kMajorKeyProfile, 0), 0.0);
}

TEST(MusicalKey, CandidatesAreBuiltAndSortedStably) {
  Chroma flat;
  flat.fill(1.0);
  std::vector<KeyScore> candidates = key_candidates(flat);
  ASSERT_EQ(candidates.size(), 24u);
  EXPECT_EQ(candidates[1].tonic, KeyTonic::C);
  EXPECT_EQ(candidates[1].mode, MusicalMode::Minor);
  EXPECT_EQ(candidates[23].tonic, KeyTonic::B);
  sort_key_candidates(candidates);  // every score 0: the built order stays
  EXPECT_EQ(candidates[0].tonic, KeyTonic::C);
  EXPECT_EQ(candidates[0].mode, MusicalMode::Major);
  EXPECT_EQ(candidates[2].tonic, KeyTonic::CSharp);
}

TEST(MusicalKey, NullCasesOfTheChroma) {
  // Chroma of a C major scale: enough blocks, enough classes, not flat.
  Chroma scale{};
  for (int pc : {0, 2, 4, 5, 7, 9, 11}) scale[static_cast<std::size_t>(pc)] = 1.0;
  scale[0] = 2.0;
  scale[7] = 1.5;
  EXPECT_TRUE(estimate_key(scale, 4));
  EXPECT_FALSE(estimate_key(scale, 3));  // fewer than 4 blocks
  EXPECT_FALSE(estimate_key(Chroma{}, 100));
  // Only two classes reach 8 % of the largest.
  Chroma two{};
  two[0] = 1.0;
  two[7] = 0.5;
  two[4] = 0.079;
  EXPECT_FALSE(estimate_key(two, 100));
  two[4] = 0.08;
  EXPECT_TRUE(estimate_key(two, 100));
  // Nearly flat: the largest is below 1.25 times the mean.
  Chroma near_flat;
  near_flat.fill(1.0);
  near_flat[0] = 1.2;
  EXPECT_FALSE(estimate_key(near_flat, 100));
}

TEST(MusicalKey, EstimateOfAScaleWithItsAlternative) {
  Chroma scale{};
  for (int pc : {0, 2, 4, 5, 7, 9, 11}) scale[static_cast<std::size_t>(pc)] = 1.0;
  scale[0] = 2.0;
  scale[4] = 1.4;
  scale[7] = 1.6;
  const auto key = estimate_key(scale, 50);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->tonic, KeyTonic::C);
  EXPECT_EQ(key->mode, MusicalMode::Major);
  ASSERT_TRUE(key->alternative);
  // The runner-up of a C major scale is its relative or a neighbour, never C major again.
  EXPECT_FALSE(key->alternative->tonic == KeyTonic::C && key->alternative->mode == MusicalMode::Major);
  EXPECT_GE(key->confidence, 0.3);
  EXPECT_LE(key->confidence, 1.0);
}

TEST(MusicalKey, MarginConfidenceAndAlternativeThresholds) {
  const auto scored = [](double best, double second) {
    std::vector<KeyScore> candidates(24, KeyScore{KeyTonic::C, MusicalMode::Major, -0.5});
    candidates[5] = {KeyTonic::DSharp, MusicalMode::Minor, second};
    candidates[9] = {KeyTonic::E, MusicalMode::Minor, best};
    return key_from_candidates(candidates);
  };
  EXPECT_FALSE(scored(0.5, 0.49));  // margin 0.01
  EXPECT_FALSE(scored(0.4, 0.38));  // C = 0.27
  EXPECT_FALSE(scored(0.349, -0.4));
  const auto clear = scored(0.6, 0.1);
  ASSERT_TRUE(clear);
  EXPECT_EQ(clear->tonic, KeyTonic::E);
  EXPECT_EQ(clear->mode, MusicalMode::Minor);
  EXPECT_DOUBLE_EQ(clear->confidence, 1.0);
  EXPECT_FALSE(clear->alternative);  // 0.1 < 0.2
  const auto with_alternative = scored(0.7, 0.2);
  ASSERT_TRUE(with_alternative);
  EXPECT_EQ(with_alternative->alternative, (codec::KeyCandidate{KeyTonic::DSharp, MusicalMode::Minor}));
  // Equal best scores: the earlier-built candidate is first, and the margin of 0 refuses the key.
  EXPECT_FALSE(scored(0.7, 0.7));
}

TEST(MusicalKey, Confidence) {
  EXPECT_DOUBLE_EQ(key_confidence(0.4, 0.38), 0.6 * 0.4 + 1.5 * (0.4 - 0.38));  // 0.27, below 0.3
  EXPECT_DOUBLE_EQ(key_confidence(0.6, 0.1), 1.0);
  EXPECT_DOUBLE_EQ(key_confidence(-0.2, -0.3), 1.5 * 0.1 + 0.0 * 0.6 + 0.0);
}

}  // namespace
}  // namespace sonvira::audio
