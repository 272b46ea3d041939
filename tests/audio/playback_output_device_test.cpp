// The player on a real output device: the null sink of scripts/with-audio-sink.sh, which sets
// SONVIRA_AUDIO_SINK=1. Outside that script these tests skip; the ctest entry "audio_output_null_sink" runs
// them under it.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/playback/engine.h"
#include "playback_test_support.h"
#include "support/child_process.h"

namespace sonvira::audio {
namespace {

using Id = PlaybackSlotId;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

bool inside_audio_sink() {
  const char* flag = std::getenv("SONVIRA_AUDIO_SINK");
  return flag != nullptr && std::string(flag) == "1";
}

#define REQUIRE_AUDIO_SINK() \
  if (!inside_audio_sink()) GTEST_SKIP() << "runs under scripts/with-audio-sink.sh"

MeasuredSlotAudio sine(double seconds, std::uint32_t rate = 48000) {
  const auto frames = static_cast<std::size_t>(seconds * rate);
  std::vector<float> samples;
  samples.reserve(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const auto v =
        static_cast<float>(0.25 * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / rate));
    samples.push_back(v);
    samples.push_back(v);
  }
  return slot_audio(std::move(samples), rate, 2, -15.0);
}

double position(PlaybackEngine& engine) {
  return engine.state()->slots.a.positionSeconds;
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Waits until the state satisfies `done` or the time runs out. The default limit stands far above what any
// wait here takes on an idle machine (well under a second), so that only a device that stopped misses it.
template <typename Done>
PlaybackState wait_for(PlaybackEngine& engine, Done done, std::chrono::milliseconds limit = 10000ms) {
  const Clock::time_point start = Clock::now();
  PlaybackState state = *engine.state();
  while (!done(state) && Clock::now() - start < limit) {
    std::this_thread::sleep_for(20ms);
    state = *engine.state();
  }
  return state;
}

TEST(PlaybackOutputDevice, WithoutAServerPlayFailsAndALaterPlaySucceeds) {
  REQUIRE_AUDIO_SINK();
  PlaybackEngine engine;
  ::setenv("PULSE_SERVER", "unix:/nonexistent/sonvira-no-server", 1);
  const PlaybackResult refused = engine.play();
  ::unsetenv("PULSE_SERVER");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "No default output audio device is available.");
  EXPECT_EQ(engine.state()->lastError, std::nullopt);  // a play failure is the command's error only

  // The first successful play opens the stream and reads the device's format; the empty slot still reports
  // "empty".
  const PlaybackResult played = engine.play();
  ASSERT_TRUE(played.has_value()) << played.error();
  EXPECT_EQ(played->status, PlaybackStatus::Empty);
  EXPECT_EQ(PlaybackEngineTestAccess::output_channels(engine), 2u);
  EXPECT_EQ(PlaybackEngineTestAccess::output_sample_rate(engine), 44100u);  // the null sink's rate
}

TEST(PlaybackOutputDevice, PlayAdvancesInRealTimePauseHoldsStopReturnsToZero) {
  REQUIRE_AUDIO_SINK();
  PlaybackEngine engine;
  ASSERT_TRUE(engine.install_measured_slot_audio(Id::A, sine(10.0)).has_value());
  const PlaybackResult played = engine.play();
  ASSERT_TRUE(played.has_value()) << played.error();
  EXPECT_EQ(played->status, PlaybackStatus::Playing);

  // Past the stream's prefill the position moves on with the device (a 48 kHz slot on a 44.1 kHz device) and
  // never runs ahead of the wall clock by more than the device's buffer; a loaded machine may let the device
  // fall behind, so the second of playing may take longer. How far a device frame moves the slot is the
  // render test's.
  wait_for(engine, [](const PlaybackState& s) { return s.slots.a.positionSeconds > 0.3; });
  const double p1 = position(engine);
  const Clock::time_point t1 = Clock::now();
  const PlaybackState later = wait_for(
      engine, [&](const PlaybackState& s) { return s.slots.a.positionSeconds > p1 + 1.0; }, 20000ms);
  const double elapsed = seconds_since(t1);
  EXPECT_GT(later.slots.a.positionSeconds, p1 + 1.0);
  EXPECT_LE(later.slots.a.positionSeconds - p1, elapsed + 0.2);

  const PlaybackResult paused = engine.pause();
  EXPECT_EQ(paused->status, PlaybackStatus::Paused);
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(position(engine), paused->slots.a.positionSeconds);

  ASSERT_TRUE(engine.play().has_value());
  const PlaybackState resumed = wait_for(engine, [&](const PlaybackState& s) {
    return s.slots.a.positionSeconds > paused->slots.a.positionSeconds + 0.2;
  });
  EXPECT_EQ(resumed.status, PlaybackStatus::Playing);
  EXPECT_GT(resumed.slots.a.positionSeconds, paused->slots.a.positionSeconds + 0.2);

  const PlaybackResult stopped = engine.stop();
  EXPECT_EQ(stopped->status, PlaybackStatus::Stopped);
  EXPECT_EQ(stopped->slots.a.positionSeconds, 0.0);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(position(engine), 0.0);
}

TEST(PlaybackOutputDevice, PlaysToTheEndThenRestartsFromTheBeginning) {
  REQUIRE_AUDIO_SINK();
  PlaybackEngine engine;
  ASSERT_TRUE(engine.install_measured_slot_audio(Id::A, sine(0.5)).has_value());
  ASSERT_TRUE(engine.play().has_value());
  const PlaybackState ended =
      wait_for(engine, [](const PlaybackState& s) { return s.status == PlaybackStatus::Stopped; });
  EXPECT_EQ(ended.status, PlaybackStatus::Stopped);
  EXPECT_DOUBLE_EQ(ended.slots.a.positionSeconds, ended.slots.a.durationSeconds);

  const PlaybackResult again = engine.play();
  EXPECT_EQ(again->status, PlaybackStatus::Playing);
  EXPECT_LT(again->slots.a.positionSeconds, 0.1);
}

TEST(PlaybackOutputDevice, ABusyLockSilencesTheDeviceWithoutBlockingIt) {
  REQUIRE_AUDIO_SINK();
  PlaybackEngine engine;
  ASSERT_TRUE(engine.install_measured_slot_audio(Id::A, sine(10.0)).has_value());
  ASSERT_TRUE(engine.play().has_value());
  wait_for(engine, [](const PlaybackState& s) { return s.slots.a.positionSeconds > 0.3; });
  double before = 0;
  {
    // Held as a long command would hold it: the device gets silence, and the slot does not count those 600 ms
    // as played once the lock is free (the position is taken under the lock, so that only the moment between
    // the release and the reading below adds to it).
    auto held = PlaybackEngineTestAccess::hold_runtime(engine);
    before = (*held)->snapshot().slots.a.positionSeconds;
    std::this_thread::sleep_for(600ms);
  }
  EXPECT_LT(position(engine) - before, 0.3);
  const PlaybackState moving =
      wait_for(engine, [&](const PlaybackState& s) { return s.slots.a.positionSeconds > before + 0.3; });
  EXPECT_GT(moving.slots.a.positionSeconds, before + 0.3);  // and it plays on once the lock is free
}

// The sound server's command-line tool; answers its exit code.
int pactl(std::vector<std::string> args, test_support::Stream output) {
  test_support::ChildOptions options;
  options.args = std::move(args);
  options.input = test_support::Stream::inherit;
  options.output = output;
  return test_support::run_program("pactl", options).end.exit_code();
}

TEST(PlaybackOutputDevice, LosingTheDevicePausesAndTheNextPlayUsesTheNewDefault) {
  REQUIRE_AUDIO_SINK();
  PlaybackEngine engine;
  ASSERT_TRUE(engine.install_measured_slot_audio(Id::A, sine(10.0)).has_value());
  ASSERT_TRUE(engine.play().has_value());
  wait_for(engine, [](const PlaybackState& s) { return s.slots.a.positionSeconds > 0.2; });

  ASSERT_EQ(pactl({"unload-module", "module-null-sink"}, test_support::Stream::inherit), 0);
  const PlaybackState lost =
      wait_for(engine, [](const PlaybackState& s) { return s.status == PlaybackStatus::Paused; });
  ASSERT_EQ(pactl({"load-module", "module-null-sink"}, test_support::Stream::null), 0);
  EXPECT_EQ(lost.status, PlaybackStatus::Paused);
  ASSERT_TRUE(lost.lastError.has_value());
  EXPECT_EQ(lost.lastError->rfind("Output stream error: ", 0), 0u) << *lost.lastError;
  EXPECT_EQ(lost.slots.a.lastError, lost.lastError);

  // The broken stream is replaced by one on the sink that is the default now, and the slot plays on from
  // where it was paused.
  const PlaybackResult resumed = engine.play();
  ASSERT_TRUE(resumed.has_value()) << resumed.error();
  EXPECT_EQ(resumed->status, PlaybackStatus::Playing);
  EXPECT_EQ(resumed->lastError, std::nullopt);
  const double from = resumed->slots.a.positionSeconds;
  const PlaybackState moving =
      wait_for(engine, [&](const PlaybackState& s) { return s.slots.a.positionSeconds > from + 0.3; });
  EXPECT_GT(moving.slots.a.positionSeconds, from + 0.3);
}

}  // namespace
}  // namespace sonvira::audio
