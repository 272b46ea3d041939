/*
 * Checks the musical analysis of audio: tempo, key, energy and transient profiles, and how well a
 * file loops. Signals computed in the tests, such as drum patterns, chords, tones and constants,
 * go through inspect_mono or are fed by hand to a MusicalInspector. The inspector gathers features
 * from overlapping blocks as frames arrive, and finish_musical_inspector turns them into the
 * result. Features can also be read on their own, or joined from several inspectors by
 * combined_features, and then passed to finish_musical_features. The block, hop and decimation
 * sizes are checked first, because the feature counts in later tests rest on them.
 */
#include "audio/musical/inspector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "audio/musical_signals.h"

namespace sonvira::audio {
namespace {

using codec::KeyTonic;
using codec::LoopInspectionStatus;
using codec::MusicalMode;
using test::Chord;
using test::inspect_mono;

TEST(MusicalInspector, BlockAndHopBySampleRate) {
  struct Case {
    std::uint32_t rate;
    std::uint64_t n;
    std::uint64_t h;
  };
  // The hop is a 25th of a second (44100 / 25 = 1764) but at most half the block: 384000 / 25
  // would be 15360, and the 16384 block holds it to 8192. It is also at least 1, so that rates of
  // 0 and 12, where the division gives nothing usable, still move forward. The block doubles with
  // the rate, between 2048 and 16384.
  const Case cases[] = {{8000, 2048, 320},     {22050, 2048, 882},    {32000, 4096, 1280},
                        {44100, 4096, 1764},   {48000, 4096, 1920},   {88200, 8192, 3528},
                        {96000, 8192, 3840},   {176400, 16384, 7056}, {192000, 16384, 7680},
                        {384000, 16384, 8192}, {0, 2048, 1},          {12, 2048, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(musical_fft_length(c.rate), c.n);
    EXPECT_EQ(musical_hop_length(c.rate, c.n), c.h);
  }
}

TEST(MusicalInspector, TempoTrackRunsAt100HopsPerSecond) {
  struct Case {
    std::uint32_t rate;
    std::uint64_t decimation;
    std::uint64_t hop;
    std::uint64_t block;
  };
  // The hop is the decimated rate divided by 100, rounded to whole samples: 44100 / 4 = 11025
  // gives 110, and 96000 / 9 = 10666.7 gives 107. The 256-sample block spans more than two hops in
  // each case.
  const Case cases[] = {{8000, 1, 80, 256},   {22050, 2, 110, 256}, {44100, 4, 110, 256},
                        {48000, 4, 120, 256}, {96000, 9, 107, 256}, {192000, 17, 113, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(tempo_track_decimation(c.rate), c.decimation);
    EXPECT_EQ(tempo_track_hop_length(c.rate), c.hop);
    EXPECT_EQ(tempo_track_block_length(c.rate), c.block);
    const TempoFluxTrack track(c.rate, 0);
    // Whole-sample hops miss 100 per second slightly: 11025 / 110 is 100.23 and 10666.7 / 107 is
    // 99.69. Tempo arithmetic must therefore use hop_rate() and not a fixed 100.
    EXPECT_NEAR(track.hop_rate(), 100.0, 1.0);
  }
}

TEST(MusicalInspector, HopsAndEdgeSamples) {
  MusicalInspector inspector(44100, 2);
  // One full block and three further hops, 9388 frames, so exactly four blocks fit. Flux compares
  // a hop with the one before it, which leaves three values for four energies.
  const std::uint64_t frames = 4096 + 3 * 1764;
  for (std::uint64_t i = 0; i < frames; ++i) {
    const double v = static_cast<double>(i % 100) / 100.0;
    const double frame[] = {v, 3.0};  // the second channel clamps to 1
    inspector.accumulate(frame);
  }
  // Frames of the wrong length are not counted.
  const double mono[] = {0.5};
  // One sample and then none, where a frame of this inspector has two. Both calls must leave the
  // frame count and the features as they were.
  inspector.accumulate(mono);
  inspector.accumulate(std::span<const double>());
  EXPECT_EQ(inspector.frames_seen(), frames);
  const MusicalFeatures features = inspector.features();
  EXPECT_EQ(features.energies.size(), 4u);
  EXPECT_EQ(features.flux.size(), 3u);
  EXPECT_EQ(features.weightedFlux.size(), 3u);
  ASSERT_EQ(features.head.size(), 256u);
  // Head and tail hold the mean of the channels after clamping. The second channel's 3.0 counts as
  // 1, so frame 0 gives (0 + 1) / 2 = 0.5 and frame 1 gives (0.01 + 1) / 2 = 0.505.
  EXPECT_DOUBLE_EQ(features.head[0], 0.5);
  EXPECT_DOUBLE_EQ(features.head[1], 0.505);
  ASSERT_EQ(features.tail.size(), 256u);
  // The last frame has index 9387, so its first channel is 0.87 and the mean is 0.935. The two
  // rejected calls came later and must not have reached the tail.
  EXPECT_DOUBLE_EQ(features.tail.back(), (static_cast<double>((frames - 1) % 100) / 100.0 + 1.0) / 2.0);
}

// However the frames are split into feeds, the analysis is the same.
TEST(MusicalInspector, FeedSizesDoNotChangeTheResult) {
  const std::vector<double> mono = test::kick_and_hat(125.0, 6.0, 22050);
  std::vector<double> stereo;
  for (double s : mono) {
    stereo.push_back(s);
    // The channels differ in sign and level, so a feed that slipped by one sample would change the
    // mix, while the mean of the two, a quarter of the signal, does not cancel out.
    stereo.push_back(-0.5 * s);
  }
  MusicalInspector by_frame(22050, 2);
  for (std::size_t i = 0; i < stereo.size(); i += 2) {
    by_frame.accumulate(std::span<const double>(stereo).subspan(i, 2));
  }
  MusicalInspector by_feed(22050, 2);
  // Sizes are in frames and are doubled below to count samples, so each feed holds whole stereo
  // frames. They run from a single frame to more than one 2048-frame block, so block ends fall at
  // varied places within feeds.
  const std::size_t sizes[] = {1, 7, 15, 16, 100, 513, 1000, 4096};
  for (std::size_t i = 0, k = 0; i < stereo.size(); ++k) {
    const std::size_t count = std::min(2 * sizes[k % std::size(sizes)], stereo.size() - i);
    by_feed.accumulate_frames(std::span<const double>(stereo).subspan(i, count));
    i += count;
  }
  const auto a = finish_musical_inspector(std::move(by_frame));
  const auto b = finish_musical_inspector(std::move(by_feed));
  EXPECT_EQ(a, b);
  // Without a tempo, the equality above could hold between two results that are missing the same
  // fields.
  EXPECT_TRUE(a.bpm);
}

// An inspection shared out in parts (edges and tempo track apart, the main hops dealt to two or three
// shares) gathers exactly what one whole inspector does, past the 180 analysed seconds too: a share's first
// hop of each group takes its rise and flux from the hop before, computed by that share as well.
TEST(MusicalInspector, PartsTogetherGatherWhatOneInspectorDoes) {
  constexpr std::uint32_t kRate = 8000;
  std::vector<double> stereo;
  std::uint32_t noise = 11;
  // Three seconds more than are analysed, so each part has to stop at the same point as the whole
  // inspector.
  for (std::size_t f = 0; f < kRate * 183; ++f) {
    const double t = static_cast<double>(f) / kRate;
    const double beat = std::fmod(t, 0.47);
    const double swell = 0.3 + 0.25 * std::sin(t / 7.0);
    // A fixed seed and unsigned arithmetic, which wraps modulo 2^32, give the same noise on each
    // run. The top 24 bits are scaled below to a range of plus or minus 0.005.
    noise = noise * 1664525u + 1013904223u;
    const double v = swell * std::sin(2 * std::numbers::pi * (220.0 + 40.0 * std::floor(t / 9.0)) * t) +
                     0.5 * std::exp(-beat * 30.0) * std::sin(2 * std::numbers::pi * 70.0 * beat) +
                     0.01 * (static_cast<double>(noise >> 8) / 16777216.0 - 0.5);
    stereo.push_back(v);
    // The second channel drops out for one second, so the features also cover a stretch where only
    // one side sounds.
    stereo.push_back(t > 60.0 && t < 61.0 ? 0.0 : 0.8 * v);
  }
  const auto feed = [&](MusicalInspector& inspector) {
    const std::size_t sizes[] = {512, 1, 4096, 333, 512, 2000};
    for (std::size_t i = 0, k = 0; i < stereo.size(); ++k) {
      const std::size_t count = std::min(2 * sizes[k % std::size(sizes)], stereo.size() - i);
      inspector.accumulate_frames(std::span<const double>(stereo).subspan(i, count));
      i += count;
    }
  };
  MusicalInspector whole(kRate, 2);
  feed(whole);
  const MusicalFeatures expected = whole.features();
  // At 25 hops a second, 180 seconds give nearly 4500 energies. The bound makes sure that the
  // comparisons below run over a long series and not an almost empty one.
  ASSERT_GT(expected.energies.size(), 4000u);
  for (const std::uint32_t shares : {2u, 3u}) {
    SCOPED_TRACE(shares);
    std::vector<MusicalInspector> parts;
    // The first part takes the edges and the tempo track and no main hops. Each of the others
    // takes one share of the main hops, given by its index and the number of shares.
    parts.emplace_back(kRate, 2, MusicalInspectorPart{true, 0, 0});
    for (std::uint32_t share = 0; share < shares; ++share) {
      parts.emplace_back(kRate, 2, MusicalInspectorPart{false, share, shares});
    }
    // The pointers are collected only after the last emplace_back, since growing the vector can
    // move its elements and would leave earlier pointers dangling.
    std::vector<const MusicalInspector*> pointers;
    for (MusicalInspector& part : parts) {
      // Each part is fed the entire signal, not a slice of it. The part itself picks out the hops
      // that belong to its share.
      feed(part);
      pointers.push_back(&part);
    }
    // The order the parts are listed in does not matter.
    std::swap(pointers.front(), pointers.back());
    const MusicalFeatures got = MusicalInspector::combined_features(pointers);
    EXPECT_EQ(got.framesSeen, expected.framesSeen);
    EXPECT_EQ(got.energies, expected.energies);
    EXPECT_EQ(got.flux, expected.flux);
    EXPECT_EQ(got.weightedFlux, expected.weightedFlux);
    EXPECT_EQ(got.chromaSums, expected.chromaSums);
    EXPECT_EQ(got.chromaBlocks, expected.chromaBlocks);
    EXPECT_EQ(got.tempoFlux, expected.tempoFlux);
    EXPECT_EQ(got.tempoHopRate, expected.tempoHopRate);
    EXPECT_EQ(got.head, expected.head);
    EXPECT_EQ(got.tail, expected.tail);
    EXPECT_EQ(finish_musical_features(got), finish_musical_features(expected));
  }
}

TEST(MusicalInspector, ShortFileHasOnlyTheLoopFields) {
  const auto result = inspect_mono(std::vector<double>(4000, 0.3), 44100);
  // 4000 / 44100 is 0.0907 seconds, reported to two decimals. The signal is also shorter than the
  // 4096-sample block at this rate, so not one main hop is complete.
  EXPECT_DOUBLE_EQ(result.analyzedSeconds, 0.09);
  EXPECT_FALSE(result.bpm);
  EXPECT_FALSE(result.key);
  EXPECT_FALSE(result.energyProfile);
  EXPECT_FALSE(result.transientProfile);
  EXPECT_EQ(result.loopInspector.status, LoopInspectionStatus::NotApplicable);

  const auto empty = finish_musical_inspector(MusicalInspector(44100, 2));
  EXPECT_EQ(empty.analyzedSeconds, 0.0);
  EXPECT_EQ(empty.loopInspector.boundaryDiscontinuity, 0.0);
  EXPECT_EQ(empty.loopInspector.status, LoopInspectionStatus::NotApplicable);
}

TEST(MusicalInspector, SilenceAndConstantSignals) {
  const auto silence = inspect_mono(std::vector<double>(10 * 8000, 0.0), 8000);
  EXPECT_FALSE(silence.bpm);
  EXPECT_FALSE(silence.key);
  EXPECT_FALSE(silence.energyProfile);
  EXPECT_FALSE(silence.transientProfile);
  // Ten seconds are enough for the loop check to apply, so what is missing is the tempo. The
  // 0.09-second signal above gets NotApplicable instead.
  EXPECT_EQ(silence.loopInspector.status, LoopInspectionStatus::TempoUnavailable);

  // A DC offset and a near-silent one carry only rounding noise in their spectra: no key, no tempo.
  for (double level : {0.5, 0.01, 1e-6}) {
    SCOPED_TRACE(level);
    const auto constant = inspect_mono(std::vector<double>(10 * 44100, level), 44100);
    EXPECT_FALSE(constant.key);
    EXPECT_FALSE(constant.bpm);
  }
  const auto half = inspect_mono(std::vector<double>(10 * 8000, 0.5), 8000);
  ASSERT_TRUE(half.energyProfile);
  ASSERT_TRUE(half.transientProfile);
  EXPECT_EQ(half.energyProfile->segments.size(), 12u);
  EXPECT_EQ(half.energyProfile->dynamicRangeDb, 0.0);
  // All twelve segments are equally loud, and the tie goes to the last one. The level is 20
  // log10(0.5) = -6.02 dB.
  EXPECT_EQ(half.energyProfile->peakSegmentIndex, 11u);
  EXPECT_EQ(half.energyProfile->segments[3].rmsDbfs, -6.02);
  EXPECT_EQ(half.energyProfile->segments[3].relativeEnergy, 0.65);
  EXPECT_EQ(half.transientProfile->totalEvents, 0u);
}

TEST(MusicalInspector, TempoNeedsMoreThanFourSeconds) {
  // The limit itself is excluded: exactly 4.0 seconds give no tempo, and 4.2 seconds of the same
  // pattern do.
  EXPECT_FALSE(inspect_mono(test::kick_and_hat(120.0, 4.0, 44100), 44100).bpm);
  const auto longer = inspect_mono(test::kick_and_hat(120.0, 4.2, 44100), 44100);
  ASSERT_TRUE(longer.bpm);
  EXPECT_NEAR(longer.bpm->value, 120.0, 0.11);
  // A four-second two-bar loop cannot report a tempo.
  EXPECT_EQ(inspect_mono(test::kick_and_hat(120.0, 4.0, 44100), 44100).loopInspector.status,
            LoopInspectionStatus::TempoUnavailable);
}

// Clean kick-and-hat patterns give their tempo, or its half with the tempo itself among the alternatives.
TEST(MusicalInspector, TempoOfKickAndHatPatterns) {
  struct Case {
    double bpm;
    double value;
    std::vector<double> alternatives;
  };
  // Alternatives are the half and the double of the reported tempo, in rising order, as far as
  // they lie in the accepted range. For 120 both 60 and 240 are listed, but for 70 the half, 35,
  // is left out, and for 128 the double, 256. The 174 pattern reads as 87, with 174 as an
  // alternative.
  const Case cases[] = {
      {70.0, 70.0, {140.0}},         {90.0, 90.0, {45.0, 180.0}},  {100.0, 100.0, {50.0, 200.0}},
      {120.0, 120.0, {60.0, 240.0}}, {128.0, 128.0, {64.0}},       {140.0, 140.0, {70.0}},
      {150.0, 150.0, {75.0}},        {174.0, 87.0, {43.5, 174.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bpm);
    const auto result = inspect_mono(test::kick_and_hat(c.bpm, 12.0, 44100), 44100);
    ASSERT_TRUE(result.bpm);
    EXPECT_NEAR(result.bpm->value, c.value, 0.11);
    EXPECT_GE(result.bpm->confidence, 0.5);
    ASSERT_EQ(result.bpm->alternatives.size(), c.alternatives.size());
    for (std::size_t i = 0; i < c.alternatives.size(); ++i) {
      EXPECT_NEAR(result.bpm->alternatives[i], c.alternatives[i], 0.11);
    }
  }
}

TEST(MusicalInspector, TempoSweepHasNoThirdErrors) {
  for (double bpm = 60.0; bpm <= 200.0; bpm += 3.7) {
    SCOPED_TRACE(bpm);
    const auto result = inspect_mono(test::kick_and_hat(bpm, 10.0, 44100), 44100, 1);
    ASSERT_TRUE(result.bpm);
    const double value = result.bpm->value;
    // Half or double the true tempo is accepted. A ratio of two to three is not: 120 read as 80 or
    // 180 fails here.
    const bool octave = std::abs(value - bpm) <= 0.2 || std::abs(value - bpm / 2.0) <= 0.2 ||
                        std::abs(value - bpm * 2.0) <= 0.2;
    EXPECT_TRUE(octave) << value;
    bool other_listed = std::abs(value - bpm) <= 0.2;
    // The true tempo has to appear somewhere, as the value or as an alternative. The tolerance is
    // wider than for the value because doubling a tempo doubles its error: 0.1 off at half tempo
    // becomes 0.2.
    for (double alternative : result.bpm->alternatives) other_listed |= std::abs(alternative - bpm) <= 0.3;
    EXPECT_TRUE(other_listed);
  }
}

TEST(MusicalInspector, TempoAtOtherSampleRates) {
  // These rates have different decimations, and 96000 runs at 99.69 hops per second. Taking that
  // for 100 would read 128 BPM as 128.4, outside the tolerance below.
  for (std::uint32_t rate : {22050u, 48000u, 96000u}) {
    SCOPED_TRACE(rate);
    const auto result = inspect_mono(test::kick_and_hat(128.0, 10.0, rate), rate, 1);
    ASSERT_TRUE(result.bpm);
    EXPECT_NEAR(result.bpm->value, 128.0, 0.11);
  }
}

TEST(MusicalInspector, KeyOfChordProgressions) {
  struct Case {
    const char* name;
    std::vector<Chord> chords;
    KeyTonic tonic;
    MusicalMode mode;
  };
  // Chords are lists of MIDI note numbers, whose remainder by 12 is the pitch class: 60, 64 and 67
  // give 0, 4 and 7, which is C, E and G. E-flat minor is expected as DSharp because both names
  // share pitch class 3 (51 = 4 * 12 + 3).
  const Case cases[] = {
      // I - IV - V - I with the root in the bass.
      {"C major",
       {{{48, 60, 64, 67}}, {{53, 65, 69, 72}}, {{55, 67, 71, 74}}, {{48, 60, 64, 67}}},
       KeyTonic::C,
       MusicalMode::Major},
      // i - iv - V - i, the dominant with its raised leading note.
      {"A minor",
       {{{45, 57, 60, 64}}, {{50, 62, 65, 69}}, {{52, 64, 68, 71}}, {{45, 57, 60, 64}}},
       KeyTonic::A,
       MusicalMode::Minor},
      {"F# major",
       {{{54, 66, 70, 73}}, {{59, 71, 75, 78}}, {{61, 73, 77, 80}}, {{54, 66, 70, 73}}},
       KeyTonic::FSharp,
       MusicalMode::Major},
      {"E-flat minor",
       {{{51, 63, 66, 70}}, {{56, 68, 71, 75}}, {{58, 70, 74, 77}}, {{51, 63, 66, 70}}},
       KeyTonic::DSharp,
       MusicalMode::Minor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = inspect_mono(test::chord_progression(c.chords, 2.0, 44100), 44100);
    ASSERT_TRUE(result.key);
    EXPECT_EQ(result.key->tonic, c.tonic);
    EXPECT_EQ(result.key->mode, c.mode);
    EXPECT_GE(result.key->confidence, 0.3);
    ASSERT_TRUE(result.key->alternative);
  }
}

// Drums over chords: the tempo from the drums and the key from the chords, and a four-bar drum loop cut on
// the beat is a good loop at its measured tempo.
TEST(MusicalInspector, DrumsOverChordsAndWholeLoops) {
  const std::vector<Chord> a_minor = {
      {{45, 57, 60, 64}}, {{50, 62, 65, 69}}, {{52, 64, 68, 71}}, {{45, 57, 60, 64}}};
  const std::vector<double> chords = test::chord_progression(a_minor, 4.0, 44100);
  for (double bpm : {96.0, 128.0}) {
    SCOPED_TRACE(bpm);
    std::vector<double> mix = test::kick_and_hat(bpm, 16.0, 44100);
    // The loop runs over the length of the drums and indexes the chords with the same i, so the
    // progression must have at least as many samples as the mix.
    for (std::size_t i = 0; i < mix.size(); ++i) mix[i] += 1.5 * chords[i];
    const auto result = inspect_mono(mix, 44100, 1);
    ASSERT_TRUE(result.bpm);
    EXPECT_NEAR(result.bpm->value, bpm, 0.11);
    ASSERT_TRUE(result.key);
    EXPECT_EQ(result.key->tonic, KeyTonic::A);
    EXPECT_EQ(result.key->mode, MusicalMode::Minor);
  }
  for (double bpm : {100.0, 120.0, 128.0}) {
    SCOPED_TRACE(bpm);
    // Sixteen beats last 16 * 60 / bpm seconds, 8 seconds at 120 BPM, and make four bars of four.
    // All three lengths are above the four seconds that a tempo needs.
    const auto loop = inspect_mono(test::kick_and_hat(bpm, 16 * 60.0 / bpm, 44100), 44100).loopInspector;
    EXPECT_EQ(loop.status, LoopInspectionStatus::GoodCandidate);
    EXPECT_EQ(loop.nearestBeats, 16u);
    EXPECT_EQ(loop.nearestBars, 4u);
    EXPECT_FALSE(loop.boundaryRisk);
  }
}

TEST(MusicalInspector, NotANumberReadsAsSilence) {
  std::vector<double> drums = test::kick_and_hat(120.0, 8.0, 44100);
  // One NaN in a sum makes the whole sum NaN. A step of 997 puts at least four into each
  // 4096-sample block, and index 0 puts one on the loop boundary, which the last check covers.
  for (std::size_t i = 0; i < drums.size(); i += 997) drums[i] = std::nan("");
  const auto result = inspect_mono(drums, 44100);
  ASSERT_TRUE(result.energyProfile);
  for (const auto& segment : result.energyProfile->segments) EXPECT_TRUE(std::isfinite(segment.rmsDbfs));
  ASSERT_TRUE(result.bpm);
  EXPECT_NEAR(result.bpm->value, 120.0, 0.11);
  EXPECT_TRUE(std::isfinite(result.loopInspector.boundaryDiscontinuity));
}

TEST(MusicalInspector, OnlyTheFirst180SecondsAreAnalysed) {
  std::vector<double> tone(200 * 8000);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3 * std::sin(2.0 * M_PI * 440.0 * i / 8000.0);
  const auto result = inspect_mono(tone, 8000, 1);
  EXPECT_DOUBLE_EQ(result.analyzedSeconds, 180.0);
  ASSERT_TRUE(result.energyProfile);
  // Twelve segments over 180 seconds are 15 seconds each. Had all 200 seconds been divided, the
  // second segment would start at 16.67.
  EXPECT_DOUBLE_EQ(result.energyProfile->segments[1].startSeconds, 15.0);
  EXPECT_DOUBLE_EQ(result.energyProfile->segments.back().endSeconds, 180.0);
  EXPECT_EQ(result.loopInspector.status, LoopInspectionStatus::NotApplicable);
}

TEST(MusicalInspector, LoopBoundaryUsesTheTrueEnds) {
  // 8 s of a steady tone that ends on a jump back to its start.
  std::vector<double> tone(8 * 8000, 0.0);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.2 * std::sin(2.0 * M_PI * 110.0 * i / 8000.0);
  // 110 Hz for 8 seconds is 880 whole cycles, so the unaltered tone would run smoothly into its
  // own start. Only these two samples cause the jump, from 0.5 back to the 0 of the first sample.
  tone[tone.size() - 2] = 0.5;
  tone[tone.size() - 1] = 0.5;
  const auto result = inspect_mono(tone, 8000);
  EXPECT_TRUE(result.loopInspector.boundaryRisk);
  EXPECT_GE(result.loopInspector.boundaryDiscontinuity, 0.08);
}

}  // namespace
}  // namespace sonvira::audio
