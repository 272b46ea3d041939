#include "audio/musical/tempo.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

#include "audio/musical/rounding.h"

namespace sonvira::audio {

std::vector<double> tempo_onset_function(std::span<const double> flux) {
  std::vector<double> onsets;
  if (flux.empty()) return onsets;
  const double mean = std::accumulate(flux.begin(), flux.end(), 0.0) / static_cast<double>(flux.size());
  onsets.reserve(flux.size());
  for (double value : flux) onsets.push_back(std::max(value - 0.75 * mean, 0.0));
  return onsets;
}

std::vector<double> smooth_tempo_onsets(std::span<const double> onsets, double sigma_hops) {
  std::vector<double> smoothed(onsets.begin(), onsets.end());
  if (!(sigma_hops > 0.0) || onsets.empty()) return smoothed;
  const auto radius = static_cast<std::ptrdiff_t>(std::ceil(3.0 * sigma_hops));
  std::vector<double> kernel(static_cast<std::size_t>(2 * radius + 1));
  for (std::ptrdiff_t k = -radius; k <= radius; ++k) {
    const double x = static_cast<double>(k) / sigma_hops;
    kernel[static_cast<std::size_t>(k + radius)] = std::exp(-0.5 * x * x);
  }
  const auto n = static_cast<std::ptrdiff_t>(onsets.size());
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    double sum = 0.0;
    double weight = 0.0;
    for (std::ptrdiff_t k = -radius; k <= radius; ++k) {
      const std::ptrdiff_t j = i + k;
      if (j < 0 || j >= n) continue;
      const double w = kernel[static_cast<std::size_t>(k + radius)];
      sum += w * onsets[static_cast<std::size_t>(j)];
      weight += w;
    }
    smoothed[static_cast<std::size_t>(i)] = weight > 0.0 ? sum / weight : 0.0;
  }
  return smoothed;
}

double tempo_lag_preference(double bpm) {
  return 1.0 - kTempoShortLagPreference * kTempoMinBpm / bpm;
}

double tempo_score(std::span<const double> onsets, double hop_rate, double bpm) {
  const std::size_t n = onsets.size();
  if (n == 0 || !(bpm > 0.0)) return 0.0;
  const double lag = hop_rate * 60.0 / bpm;
  const double first = std::ceil(lag);
  if (!(lag > 0.0) || !(first < static_cast<double>(n))) return 0.0;
  // For every j the delayed position j - lag lies the same fraction, first - lag, past the whole hop
  // j - first, so the loop needs no rounding per value; the next hop is always inside the list.
  const auto offset = static_cast<std::size_t>(first);
  const std::size_t start = offset;
  const double take = first - lag;
  const double keep = 1.0 - take;
  const double* o = onsets.data();
  // Four running sums each, combined at the end, so the loop is not one long chain of dependent adds.
  double cross[4] = {0.0, 0.0, 0.0, 0.0};
  double current_energy[4] = {0.0, 0.0, 0.0, 0.0};
  double delayed_energy[4] = {0.0, 0.0, 0.0, 0.0};
  std::size_t j = start;
  for (; j + 4 <= n; j += 4) {
    for (std::size_t k = 0; k < 4; ++k) {
      const std::size_t i = j + k - offset;
      const double delayed = keep * o[i] + take * o[i + 1];
      const double current = o[j + k];
      cross[k] += current * delayed;
      current_energy[k] += current * current;
      delayed_energy[k] += delayed * delayed;
    }
  }
  for (; j < n; ++j) {
    const std::size_t i = j - offset;
    const double delayed = keep * o[i] + take * o[i + 1];
    const double current = o[j];
    cross[0] += current * delayed;
    current_energy[0] += current * current;
    delayed_energy[0] += delayed * delayed;
  }
  const double sum_cross = (cross[0] + cross[1]) + (cross[2] + cross[3]);
  const double sum_current =
      (current_energy[0] + current_energy[1]) + (current_energy[2] + current_energy[3]);
  const double sum_delayed =
      (delayed_energy[0] + delayed_energy[1]) + (delayed_energy[2] + delayed_energy[3]);
  const double denominator = std::sqrt(sum_current * sum_delayed);
  if (denominator <= 1e-12) return 0.0;
  return std::clamp(sum_cross / denominator, 0.0, 1.0);
}

void sort_tempo_candidates(std::vector<TempoCandidate>& candidates) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const TempoCandidate& a, const TempoCandidate& b) { return a.score > b.score; });
}

std::vector<TempoCandidate> tempo_harmonic_candidates(const TempoCandidate& best,
                                                      const TempoScoreFunction& score) {
  const double b = best.bpm;
  const double multiples[] = {b * 0.25, b / 3.0, b * 0.5, b, b * 2.0, b * 3.0, b * 4.0};
  std::vector<TempoCandidate> harmonics;
  for (std::size_t m = 0; m < std::size(multiples); ++m) {
    const double tempo = multiples[m];
    if (m == 3) {
      harmonics.push_back(best);
      continue;
    }
    if (tempo < kTempoMinBpm || tempo > kTempoMaxBpm) continue;
    const double s = score(tempo);
    if (s >= kTempoHarmonicRatio * best.score) harmonics.push_back({tempo, s});
  }
  return harmonics;
}

