#pragma once

// Tempo estimate of the musical inspector: a normalised autocorrelation of the spectral-flux onset function,
// scored on a grid of tempos from 40 to 240 BPM, with the octave of the result chosen among its harmonics by
// closeness to 120 BPM.

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "codec/records/analysis_result.h"

namespace sonvira::audio {

struct TempoCandidate {
  double bpm = 0.0;
  double score = 0.0;

  bool operator==(const TempoCandidate&) const = default;
};

// Scores one tempo in [0, 1]; the finishing steps only ever ask for tempos through this.
using TempoScoreFunction = std::function<double(double bpm)>;

inline constexpr double kTempoMinBpm = 40.0;
inline constexpr double kTempoMaxBpm = 240.0;
inline constexpr double kTempoGridStep = 0.5;
inline constexpr double kTempoMinBestScore = 0.12;
inline constexpr double kTempoMinConfidence = 0.25;
inline constexpr double kTempoHarmonicRatio = 0.9;
inline constexpr double kTempoSecondMinDistance = 4.0;

// Width (standard deviation, in seconds) of the Gaussian that smooths the onset function before scoring.
// A beat period is a fractional number of hops and onsets land on whole hops; a sharp onset function then
// correlates well only at lags that happen to be near-integer multiples (three beats of 128 BPM, say). On
// the tempo track's 100 hops a second the rounding is 5 ms at most, and a pulse about a hop wide lets every
// fractional lag score as its tempo deserves.
inline constexpr double kTempoOnsetSmoothingSeconds = 0.01;

// The chosen tempo is a multiple of a grid point, so a choice at three or four times the best grid tempo
// carries three or four times the grid's half-step error (127.5 for 128), enough to push a perfect loop out
// of its timing tolerance. It is refined within this fraction either side, in steps of kTempoRefineCoarseStep
// and then kTempoRefineStep BPM, to the tempo whose first kTempoRefineBeats multiples of the beat period
// correlate best together: a lag of many beats pins the period far below one hop.
inline constexpr double kTempoRefineSpan = 0.015;
inline constexpr double kTempoRefineCoarseStep = 0.1;
inline constexpr double kTempoRefineStep = 0.01;
inline constexpr int kTempoRefineBeats = 8;

// With onsets resolved finely, a steady beat correlates equally at one, two, three or four beats, and a tie
// broken by noise can fall on a third of the tempo, which no harmonic step recovers. Each grid score is
// therefore scaled by 1 - kTempoShortLagPreference * 40 / bpm, a preference of at most 2 % for the shorter
// lag: the fundamental period wins a tie, and any clear difference between lags still decides.
inline constexpr double kTempoShortLagPreference = 0.02;

// The scale of a tempo's score for its lag, 1 - kTempoShortLagPreference * 40 / bpm.
double tempo_lag_preference(double bpm);

// Onset function from the flux list: flux less 0.75 of its mean, clamped at 0.
std::vector<double> tempo_onset_function(std::span<const double> flux);

// The onset function convolved with a normalised Gaussian of the given width in hops (edges renormalised).
std::vector<double> smooth_tempo_onsets(std::span<const double> onsets, double sigma_hops);

// Normalised autocorrelation of `onsets` at the fractional lag of `bpm`, linearly interpolated, in [0, 1].
double tempo_score(std::span<const double> onsets, double hop_rate, double bpm);

// Stable sort by score, highest first.
void sort_tempo_candidates(std::vector<TempoCandidate>& candidates);

// The multiples 0.25, 1/3, 0.5, 1, 2, 3, 4 of the best tempo that lie in [40, 240] and score at least 0.9 of
// the best score, in that order; the best itself always qualifies.
std::vector<TempoCandidate> tempo_harmonic_candidates(const TempoCandidate& best,
                                                      const TempoScoreFunction& score);

// Stable sort by distance to 120 BPM, equal distances by score, highest first.
void sort_tempo_harmonics(std::vector<TempoCandidate>& harmonics);

// Half and double the tempo, in that order, each only when it lies in [40, 240], rounded to 0.1.
std::vector<double> tempo_alternatives(double bpm);

// The tempo near `bpm` (within kTempoRefineSpan, inside 40..240) whose lags of 1 to kTempoRefineBeats beats
// score highest together; `bpm` itself unless another scores strictly higher.
double refine_tempo(const TempoScoreFunction& score, double bpm);

// min(1, max(0, 0.6 * max(best - second, 0) + 0.8 * best)).
double tempo_confidence(double best_score, double second_score);

// The grid, best and second score, harmonic choice, refinement and confidence over any score function.
std::optional<codec::BpmEstimate> estimate_tempo_from_scores(const TempoScoreFunction& score);

// The whole tempo step over the flux list at `hop_rate` hops per second; absent when there is too little
// material or no tempo is clear enough.
std::optional<codec::BpmEstimate> estimate_tempo(std::span<const double> flux, double hop_rate);

}  // namespace sonvira::audio
