/*
 * Checks the energy, transient and loop parts of the musical analysis with small hand-built lists,
 * so that expected values can be worked out on paper. Energy and transient tests pass a list
 * together with the duration in seconds, and check how both are split into segments and scaled.
 * Loop tests compare the first samples of a signal with its last ones, then combine that join with
 * duration and tempo into a status. The tests share no state and can run in any order.
 */
#include "audio/musical/profiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace sonvira::audio {
namespace {

using codec::LoopInspectionStatus;

TEST(MusicalEnergyProfile, NullCases) {
  EXPECT_FALSE(build_energy_profile({}, 10.0));
  EXPECT_FALSE(build_energy_profile(std::vector<double>(10, 0.25), 0.0));
  EXPECT_FALSE(build_energy_profile(std::vector<double>(10, 0.0), 10.0));
  // Energies are mean squares, so the level is 10 * log10(energy) and 1e-8 is exactly -80 dB. The
  // limit is inclusive: 1e-8 itself still yields a profile.
  EXPECT_FALSE(build_energy_profile(std::vector<double>(10, 0.99e-8), 10.0));  // below -80 dB
  EXPECT_TRUE(build_energy_profile(std::vector<double>(10, 1e-8), 10.0));
}

// With a range of 0 dB there is nothing to divide by, so relativeEnergy takes the fixed value
// 0.65. The level is 10 * log10(0.25) = -6.0206, rounded to two decimals.
TEST(MusicalEnergyProfile, ConstantSignalIsFlat) {
  const auto profile = build_energy_profile(std::vector<double>(1000, 0.25), 60.0);
  ASSERT_TRUE(profile);
  ASSERT_EQ(profile->segments.size(), 12u);
  EXPECT_EQ(profile->dynamicRangeDb, 0.0);
  EXPECT_EQ(profile->peakSegmentIndex, 11u);  // the last of equal levels
  for (std::size_t s = 0; s < 12; ++s) {
    // 1000 hops do not divide evenly by 12, yet the bounds are exact multiples of 60 / 12 = 5 s:
    // times follow from the duration, not from whole hops.
    EXPECT_DOUBLE_EQ(profile->segments[s].startSeconds, 5.0 * s);
    EXPECT_DOUBLE_EQ(profile->segments[s].endSeconds, 5.0 * (s + 1));
    EXPECT_DOUBLE_EQ(profile->segments[s].rmsDbfs, -6.02);
    EXPECT_DOUBLE_EQ(profile->segments[s].relativeEnergy, 0.65);
  }
}

TEST(MusicalEnergyProfile, SegmentsOfHopsAndLevels) {
  // Five hops: five one-hop segments; the quietest clamps at -72 dB.
  const std::vector<double> energies = {1e-9, 0.01, 1.0, 0.1, 0.0};
  const auto profile = build_energy_profile(energies, 0.5);
  ASSERT_TRUE(profile);
  ASSERT_EQ(profile->segments.size(), 5u);
  EXPECT_DOUBLE_EQ(profile->segments[0].rmsDbfs, -72.0);
  EXPECT_DOUBLE_EQ(profile->segments[1].rmsDbfs, -20.0);
  EXPECT_DOUBLE_EQ(profile->segments[4].rmsDbfs, -72.0);
  // The range is taken after clamping: 0 dB - (-72 dB) = 72, although 1e-9 alone would be -90 dB.
  EXPECT_DOUBLE_EQ(profile->dynamicRangeDb, 72.0);
  EXPECT_EQ(profile->peakSegmentIndex, 2u);
  EXPECT_DOUBLE_EQ(profile->segments[2].relativeEnergy, 1.0);
  EXPECT_DOUBLE_EQ(profile->segments[3].relativeEnergy, 0.86);  // (-10 + 72) / 72
  EXPECT_DOUBLE_EQ(profile->segments[1].startSeconds, 0.1);
  EXPECT_DOUBLE_EQ(profile->segments[4].endSeconds, 0.5);
  // The count is the number of hops, capped at 12, so a short signal gets no empty segments.
  EXPECT_EQ(profile_segment_count(1000), 12u);
  EXPECT_EQ(profile_segment_count(3), 3u);
}

TEST(MusicalTransientProfile, EventsArePeaksAboveTheThreshold) {
  // Equal peaks at neighbouring hops: only the first counts; two hops apart: both count.
  std::vector<double> w(20, 0.0);
  // For a plateau to count once, a peak must exceed the value before it but may equal the one
  // after it: 5 passes, 6 does not.
  w[5] = w[6] = 1.0;
  w[12] = 1.0;
  w[14] = 1.0;
  EXPECT_EQ(transient_events(w), (std::vector<std::size_t>{5, 12, 14}));
  // The ends are never events; fewer than three values give none.
  std::vector<double> edges(10, 0.0);
  edges[0] = edges[9] = 1.0;
  EXPECT_TRUE(transient_events(edges).empty());
  EXPECT_TRUE(transient_events(std::vector<double>{0.0, 1.0}).empty());
  // A flat list has nothing above its threshold of 1.5 times the mean.
  EXPECT_TRUE(transient_events(std::vector<double>(10, 1.0)).empty());
}

// 120 values in 4 segments make 30 each: events at 5, 15, 25, then 35, 45, 55, then none, then
// 100. Density is relative to the busiest segment, so the last one has 1 / 3, rounded to 0.33.
TEST(MusicalTransientProfile, SegmentsAndRates) {
  std::vector<double> w(120, 0.0);
  for (std::size_t i = 5; i < 60; i += 10) w[i] = 1.0;  // 6 events in the first half
  w[100] = 1.0;
  const auto profile = build_transient_profile(w, 10.0, 4);
  EXPECT_EQ(profile.totalEvents, 7u);
  EXPECT_DOUBLE_EQ(profile.eventsPerSecond, 0.7);
  ASSERT_EQ(profile.segments.size(), 4u);
  EXPECT_EQ(profile.segments[0].eventCount, 3u);
  EXPECT_EQ(profile.segments[1].eventCount, 3u);
  EXPECT_EQ(profile.segments[2].eventCount, 0u);
  EXPECT_EQ(profile.segments[3].eventCount, 1u);
  EXPECT_DOUBLE_EQ(profile.segments[3].relativeDensity, 0.33);
  EXPECT_DOUBLE_EQ(profile.segments[3].endSeconds, 10.0);

  // Two values cannot hold a peak. With no events the busiest count is 0, and the densities must
  // come out as 0 instead of 0 / 0.
  const auto empty = build_transient_profile(std::vector<double>{1.0, 2.0}, 0.005, 2);
  EXPECT_EQ(empty.totalEvents, 0u);
  EXPECT_EQ(empty.eventsPerSecond, 0.0);
  for (const auto& segment : empty.segments) EXPECT_EQ(segment.relativeDensity, 0.0);
}

TEST(MusicalLoop, TailRingKeepsTheLast256InOrder) {
  LoopTailRing ring;
  for (int i = 0; i < 300; ++i) ring.push(i);
  const auto tail = loop_tail_samples(ring);
  ASSERT_EQ(tail.size(), 256u);
  // 300 pushes into 256 places drop the oldest 44 values (0 to 43), so the unrolled tail runs from
  // 44 to 299.
  EXPECT_EQ(tail.front(), 44.0);
  EXPECT_EQ(tail.back(), 299.0);
  LoopTailRing short_ring;
  short_ring.push(1.0);
  short_ring.push(2.0);
  // A ring that is not yet full returns just what was pushed, without padding.
  EXPECT_EQ(loop_tail_samples(short_ring), (std::vector<double>{1.0, 2.0}));
}

TEST(MusicalLoop, BoundaryDiscontinuity) {
  const std::vector<double> flat_zero = {0.0, 0.0};
  const std::vector<double> flat_half = {0.5, 0.5};
  // The head comes first and the tail second. Both are level here, so the whole step of 0.5
  // counts.
  EXPECT_DOUBLE_EQ(loop_boundary_discontinuity(flat_zero, flat_half), 0.5);
  // A ramp that carries on across the join predicts the jump.
  EXPECT_NEAR(loop_boundary_discontinuity(std::vector<double>{0.0, 0.1}, std::vector<double>{-0.2, -0.1}),
              0.0, 1e-12);
  // One sample on either side gives no slope to predict from, so the result is 0 however large the
  // step is.
  EXPECT_EQ(loop_boundary_discontinuity(std::vector<double>{0.3}, flat_half), 0.0);
  EXPECT_EQ(loop_boundary_discontinuity(flat_zero, std::vector<double>{0.9}), 0.0);
}

// Beats are the duration over the beat length, rounded, but at least 1; bars are set only when the
// beats divide by 4. The expected tolerances fit 4 % of a beat, capped at 25 ms: 500 ms gives 20,
// 250 ms gives 10, 1500 ms would give 60. At 8.03 s and 120 BPM, 16 beats last 8.0 s, so the drift
// of 30 ms exceeds 20 and the status is Attention.
TEST(MusicalLoop, StatusByDurationTempoAndBoundary) {
  const std::vector<double> smooth = {0.0, 0.0};
  const std::vector<double> jump = {0.5, 0.5};
  struct Case {
    const char* name;
    double seconds;
    std::optional<double> bpm;
    const std::vector<double>* tail;
    LoopInspectionStatus status;
    std::optional<std::uint32_t> beats;
    std::optional<std::uint32_t> bars;
    std::optional<double> drift;
    std::optional<double> tolerance;
  };
  // The order of checks matters: an unsuitable duration wins over a missing tempo (the 120 s row),
  // and a missing tempo wins over a jump at the join (the 10 s row).
  const Case cases[] = {
      {"8.0 s at 120", 8.0, 120.0, &smooth, LoopInspectionStatus::GoodCandidate, 16, 4, 0.0, 20.0},
      {"8.03 s at 120", 8.03, 120.0, &smooth, LoopInspectionStatus::Attention, 16, 4, 30.0, 20.0},
      {"jump at the join", 8.0, 120.0, &jump, LoopInspectionStatus::Attention, 16, 4, 0.0, 20.0},
      {"no whole bars", 3.0, 120.0, &smooth, LoopInspectionStatus::GoodCandidate, 6, std::nullopt, 0.0, 20.0},
      {"40 BPM tolerance clamps to 25", 6.0, 40.0, &smooth, LoopInspectionStatus::GoodCandidate, 4, 1, 0.0,
       25.0},
      {"240 BPM tolerance is 10", 2.0, 240.0, &smooth, LoopInspectionStatus::GoodCandidate, 8, 2, 0.0, 10.0},
      {"shorter than a beat rounds up", 0.3, 60.0, &smooth, LoopInspectionStatus::Attention, 1, std::nullopt,
       700.0, 25.0},
      {"no tempo", 10.0, std::nullopt, &jump, LoopInspectionStatus::TempoUnavailable, {}, {}, {}, {}},
      {"61 s", 61.0, 120.0, &smooth, LoopInspectionStatus::NotApplicable, {}, {}, {}, {}},
      {"0.2 s", 0.2, 120.0, &smooth, LoopInspectionStatus::NotApplicable, {}, {}, {}, {}},
      {"2 minutes of silence",
       120.0,
       std::nullopt,
       &smooth,
       LoopInspectionStatus::NotApplicable,
       {},
       {},
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto loop = inspect_loop(smooth, *c.tail, c.seconds, c.bpm);
    EXPECT_EQ(loop.status, c.status);
    EXPECT_EQ(loop.nearestBeats, c.beats);
    EXPECT_EQ(loop.nearestBars, c.bars);
    EXPECT_EQ(loop.timingDriftMs.has_value(), c.drift.has_value());
    // The presence check above does not stop the test, so both optionals are tested again before
    // they are dereferenced.
    if (c.drift && loop.timingDriftMs) {
      EXPECT_NEAR(*loop.timingDriftMs, *c.drift, 1e-9);
    }
    EXPECT_EQ(loop.timingToleranceMs, c.tolerance);
    // The boundary fields are filled in whatever the status, even without a tempo or with an
    // unsuitable duration. The jump of 0.5 lies above the threshold of 0.08, the smooth join of 0
    // below it.
    EXPECT_EQ(loop.boundaryThreshold, 0.08);
    EXPECT_EQ(loop.boundaryRisk, c.tail == &jump);
    EXPECT_EQ(loop.boundaryDiscontinuity, c.tail == &jump ? 0.5 : 0.0);
  }
}

}  // namespace
}  // namespace sonvira::audio
