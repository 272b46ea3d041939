#pragma once

// Key estimate of the musical inspector: the accumulated chroma correlated with the Krumhansl-Kessler
// probe-tone profiles rotated to each of the 24 major and minor keys.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "codec/records/analysis_result.h"

namespace sonvira::audio {

using Chroma = std::array<double, 12>;

// Weights by interval in semitones above the tonic.
inline constexpr Chroma kMajorKeyProfile = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09,
                                            2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
inline constexpr Chroma kMinorKeyProfile = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53,
                                            2.54, 4.75, 3.98, 2.69, 3.34, 3.17};

inline constexpr std::uint64_t kKeyMinChromaBlocks = 4;
inline constexpr double kKeyMinBestScore = 0.35;
inline constexpr double kKeyMinMargin = 0.015;
inline constexpr double kKeyMinConfidence = 0.3;
inline constexpr double kKeyMinAlternativeScore = 0.2;

struct KeyScore {
  codec::KeyTonic tonic = codec::KeyTonic::C;
  codec::MusicalMode mode = codec::MusicalMode::Major;
  double score = 0.0;

  bool operator==(const KeyScore&) const = default;
};

// Pearson correlation of the chroma with the profile rotated to `tonic` (0 to 11), in [-1, 1].
double key_profile_correlation(const Chroma& chroma, const Chroma& profile, int tonic);

// The 24 candidates scored, in the order C major, C minor, C# major, ..., B minor.
std::vector<KeyScore> key_candidates(const Chroma& chroma);

// Stable sort by score, highest first.
void sort_key_candidates(std::vector<KeyScore>& candidates);

// min(1, 0.6 * max(best, 0) + 1.5 * max(best - second, 0)).
double key_confidence(double best_score, double second_score);

// The thresholds over scored candidates (sorted here): best at least 0.35, a margin of at least 0.015 over
// the runner-up, and a confidence of at least 0.3; the runner-up becomes the alternative from a score of 0.2.
std::optional<codec::KeyEstimate> key_from_candidates(std::vector<KeyScore> candidates);

// The key step over the chroma sums and the number of blocks that fed them; absent when the chroma is too
// thin or too flat, or no key stands out clearly enough.
std::optional<codec::KeyEstimate> estimate_key(const Chroma& chroma_sums, std::uint64_t chroma_blocks);

}  // namespace sonvira::audio
