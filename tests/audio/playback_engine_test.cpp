/*
 * Checks the lock that guards shared playback data, then the engine built on top of it, without
 * opening an output device. Each engine test builds its own PlaybackEngine, sends it commands and
 * reads the PlaybackResult that comes back, which holds either a full state snapshot or an error
 * text. Commands act on state kept inside the engine, so within a test their order matters. The
 * metering test computes its expected values by feeding the same samples straight to
 * MetricsAccumulator. PlaybackEngineTestAccess reaches what the public commands do not show, such
 * as the output format and the poisoning of a lock.
 */
#include "audio/playback/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <thread>

#include "audio/meter/metrics.h"
#include "playback_test_support.h"

namespace sonvira::audio {
namespace {

using Id = PlaybackSlotId;

// What counts is how the guard goes out of scope: at the end of a block the lock stays usable,
// during exception unwinding it becomes poisoned. Catching the exception does not undo that, so
// both ways of locking fail afterwards.
TEST(PoisonableLock, AFailureInsideTheLockPoisonsItForGood) {
  PoisonableLock<int> lock(5);
  {
    auto guard = lock.lock();
    ASSERT_TRUE(guard.has_value());
    **guard = 6;
  }
  EXPECT_EQ(**lock.lock(), 6);  // leaving normally leaves it usable
  try {
    auto guard = lock.lock();
    throw std::runtime_error("half-done change");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(lock.lock().error(), LockFailure::Poisoned);
  EXPECT_EQ(lock.try_lock().error(), LockFailure::Poisoned);
}

TEST(PoisonableLock, TryLockNeverWaits) {
  PoisonableLock<int> lock(0);
  auto held = lock.lock();
  // Starts at a value the test does not expect, so Busy can only come from the call in the thread.
  LockFailure seen = LockFailure::Poisoned;
  // The join completes the write to `seen` before it is read here, and `held` stays alive
  // throughout, so the second thread meets a taken lock.
  std::thread([&] { seen = lock.try_lock().error(); }).join();
  EXPECT_EQ(seen, LockFailure::Busy);
}

TEST(PlaybackEngine, StartsEmptyWithoutTouchingADevice) {
  PlaybackEngine engine;
  const PlaybackResult state = engine.state();
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(*state, PlaybackRuntime{}.snapshot());
  // With no device opened yet, the output format is the default of 2 channels at 48000 Hz.
  EXPECT_EQ(PlaybackEngineTestAccess::output_channels(engine), 2u);
  EXPECT_EQ(PlaybackEngineTestAccess::output_sample_rate(engine), 48000u);
}

TEST(PlaybackEngine, EveryCommandAnswersWithTheWholeState) {
  PlaybackEngine engine;
  ASSERT_TRUE(engine.install_measured_slot_audio(Id::A, constant_audio(2.0, 48000, 2, -9.0)).has_value());
  ASSERT_TRUE(engine.install_measured_slot_audio(Id::B, constant_audio(3.0, 48000, 2, -14.0)).has_value());
  const PlaybackResult matched = engine.set_loudness_match_enabled(true);
  ASSERT_TRUE(matched.has_value());
  EXPECT_TRUE(matched->loudnessMatchAvailable);
  // The quieter slot is the target: A at -9 comes down to B's -14, a gain of -14 - (-9) = -5 dB,
  // and B stays at 0. As a factor that is 10^(-5/20) = 0.5623.
  EXPECT_DOUBLE_EQ(matched->slots.a.loudnessMatchGainDb, -5.0);
  EXPECT_DOUBLE_EQ(matched->slots.b.loudnessMatchGainDb, 0.0);
  EXPECT_NEAR(matched->slots.a.effectiveGain, 0.5623f, 1e-4f);

  // From here each command works on the state the previous one left. Volumes are clamped to 0
  // through 1.5 instead of being refused, so 2.0 becomes 1.5 and -1.0 becomes 0.
  EXPECT_EQ(engine.set_slot_volume(Id::B, 2.0f)->slots.b.volume, 1.5f);
  const PlaybackResult muted = engine.set_volume(-1.0f);
  EXPECT_EQ(muted->slots.a.volume, 0.0f);
  EXPECT_EQ(muted->slots.a.effectiveGain, 0.0f);
  // Seeking is clamped to the slot's length: -5 lands on 0 and 60 on the 2 seconds that A holds.
  EXPECT_DOUBLE_EQ(engine.seek(-5.0)->slots.a.positionSeconds, 0.0);
  EXPECT_DOUBLE_EQ(engine.seek(60.0)->slots.a.positionSeconds, 2.0);
  EXPECT_DOUBLE_EQ(engine.stop()->slots.a.positionSeconds, 0.0);
  // Pausing a stopped player leaves it stopped; it does not become Paused.
  EXPECT_EQ(engine.pause()->status, PlaybackStatus::Stopped);
  EXPECT_EQ(engine.select_slot(Id::B)->activeSlot, Id::B);
  // B is the active slot here, so clearing it makes the overall status Empty although A still
  // holds audio. Matching needs a loudness from both slots and so becomes unavailable.
  EXPECT_EQ(engine.clear_slot(Id::B)->status, PlaybackStatus::Empty);
  EXPECT_FALSE(engine.state()->loudnessMatchAvailable);
}

// A failed load is still a successful command: the result has a value, and the failure is found in
// the slot's status, path and error text. A second failure on the same slot replaces the status of
// the first.
TEST(PlaybackEngine, FailedLoadsAnswerWithTheSlotShowingTheFailure) {
  PlaybackEngine engine;
  const PlaybackResult missing =
      engine.fail_slot_load(Id::B, "/music/gone.wav", AudioDecodeError::missing("/music/gone.wav"));
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->slots.b.status, PlaybackSlotStatus::Unavailable);
  EXPECT_EQ(missing->slots.b.loadedPath, "/music/gone.wav");
  EXPECT_EQ(missing->slots.b.lastError, "Audio file is unavailable or was moved: /music/gone.wav");
  const PlaybackResult unsupported =
      engine.fail_slot_load(Id::B, "/music/take.ogg", AudioDecodeError::unsupported_extension("ogg"));
  EXPECT_EQ(unsupported->slots.b.status, PlaybackSlotStatus::Unsupported);
}

TEST(PlaybackEngine, DecodedAudioIsMeasuredAndKeepsTheDecodersPath) {
  PlaybackEngine engine;
  // 96000 interleaved samples over 2 channels at 48000 Hz make the 1.0 second expected below.
  DecodedAudio decoded{"/music/take.wav", std::vector<float>(48000 * 2, 0.0f), 48000, 2};
  const PlaybackResult state = engine.install_slot_audio(Id::A, std::move(decoded));
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->status, PlaybackStatus::Stopped);
  EXPECT_EQ(state->slots.a.status, PlaybackSlotStatus::Ready);
  EXPECT_EQ(state->slots.a.loadedPath, "/music/take.wav");
  EXPECT_DOUBLE_EQ(state->slots.a.durationSeconds, 1.0);
  EXPECT_EQ(state->slots.a.sampleRate, 48000u);
  EXPECT_EQ(state->slots.a.channels, 2u);
  // Digital silence: the meter finds no loudness, a peak of 0 and levels of -120.
  EXPECT_EQ(state->slots.a.integratedLufs, std::nullopt);
  EXPECT_EQ(state->slots.a.samplePeak, 0.0);
  EXPECT_EQ(state->slots.a.rmsDbfs, -120.0);
  EXPECT_EQ(state->slots.a.truePeakDbtp, -120.0);
}

// Gives every channel the same 1 kHz value, so a stereo result is fully correlated. The default 10
// seconds make 480000 frames.
DecodedAudio sine(double amplitude, std::uint16_t channels, double seconds = 10.0) {
  DecodedAudio audio{"/music/sine.wav", {}, 48000, channels};
  for (std::size_t i = 0; i < static_cast<std::size_t>(seconds * 48000); ++i) {
    const auto v = static_cast<float>(
        amplitude * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 48000.0));
    for (std::uint16_t c = 0; c < channels; ++c) audio.samples.push_back(v);
  }
  return audio;
}

