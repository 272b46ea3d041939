#pragma once

// Energy profile, transient profile and loop inspection of the musical inspector: the finishing steps over
// the per-hop energy and weighted-flux lists and the samples at both ends of the file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "codec/records/analysis_result.h"

namespace sonvira::audio {

inline constexpr std::size_t kProfileMaxSegments = 12;
inline constexpr double kProfileMinHopLevelDb = -80.0;
inline constexpr double kProfileSegmentFloorDb = -72.0;
inline constexpr double kProfileFlatRangeDb = 0.1;
inline constexpr double kProfileFlatRelativeEnergy = 0.65;

inline constexpr double kLoopMinSeconds = 0.25;
inline constexpr double kLoopMaxSeconds = 60.0;
inline constexpr double kLoopBoundaryThreshold = 0.08;
inline constexpr std::size_t kLoopEdgeSamples = 256;

// The most recent mono samples of the file, the oldest overwritten first.
struct LoopTailRing {
  std::array<double, kLoopEdgeSamples> values{};
  std::size_t next = 0;   // where the next sample goes
  std::size_t count = 0;  // how many are held, at most kLoopEdgeSamples

  void push(double sample) {
    values[next] = sample;
    next = (next + 1) % kLoopEdgeSamples;
    if (count < kLoopEdgeSamples) ++count;
  }
};

// The ring's values as a plain list, oldest first.
std::vector<double> loop_tail_samples(const LoopTailRing& ring);

// Number of profile segments for `hops` hops: min(hops, 12).
std::size_t profile_segment_count(std::size_t hops);

// Segments from their levels (already floored at -72 dB), each `segment_seconds` long and ending at most at
// `analyzed_seconds`; `range_db` and `lowest_db` place each level between 0 and 1.
std::vector<codec::EnergyProfileSegment> build_energy_segments(std::span<const double> levels_db,
                                                               double segment_seconds,
                                                               double analyzed_seconds, double range_db,
                                                               double lowest_db);

// Segments from their onset counts, with the density relative to `largest_count`.
std::vector<codec::TransientProfileSegment> build_transient_segments(std::span<const std::uint32_t> counts,
                                                                     double segment_seconds,
                                                                     double analyzed_seconds,
                                                                     std::uint32_t largest_count);

// Energy over time from the per-hop energies; absent when there is nothing or only near-silence.
std::optional<codec::EnergyProfile> build_energy_profile(std::span<const double> energies,
                                                         double analyzed_seconds);

// Hops of the weighted-flux list that are onsets: local peaks above an adaptive threshold, at least two hops
// apart.
std::vector<std::size_t> transient_events(std::span<const double> weighted_flux);

// Onsets over time in `segments` segments (the energy profile's count).
codec::TransientProfile build_transient_profile(std::span<const double> weighted_flux,
                                                double analyzed_seconds, std::size_t segments);

// The jump where the end joins the start, beyond what the slopes at both ends predict; 0 with fewer than
// two samples at either end. `tail` is oldest first.
double loop_boundary_discontinuity(std::span<const double> head, std::span<const double> tail);

// Loop suitability of a file of `duration_seconds`, given the reported tempo (already rounded) if any.
codec::LoopInspectionResult inspect_loop(std::span<const double> head, std::span<const double> tail,
                                         double duration_seconds, std::optional<double> bpm);

}  // namespace sonvira::audio
