/*
 * Reduces per-hop energies to a short row of levels, per-hop flux to onset counts over a row of
 * segments, and the samples at both ends of a file to a verdict on looping it. Decisions such as
 * the peak segment and the boundary risk are made on unrounded values, and rounding comes when the
 * result is filled. The three paths share no state. inspect_loop needs its tail oldest first, the
 * order in which loop_tail_samples unrolls the ring.
 */
#include "audio/musical/profiles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "audio/musical/rounding.h"

namespace sonvira::audio {

std::vector<double> loop_tail_samples(const LoopTailRing& ring) {
  std::vector<double> samples;
  samples.reserve(ring.count);
  // A ring not yet full starts at 0 (next 100, count 100); a full one starts at next, where the
  // oldest value lies. Adding kLoopEdgeSamples first keeps the unsigned subtraction from wrapping.
  const std::size_t start = (ring.next + kLoopEdgeSamples - ring.count) % kLoopEdgeSamples;
  for (std::size_t i = 0; i < ring.count; ++i) samples.push_back(ring.values[(start + i) % kLoopEdgeSamples]);
  return samples;
}

std::size_t profile_segment_count(std::size_t hops) {
  // With no more segments than hops, each segment in build_energy_profile holds at least one hop,
  // and its mean does not divide by zero.
  return std::min(hops, kProfileMaxSegments);
}

std::vector<codec::EnergyProfileSegment> build_energy_segments(std::span<const double> levels_db,
                                                               double segment_seconds,
                                                               double analyzed_seconds, double range_db,
                                                               double lowest_db) {
  std::vector<codec::EnergyProfileSegment> segments;
  segments.reserve(levels_db.size());
  for (std::size_t s = 0; s < levels_db.size(); ++s) {
    const double level = levels_db[s];
    codec::EnergyProfileSegment segment;
    segment.startSeconds = musical_round(static_cast<double>(s) * segment_seconds, 100.0);
    segment.endSeconds =
        musical_round(std::min(static_cast<double>(s + 1) * segment_seconds, analyzed_seconds), 100.0);
    segment.rmsDbfs = musical_round(level, 100.0);
    // Levels within 0.1 dB of each other count as flat and share one fixed value, which also
    // avoids dividing by a range of zero. Otherwise a level of -25 dB, with the lowest at -40 and
    // a range of 20, gives 0.75.
    segment.relativeEnergy = range_db <= kProfileFlatRangeDb
                                 ? kProfileFlatRelativeEnergy
                                 : musical_round(std::clamp((level - lowest_db) / range_db, 0.0, 1.0), 100.0);
    segments.push_back(segment);
  }
  return segments;
}

std::vector<codec::TransientProfileSegment> build_transient_segments(std::span<const std::uint32_t> counts,
                                                                     double segment_seconds,
                                                                     double analyzed_seconds,
                                                                     std::uint32_t largest_count) {
  std::vector<codec::TransientProfileSegment> segments;
  segments.reserve(counts.size());
  for (std::size_t s = 0; s < counts.size(); ++s) {
    codec::TransientProfileSegment segment;
    segment.startSeconds = musical_round(static_cast<double>(s) * segment_seconds, 100.0);
    segment.endSeconds =
        musical_round(std::min(static_cast<double>(s + 1) * segment_seconds, analyzed_seconds), 100.0);
    segment.eventCount = counts[s];
    segment.relativeDensity =
        largest_count == 0 ? 0.0 : musical_round(static_cast<double>(counts[s]) / largest_count, 100.0);
    segments.push_back(segment);
  }
  return segments;
}

std::optional<codec::EnergyProfile> build_energy_profile(std::span<const double> energies,
                                                         double analyzed_seconds) {
  if (energies.empty() || !(analyzed_seconds > 0.0)) return std::nullopt;
  double loudest_hop = -120.0;
  for (double e : energies) loudest_hop = std::max(loudest_hop, e > 0.0 ? 10.0 * std::log10(e) : -120.0);
  // The loudest hop decides, so one hop at -80 dB or above is enough for a profile, however quiet
  // the rest is.
  if (loudest_hop < kProfileMinHopLevelDb) return std::nullopt;

  const std::size_t hops = energies.size();
  const std::size_t n = profile_segment_count(hops);
  std::vector<double> levels(n);
  for (std::size_t s = 0; s < n; ++s) {
    // Integer bounds split the hops without gap or overlap: 25 hops in 12 segments give [0, 2)
    // first and [22, 25) last.
    const std::size_t begin = s * hops / n;
    const std::size_t end = (s + 1) * hops / n;
    // The mean is taken over energies before the logarithm, so a silent hop counts as 0 and not as
    // some floor in decibels.
    const double mean = std::accumulate(energies.begin() + static_cast<std::ptrdiff_t>(begin),
                                        energies.begin() + static_cast<std::ptrdiff_t>(end), 0.0) /
                        static_cast<double>(end - begin);
    levels[s] =
        mean > 0.0 ? std::max(10.0 * std::log10(mean), kProfileSegmentFloorDb) : kProfileSegmentFloorDb;
  }
  const double lowest = *std::min_element(levels.begin(), levels.end());
  double highest = levels[0];
  std::size_t peak = 0;
  for (std::size_t s = 0; s < n; ++s) {
    // With >=, the last of several equally loud segments becomes the peak.
    if (levels[s] >= highest) {
      highest = levels[s];
      peak = s;
    }
  }
  const double range = std::max(highest - lowest, 0.0);

  codec::EnergyProfile profile;
  profile.segments = build_energy_segments(levels, analyzed_seconds / static_cast<double>(n),
                                           analyzed_seconds, range, lowest);
  profile.dynamicRangeDb = musical_round(range, 100.0);
  profile.peakSegmentIndex = peak;
  return profile;
}

std::vector<std::size_t> transient_events(std::span<const double> weighted_flux) {
  std::vector<std::size_t> events;
  const std::size_t count = weighted_flux.size();
  if (count < 3) return events;
  const double mean =
      std::accumulate(weighted_flux.begin(), weighted_flux.end(), 0.0) / static_cast<double>(count);
  double spread = 0.0;
  for (double w : weighted_flux) spread += (w - mean) * (w - mean);
  const double deviation = std::sqrt(spread / static_cast<double>(count));
  // For 0, 0, 10, 0, 0 the mean is 2 and the deviation 4, so the threshold is max(5, 3) = 5 and
  // hop 2 passes.
  const double threshold = std::max({mean + 0.75 * deviation, 1.5 * mean, 1e-10});
  for (std::size_t i = 1; i + 1 < count; ++i) {
    const double w = weighted_flux[i];
    // A peak must exceed its left neighbour but may equal the right one, so a plateau such as 1,
    // 5, 5, 1 can count once, at its first hop.
    if (w < threshold || !(w > weighted_flux[i - 1]) || w < weighted_flux[i + 1]) continue;
    if (!events.empty() && i - events.back() < 2) continue;
    events.push_back(i);
  }
  return events;
}

codec::TransientProfile build_transient_profile(std::span<const double> weighted_flux,
                                                double analyzed_seconds, std::size_t segments) {
  std::vector<std::uint32_t> counts(segments, 0);
  const std::vector<std::size_t> events = transient_events(weighted_flux);
  const std::size_t length = weighted_flux.size();
  for (std::size_t i : events) {
    // Of 100 hops in 12 segments, hop 30 falls in segment 360 / 100 = 3.
    const std::size_t s = std::min(i * segments / length, segments - 1);
    ++counts[s];
  }
  const std::uint32_t largest = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());

