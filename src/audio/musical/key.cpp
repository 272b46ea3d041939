/*
 * Scores twelve pitch-class sums against a major and a minor profile at twelve rotations and
 * reports a key when one score stands out. estimate_key turns away thin or flat chroma, then hands
 * the scored list to key_from_candidates, which sorts it and applies the thresholds. No state is
 * kept between calls, and an empty optional means that no key is reported.
 */
#include "audio/musical/key.h"

#include <algorithm>
#include <cmath>

#include "audio/musical/rounding.h"

namespace sonvira::audio {

double key_profile_correlation(const Chroma& chroma, const Chroma& profile, int tonic) {
  Chroma rotated{};
  // With tonic 7, pitch class 7 reads profile[0] and pitch class 0 reads profile[5]. Adding 12
  // keeps the index from going negative.
  for (int k = 0; k < 12; ++k)
    rotated[static_cast<std::size_t>(k)] = profile[static_cast<std::size_t>((k - tonic + 12) % 12)];
  double mean_x = 0.0;
  double mean_y = 0.0;
  for (std::size_t k = 0; k < 12; ++k) {
    mean_x += chroma[k];
    mean_y += rotated[k];
  }
  mean_x /= 12.0;
  mean_y /= 12.0;
  double cross = 0.0;
  double spread_x = 0.0;
  double spread_y = 0.0;
  for (std::size_t k = 0; k < 12; ++k) {
    const double dx = chroma[k] - mean_x;
    const double dy = rotated[k] - mean_y;
    cross += dx * dy;
    spread_x += dx * dx;
    spread_y += dy * dy;
  }
  const double root = std::sqrt(spread_x * spread_y);
  // A flat chroma has no spread; it scores 0 instead of dividing by zero.
  if (root <= 1e-12) return 0.0;
  return std::clamp(cross / root, -1.0, 1.0);
}

std::vector<KeyScore> key_candidates(const Chroma& chroma) {
  std::vector<KeyScore> candidates;
  candidates.reserve(24);
  for (int tonic = 0; tonic < 12; ++tonic) {
    const auto t = static_cast<codec::KeyTonic>(tonic);
    candidates.push_back(
        {t, codec::MusicalMode::Major, key_profile_correlation(chroma, kMajorKeyProfile, tonic)});
    candidates.push_back(
        {t, codec::MusicalMode::Minor, key_profile_correlation(chroma, kMinorKeyProfile, tonic)});
  }
  return candidates;
}

void sort_key_candidates(std::vector<KeyScore>& candidates) {
  // Equal scores keep the order of key_candidates: the lower tonic wins a tie, and major goes
  // before minor on one tonic.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const KeyScore& a, const KeyScore& b) { return a.score > b.score; });
}

double key_confidence(double best_score, double second_score) {
  return std::min(1.0, 0.6 * std::max(best_score, 0.0) + 1.5 * std::max(best_score - second_score, 0.0));
}

std::optional<codec::KeyEstimate> estimate_key(const Chroma& chroma_sums, std::uint64_t chroma_blocks) {
  if (chroma_blocks < kKeyMinChromaBlocks) return std::nullopt;
  double largest = 0.0;
  double sum = 0.0;
  for (double value : chroma_sums) {
    largest = std::max(largest, value);
    sum += value;
  }
  if (largest <= 0.0) return std::nullopt;
  const auto present = std::count_if(chroma_sums.begin(), chroma_sums.end(),
                                     [&](double value) { return value >= 0.08 * largest; });
  if (present < 3) return std::nullopt;
  // Twelve equal sums give a ratio of 1 and stop here.
  if (largest / std::max(sum / 12.0, 1e-12) < 1.25) return std::nullopt;

  return key_from_candidates(key_candidates(chroma_sums));
}

std::optional<codec::KeyEstimate> key_from_candidates(std::vector<KeyScore> candidates) {
  if (candidates.size() < 2) return std::nullopt;
  sort_key_candidates(candidates);
  const KeyScore& first = candidates[0];
  const KeyScore& second = candidates[1];
  if (first.score < kKeyMinBestScore || first.score - second.score < kKeyMinMargin) return std::nullopt;
  const double confidence = key_confidence(first.score, second.score);
  // This can refuse what the checks above let through: a best score of 0.35 with a margin of 0.015
  // gives 0.21 + 0.0225 = 0.2325.
  if (confidence < kKeyMinConfidence) return std::nullopt;

  codec::KeyEstimate estimate;
  estimate.tonic = first.tonic;
  estimate.mode = first.mode;
  estimate.confidence = musical_round(confidence, 100.0);
  if (second.score >= kKeyMinAlternativeScore)
    estimate.alternative = codec::KeyCandidate{second.tonic, second.mode};
  return estimate;
}

}  // namespace sonvira::audio