void sort_tempo_harmonics(std::vector<TempoCandidate>& harmonics) {
  std::stable_sort(harmonics.begin(), harmonics.end(), [](const TempoCandidate& a, const TempoCandidate& b) {
    const double da = std::abs(a.bpm - 120.0);
    const double db = std::abs(b.bpm - 120.0);
    if (da != db) return da < db;
    return a.score > b.score;
  });
}

std::vector<double> tempo_alternatives(double bpm) {
  std::vector<double> alternatives;
  for (double tempo : {bpm * 0.5, bpm * 2.0}) {
    if (tempo >= kTempoMinBpm && tempo <= kTempoMaxBpm) alternatives.push_back(musical_round(tempo, 10.0));
  }
  return alternatives;
}

double refine_tempo(const TempoScoreFunction& score, double bpm) {
  const auto comb = [&](double tempo) {
    double sum = 0.0;
    for (int beats = 1; beats <= kTempoRefineBeats; ++beats) sum += score(tempo / beats);
    return sum;
  };
  double best = bpm;
  double best_score = comb(bpm);
  // A coarse pass over the whole span, then a fine one around its best.
  const auto search = [&](double low, double high, double step) {
    low = std::max(low, kTempoMinBpm);
    high = std::min(high, kTempoMaxBpm);
    const auto steps = static_cast<int>(std::floor((high - low) / step));
    for (int k = 0; k <= steps; ++k) {
      const double tempo = low + step * k;
      const double s = comb(tempo);
      if (s > best_score) {
        best_score = s;
        best = tempo;
      }
    }
  };
  search(bpm * (1.0 - kTempoRefineSpan), bpm * (1.0 + kTempoRefineSpan), kTempoRefineCoarseStep);
  const double centre = best;
  search(centre - kTempoRefineCoarseStep, centre + kTempoRefineCoarseStep, kTempoRefineStep);
  return best;
}

double tempo_confidence(double best_score, double second_score) {
  return std::min(1.0, std::max(0.0, 0.6 * std::max(best_score - second_score, 0.0) + 0.8 * best_score));
}

std::optional<codec::BpmEstimate> estimate_tempo_from_scores(const TempoScoreFunction& score) {
  std::vector<TempoCandidate> grid;
  const auto steps = static_cast<int>((kTempoMaxBpm - kTempoMinBpm) / kTempoGridStep);
  grid.reserve(static_cast<std::size_t>(steps) + 1);
  for (int k = 0; k <= steps; ++k) {
    const double tempo = kTempoMinBpm + kTempoGridStep * k;
    grid.push_back({tempo, score(tempo)});
  }
  sort_tempo_candidates(grid);
  const TempoCandidate best = grid.front();
  if (best.score < kTempoMinBestScore) return std::nullopt;

  double second = 0.0;
  for (const TempoCandidate& candidate : grid) {
    if (std::abs(candidate.bpm - best.bpm) >= kTempoSecondMinDistance) {
      second = candidate.score;
      break;
    }
  }

  std::vector<TempoCandidate> harmonics = tempo_harmonic_candidates(best, score);
  sort_tempo_harmonics(harmonics);
  const double chosen = refine_tempo(score, harmonics.empty() ? best.bpm : harmonics.front().bpm);

  const double confidence = tempo_confidence(best.score, second);
  if (confidence < kTempoMinConfidence) return std::nullopt;

  codec::BpmEstimate estimate;
  estimate.value = musical_round(chosen, 10.0);
  estimate.confidence = musical_round(confidence, 100.0);
  estimate.alternatives = tempo_alternatives(chosen);
  return estimate;
}

std::optional<codec::BpmEstimate> estimate_tempo(std::span<const double> flux, double hop_rate) {
  if (!std::isfinite(hop_rate) || !(hop_rate > 0.0)) return std::nullopt;
  if (flux.empty() || flux.size() < musical_saturating_u64(hop_rate * 4.0)) return std::nullopt;

  const std::vector<double> onsets = tempo_onset_function(flux);
  const double mean = std::accumulate(flux.begin(), flux.end(), 0.0) / static_cast<double>(flux.size());
  double energy = 0.0;
  std::size_t strong = 0;
  const double strong_level = 1.5 * std::max(mean, 1e-12);
  for (double o : onsets) {
    energy += o * o;
    if (o > strong_level) ++strong;
  }
  if (energy <= 1e-12 || strong < 4) return std::nullopt;

  const std::vector<double> smoothed = smooth_tempo_onsets(onsets, kTempoOnsetSmoothingSeconds * hop_rate);
  return estimate_tempo_from_scores(
      [&](double bpm) { return tempo_score(smoothed, hop_rate, bpm) * tempo_lag_preference(bpm); });
}

}  // namespace sonvira::audio