  codec::TransientProfile profile;
  profile.totalEvents = musical_saturating_u32(static_cast<double>(events.size()));
  profile.eventsPerSecond = musical_round(profile.totalEvents / std::max(analyzed_seconds, 0.01), 100.0);
  profile.segments = build_transient_segments(counts, analyzed_seconds / static_cast<double>(segments),
                                              analyzed_seconds, largest);
  return profile;
}

double loop_boundary_discontinuity(std::span<const double> head, std::span<const double> tail) {
  if (head.size() < 2 || tail.size() < 2) return 0.0;
  const double f0 = head[0];
  const double f1 = head[1];
  const double l1 = tail[tail.size() - 1];
  const double l2 = tail[tail.size() - 2];
  // The predicted step is the mean of the tail's last step and the head's first. A tail of 0.1,
  // 0.2 before a head of 0.3, 0.4 continues the slope and gives about 0; a tail of 0.5, 0.5 before
  // 0, 0 gives 0.5.
  return std::abs((f0 - l1) - ((l1 - l2) + (f1 - f0)) / 2.0);
}

codec::LoopInspectionResult inspect_loop(std::span<const double> head, std::span<const double> tail,
                                         double duration_seconds, std::optional<double> bpm) {
  codec::LoopInspectionResult result;
  const double discontinuity = loop_boundary_discontinuity(head, tail);
  // The boundary fields are set before the early returns, so they are filled in whatever the
  // status.
  result.boundaryDiscontinuity = musical_round(discontinuity, 10000.0);
  result.boundaryThreshold = kLoopBoundaryThreshold;
  result.boundaryRisk = discontinuity >= kLoopBoundaryThreshold;

  if (duration_seconds < kLoopMinSeconds || duration_seconds > kLoopMaxSeconds) {
    result.status = codec::LoopInspectionStatus::NotApplicable;
    return result;
  }
  if (!bpm || !(*bpm > 0.0)) {
    result.status = codec::LoopInspectionStatus::TempoUnavailable;
    return result;
  }
  const double tempo = *bpm;
  // At 120 BPM, 8.01 s is 16.02 beats, rounded to 16; those last 8 s, so the drift is 10 ms. The
  // minimum of 1 measures a very short file against one whole beat.
  const std::uint32_t beats =
      std::max<std::uint32_t>(musical_saturating_u32(std::round(duration_seconds * tempo / 60.0)), 1);
  const double drift_ms = std::abs(duration_seconds - beats * 60.0 / tempo) * 1000.0;
  // The tolerance is 4 % of a beat, 20 ms at 120 BPM; it stays at 25 ms below 96 BPM and at 8 ms
  // above 300.
  const double tolerance_ms = std::clamp(60000.0 / tempo * 0.04, 8.0, 25.0);
  result.status = drift_ms > tolerance_ms || result.boundaryRisk ? codec::LoopInspectionStatus::Attention
                                                                 : codec::LoopInspectionStatus::GoodCandidate;
  result.nearestBeats = beats;
  // A count such as 6 beats leaves nearestBars unset, since it makes no whole number of four-beat
  // bars.
  if (beats % 4 == 0) result.nearestBars = beats / 4;
  result.timingDriftMs = musical_round(drift_ms, 100.0);
  result.timingToleranceMs = musical_round(tolerance_ms, 100.0);
  return result;
}

}  // namespace sonvira::audio