// What the level and loudness meter says of a whole file fed at once.
codec::AudioAnalysisResult metered(const DecodedAudio& audio) {
  MetricsAccumulator meter(audio.sample_rate, audio.channels);
  // Widening float to double is exact, so this copy adds no rounding to the reference values.
  const std::vector<double> samples(audio.samples.begin(), audio.samples.end());
  meter.accumulate_frames(samples);
  return std::move(meter).finish();
}

TEST(PlaybackEngine, SlotsAreMeasuredWithTheLoudnessMeter) {
  PlaybackEngine engine;
  const DecodedAudio tone = sine(0.5, 1);
  const codec::AudioAnalysisResult expected = metered(tone);
  const PlaybackResult mono = engine.install_slot_audio(Id::A, tone);
  ASSERT_TRUE(mono.has_value());
  const PlaybackSlotState a = mono->slots.a;
  // The values are compared exactly, not within a tolerance, because the engine must give what the
  // meter gives for the same samples.
  EXPECT_EQ(a.integratedLufs, expected.integratedLufs);
  EXPECT_EQ(a.loudnessRangeLu, expected.loudnessRangeLu);
  EXPECT_EQ(a.stereoCorrelation, expected.stereoCorrelation);
  EXPECT_EQ(a.samplePeak, expected.samplePeak);
  EXPECT_EQ(a.rmsDbfs, expected.rmsDbfs);
  EXPECT_EQ(a.truePeakDbtp, expected.truePeakDbtp);
  ASSERT_TRUE(a.integratedLufs.has_value());
  EXPECT_NEAR(*a.integratedLufs, -9.1, 0.3);  // a -6 dBFS tone at 1 kHz
  // A sine's RMS is its amplitude over the square root of 2: 0.5 gives 0.3536, or -9.03 dBFS.
  EXPECT_NEAR(*a.rmsDbfs, -9.03, 0.01);
  EXPECT_EQ(a.stereoCorrelation, std::nullopt);

  // B is the same tone 5 dB down in both channels: matching turns A down to it.
  const PlaybackResult both = engine.install_slot_audio(Id::B, sine(0.5 * std::pow(10.0, -5.0 / 20.0), 2));
  ASSERT_TRUE(both.has_value());
  EXPECT_EQ(both->slots.b.stereoCorrelation, 1.0);
  const PlaybackResult matched = engine.set_loudness_match_enabled(true);
  ASSERT_TRUE(matched->loudnessMatchAvailable);
  // With A near -9.1 LUFS, B lies near -9.1 - 5 + 3.01 = -11.1, so A is turned down by about 2 dB,
  // not 5.
  EXPECT_DOUBLE_EQ(matched->slots.a.loudnessMatchGainDb,
                   *matched->slots.b.integratedLufs - *a.integratedLufs);
  EXPECT_NEAR(matched->slots.a.loudnessMatchGainDb, -5.0 + 3.01, 0.05);  // B's two channels add 3 dB
  EXPECT_EQ(matched->slots.b.loudnessMatchGainDb, 0.0);
}

TEST(PlaybackEngine, PoisonedLocksAreReportedByName) {
  PlaybackEngine engine;
  PlaybackEngineTestAccess::poison_runtime(engine);
  // The list's commands run from left to right on one engine, so this also shows that a failed
  // command does not lift the poisoning.
  for (const PlaybackResult& result :
       {engine.state(), engine.clear_slot(Id::A), engine.select_slot(Id::B), engine.set_volume(0.5f),
        engine.set_slot_volume(Id::B, 0.5f), engine.set_loudness_match_enabled(true), engine.seek(1.0),
        engine.stop(), engine.pause(), engine.install_measured_slot_audio(Id::A, constant_audio(1.0)),
        engine.fail_slot_load(Id::A, "/x.wav", AudioDecodeError::empty_path())}) {
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Playback runtime lock is poisoned.");
  }

  // A fresh engine is needed because poisoning lasts. Here only the stream's lock is poisoned, and
  // play must name that one.
  PlaybackEngine other;
  PlaybackEngineTestAccess::poison_stream_holder(other);
  EXPECT_EQ(other.play().error(), "Playback stream lock is poisoned.");
  EXPECT_TRUE(other.state().has_value());  // the runtime is unaffected
}

}  // namespace
}  // namespace sonvira::audio
