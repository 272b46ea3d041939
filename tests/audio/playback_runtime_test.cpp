/*
 * Drives a PlaybackRuntime through its commands in memory and compares what it shows afterwards
 * with hand-written values. The tests build a runtime, put audio into slots A and B with install
 * or mark a load as failed with fail_load, issue commands, then read snapshot(). No file is
 * decoded and no device runs, so a position moves only when a command moves it and can be compared
 * with an exact number. Most commands act on the active slot, which is A until select changes it,
 * so the order of select, seek and play matters throughout. The last test leaves the runtime aside
 * and checks measure_slot_audio, which turns decoded samples into slot audio.
 */
#include "audio/playback/runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "playback_test_support.h"

namespace sonvira::audio {
namespace {

using Id = PlaybackSlotId;
using Status = PlaybackStatus;

// What the runtime shows after record_stream_error("device unplugged"): the argument is only the
// tail, and the runtime puts the "Output stream error: " part before it.
constexpr const char* kStreamError = "Output stream error: device unplugged";

TEST(PlaybackRuntimeSnapshot, FreshPlayerIsEmptyEverywhere) {
  const PlaybackState state = PlaybackRuntime{}.snapshot();
  EXPECT_EQ(state.status, Status::Empty);
  EXPECT_EQ(state.activeSlot, Id::A);
  EXPECT_FALSE(state.loudnessMatchEnabled);
  EXPECT_FALSE(state.loudnessMatchAvailable);
  EXPECT_EQ(state.lastError, std::nullopt);
  for (const auto& [slot, id] : {std::pair{state.slots.a, Id::A}, std::pair{state.slots.b, Id::B}}) {
    // A default state with only the id filled in, so the comparison covers the whole struct and
    // not just the fields named here.
    PlaybackSlotState expected;
    expected.slot = id;
    EXPECT_EQ(slot, expected);  // empty, volume 1, gain 1, 0 dB, zero times, every optional null
    // Comparing with a default-built struct would still pass if the defaults themselves changed;
    // these two lines pin the actual numbers.
    EXPECT_EQ(slot.volume, 1.0f);
    EXPECT_EQ(slot.effectiveGain, 1.0f);
  }
  // The output format that holds before set_output_format has been called.
  EXPECT_EQ(PlaybackRuntime{}.output_channels(), 2u);
  EXPECT_EQ(PlaybackRuntime{}.output_sample_rate(), 48000u);
}

TEST(PlaybackRuntimeSnapshot, ReadySlotShowsItsMeasurement) {
  PlaybackRuntime runtime;
  runtime.install(Id::B, constant_audio(2.0, 44100, 2, -11.5));
  // Has to come before seek, which moves the active slot: with A still active and empty, the seek
  // would do nothing and B would stay at 0.
  runtime.select(Id::B);
  runtime.seek(0.5);
  const PlaybackSlotState b = runtime.snapshot().slots.b;
  EXPECT_EQ(b.status, PlaybackSlotStatus::Ready);
  EXPECT_EQ(b.loadedPath, "/music/take.wav");
  EXPECT_DOUBLE_EQ(b.positionSeconds, 0.5);
  // constant_audio makes 2.0 * 44100 = 88200 frames, and 88200 / 44100 gives back exactly 2.0.
  EXPECT_DOUBLE_EQ(b.durationSeconds, 2.0);
  EXPECT_EQ(b.integratedLufs, -11.5);
  // The RMS, true peak and sample peak are constants planted by slot_audio, not levels of the 0.25
  // samples. The test shows that they reach the snapshot unchanged, so editing them in the helper
  // breaks it.
  EXPECT_EQ(b.rmsDbfs, -9.03);
  EXPECT_EQ(b.truePeakDbtp, -6.02);
  EXPECT_EQ(b.samplePeak, 0.5);
  // slot_audio leaves the loudness range unset, and the snapshot passes that on as null instead of
  // a number.
  EXPECT_EQ(b.loudnessRangeLu, std::nullopt);
  EXPECT_EQ(b.sampleRate, 44100u);
  EXPECT_EQ(b.channels, 2u);
  EXPECT_EQ(runtime.snapshot().status, Status::Stopped);
}

// One row of the state machine: a starting situation, one command, and what the player shows afterwards.
struct Row {
  const char* name;
  // Brings a new runtime into the starting situation; it may issue several commands, while
  // `command` holds the step under test.
  std::function<void(PlaybackRuntime&)> setup;
  std::function<void(PlaybackRuntime&)> command;
  // The status in the snapshot, which is Empty whenever the active slot holds no audio.
  Status reported;
  // The status the runtime keeps inside, read with stored_status(). It can differ from the
  // reported one: a stream error with no audio loaded stores Paused while the snapshot says Empty.
  Status stored;
  std::optional<std::string> last_error;
  // Has no default on purpose of the table's form: a row that leaves it out would silently expect
  // 0, so the rows spell it out, while B's position is given only where B was moved.
  double a_position_seconds;
  double b_position_seconds = 0.0;
};

// Leaves the runtime Stopped at 0 with four seconds in A; no select is needed because A is active
// from the start.
void a_ready(PlaybackRuntime& r) {
  r.install(Id::A, constant_audio(4.0));
}
void both_ready(PlaybackRuntime& r) {
  r.install(Id::A, constant_audio(4.0));
  r.install(Id::B, constant_audio(3.0));
}
// Nothing consumes audio here, so the position stays at exactly 1.0 after play, and rows that
// expect 1.0 show that their command did not move it.
void a_playing_at_1s(PlaybackRuntime& r) {
  a_ready(r);
  r.seek(1.0);
  r.play();
}
const AudioDecodeError kMissing = AudioDecodeError::missing("/gone.wav");
// Written out in full instead of being built with decode_error_message, so a change in the wording
// shows up as a failure.
const std::string kMissingText = "Audio file is unavailable or was moved: /gone.wav";

TEST(PlaybackRuntimeStateMachine, EveryCommandInEveryState) {
  // Setups with two steps join them with the comma operator, which runs them left to right. As an
  // example, "play at the end restarts from 0" seeks to 99.0, which is limited to the 4.0 s
  // duration; play then finds the slot at its end and starts again from 0.0.
  const Row rows[] = {
      {"play, empty active slot", [](PlaybackRuntime&) {}, [](PlaybackRuntime& r) { r.play(); },
       Status::Empty, Status::Stopped, std::nullopt, 0.0},
      {"play, empty active slot with a failed load shows that failure",
       [](PlaybackRuntime& r) { r.fail_load(Id::A, "/gone.wav", kMissing); },
       [](PlaybackRuntime& r) { r.play(); }, Status::Empty, Status::Stopped, kMissingText, 0.0},
      {"play from a seeked position", [](PlaybackRuntime& r) { a_ready(r), r.seek(1.5); },
       [](PlaybackRuntime& r) { r.play(); }, Status::Playing, Status::Playing, std::nullopt, 1.5},
      {"play at the end restarts from 0", [](PlaybackRuntime& r) { a_ready(r), r.seek(99.0); },
       [](PlaybackRuntime& r) { r.play(); }, Status::Playing, Status::Playing, std::nullopt, 0.0},
      {"play clears a stream error",
       [](PlaybackRuntime& r) { a_playing_at_1s(r), r.record_stream_error("device unplugged"); },
       [](PlaybackRuntime& r) { r.play(); }, Status::Playing, Status::Playing, std::nullopt, 1.0},
      {"pause while playing", a_playing_at_1s, [](PlaybackRuntime& r) { r.pause(); }, Status::Paused,
       Status::Paused, std::nullopt, 1.0},
      {"pause while stopped does nothing", a_ready, [](PlaybackRuntime& r) { r.pause(); }, Status::Stopped,
       Status::Stopped, std::nullopt, 0.0},
      {"play resumes a paused slot where it stopped",
       [](PlaybackRuntime& r) { a_playing_at_1s(r), r.pause(); }, [](PlaybackRuntime& r) { r.play(); },
       Status::Playing, Status::Playing, std::nullopt, 1.0},
      {"stop rewinds the active slot", a_playing_at_1s, [](PlaybackRuntime& r) { r.stop(); }, Status::Stopped,
       Status::Stopped, std::nullopt, 0.0},
      {"stop without audio changes nothing",
       [](PlaybackRuntime& r) { r.record_stream_error("device unplugged"); },
       [](PlaybackRuntime& r) { r.stop(); }, Status::Empty, Status::Paused, kStreamError, 0.0},
      {"seek while paused stays paused at the new place",
       [](PlaybackRuntime& r) { a_playing_at_1s(r), r.pause(); }, [](PlaybackRuntime& r) { r.seek(2.5); },
       Status::Paused, Status::Paused, std::nullopt, 2.5},
      {"seek while playing continues from the new place", a_playing_at_1s,
       [](PlaybackRuntime& r) { r.seek(3.0); }, Status::Playing, Status::Playing, std::nullopt, 3.0},
      {"seek before the start gives 0", a_playing_at_1s, [](PlaybackRuntime& r) { r.seek(-5.0); },
       Status::Playing, Status::Playing, std::nullopt, 0.0},
      {"seek past the end gives the duration", a_ready, [](PlaybackRuntime& r) { r.seek(1e9); },
       Status::Stopped, Status::Stopped, std::nullopt, 4.0},
      {"seek to NaN gives 0", a_playing_at_1s,
       [](PlaybackRuntime& r) { r.seek(std::numeric_limits<double>::quiet_NaN()); }, Status::Playing,
       Status::Playing, std::nullopt, 0.0},
      {"seek without audio changes nothing", [](PlaybackRuntime&) {}, [](PlaybackRuntime& r) { r.seek(2.0); },
       Status::Empty, Status::Stopped, std::nullopt, 0.0},
      {"select B with audio while A plays keeps playing from B's own position",
       [](PlaybackRuntime& r) {
         both_ready(r);
         // B is made active just long enough to park it at 1.5, since seek has no slot argument.
         r.select(Id::B);
         r.seek(1.5);
         // Back to A before play, so that A is the playing slot when the command switches to B.
         // Both positions must survive the switch: 1.0 in A and 1.5 in B.
         r.select(Id::A);
         r.seek(1.0);
         r.play();
       },
       [](PlaybackRuntime& r) { r.select(Id::B); }, Status::Playing, Status::Playing, std::nullopt, 1.0, 1.5},
      {"select an empty B while A plays stops", a_playing_at_1s, [](PlaybackRuntime& r) { r.select(Id::B); },
       Status::Empty, Status::Stopped, std::nullopt, 1.0},
      {"select A again after an empty B shows stopped",
       [](PlaybackRuntime& r) { a_playing_at_1s(r), r.select(Id::B); },
       [](PlaybackRuntime& r) { r.select(Id::A); }, Status::Stopped, Status::Stopped, std::nullopt, 1.0},
      {"select shows the selected slot's failure",
       [](PlaybackRuntime& r) { a_playing_at_1s(r), r.fail_load(Id::B, "/gone.wav", kMissing); },
       [](PlaybackRuntime& r) { r.select(Id::B); }, Status::Empty, Status::Stopped, kMissingText, 1.0},
      {"select replaces a stream error with the selected slot's (none)",
       [](PlaybackRuntime& r) {
         // B needs audio here. Selecting an empty slot would store Stopped, and the row could not
         // show that the pause caused by the stream error outlasts the switch.
         both_ready(r);
         r.play();
         r.record_stream_error("device unplugged");
       },
       [](PlaybackRuntime& r) { r.select(Id::B); }, Status::Paused, Status::Paused, std::nullopt, 0.0},
      {"selecting the active slot again brings back its error",
       [](PlaybackRuntime& r) {
         a_playing_at_1s(r);
         // The error stays with slot A as well as pausing the player. Moving to the empty B stores
         // Stopped, and returning to A shows the error text again with the position still at 1.0,
         // but not the paused status.
         r.record_stream_error("device unplugged");
         r.select(Id::B);
         r.select(Id::A);
       },
       [](PlaybackRuntime& r) { r.select(Id::A); }, Status::Stopped, Status::Stopped, kStreamError, 1.0},
      {"clear the active slot while it plays", a_playing_at_1s, [](PlaybackRuntime& r) { r.clear(Id::A); },
       Status::Empty, Status::Stopped, std::nullopt, 0.0},
      {"install after clearing the playing slot shows stopped",
       [](PlaybackRuntime& r) { a_playing_at_1s(r), r.clear(Id::A); },
       [](PlaybackRuntime& r) { r.install(Id::A, constant_audio(4.0)); }, Status::Stopped, Status::Stopped,
       std::nullopt, 0.0},
      {"clear the other slot keeps playing", [](PlaybackRuntime& r) { both_ready(r), r.play(); },
       [](PlaybackRuntime& r) { r.clear(Id::B); }, Status::Playing, Status::Playing, std::nullopt, 0.0},
      {"install into the playing active slot stops at 0", a_playing_at_1s,
       [](PlaybackRuntime& r) { r.install(Id::A, constant_audio(2.0)); }, Status::Stopped, Status::Stopped,
       std::nullopt, 0.0},
      {"install clears the active slot's error",
       [](PlaybackRuntime& r) { r.fail_load(Id::A, "/gone.wav", kMissing); },
       [](PlaybackRuntime& r) { r.install(Id::A, constant_audio(2.0)); }, Status::Stopped, Status::Stopped,
       std::nullopt, 0.0},
      {"install into the other slot keeps playing", a_playing_at_1s,
       [](PlaybackRuntime& r) { r.install(Id::B, constant_audio(2.0)); }, Status::Playing, Status::Playing,
       std::nullopt, 1.0},
      {"failed load into the playing active slot", a_playing_at_1s,
       [](PlaybackRuntime& r) { r.fail_load(Id::A, "/gone.wav", kMissing); }, Status::Empty, Status::Stopped,
       kMissingText, 0.0},
      {"failed load into the other slot keeps playing", a_playing_at_1s,
       [](PlaybackRuntime& r) { r.fail_load(Id::B, "/gone.wav", kMissing); }, Status::Playing,
       Status::Playing, std::nullopt, 1.0},
      {"volumes and matching leave the status alone", a_playing_at_1s,
       [](PlaybackRuntime& r) {
         // Changes A, the active slot, whereas the next call names its slot. This row checks only
         // that status, error and positions hold still; the resulting gains are covered by the
         // loudness and volume tests.
         r.set_volume(0.5f);
         r.set_slot_volume(Id::B, 0.2f);
         r.set_loudness_match_enabled(true);
       },
       Status::Playing, Status::Playing, std::nullopt, 1.0},
      {"the device reaches the end", a_playing_at_1s, [](PlaybackRuntime& r) { r.finish_active_slot(); },
       Status::Stopped, Status::Stopped, std::nullopt, 4.0},
      {"a stream error pauses a playing slot", a_playing_at_1s,
       [](PlaybackRuntime& r) { r.record_stream_error("device unplugged"); }, Status::Paused, Status::Paused,
       kStreamError, 1.0},
      {"a stream error pauses whatever the status", a_ready,
       [](PlaybackRuntime& r) { r.record_stream_error("device unplugged"); }, Status::Paused, Status::Paused,
       kStreamError, 0.0},
  };
  for (const Row& row : rows) {
    // Adds the row's name to a failure message, without which a failed comparison in this shared
    // loop would not tell which row it came from.
    SCOPED_TRACE(row.name);
    // A new runtime for each row, so rows can be added, removed or reordered freely.
    PlaybackRuntime runtime;
    row.setup(runtime);
    row.command(runtime);
    const PlaybackState state = runtime.snapshot();
    EXPECT_EQ(state.status, row.reported);
    // Checked apart from the reported status because Empty in the snapshot hides what is stored,
    // and the stored value decides what shows once the slot has audio again.
    EXPECT_EQ(runtime.stored_status(), row.stored);
    EXPECT_EQ(state.lastError, row.last_error);
    EXPECT_DOUBLE_EQ(state.slots.a.positionSeconds, row.a_position_seconds);
    EXPECT_DOUBLE_EQ(state.slots.b.positionSeconds, row.b_position_seconds);
  }
}

TEST(PlaybackRuntimeSlots, ClearEmptiesTheSlotButKeepsItsVolume) {
  PlaybackRuntime runtime;
  runtime.install(Id::A, constant_audio(1.0));
  runtime.set_volume(0.7f);
  // Moves off 0 first, so the comparison below proves that clear also resets the position.
  runtime.seek(0.5);
  runtime.clear(Id::A);
  PlaybackSlotState expected;
  expected.volume = 0.7f;
  // The effective gain is the volume times the loudness-match gain; with matching off that is 0.7
  // * 1.
  expected.effectiveGain = 0.7f;
  EXPECT_EQ(runtime.snapshot().slots.a, expected);
}

TEST(PlaybackRuntimeSlots, FailedLoadStatusFollowsTheDecodeError) {
  // Three outcomes: a file that cannot be reached or read is Unavailable, a format or sample
  // layout that is not handled is Unsupported, and damaged content is Corrupted.
  const std::pair<AudioDecodeError, PlaybackSlotStatus> cases[] = {
      {AudioDecodeError::empty_path(), PlaybackSlotStatus::Unavailable},
      {AudioDecodeError::unsupported_extension("ogg"), PlaybackSlotStatus::Unsupported},
      {AudioDecodeError::missing("/m/b.mp3"), PlaybackSlotStatus::Unavailable},
      {AudioDecodeError::not_a_file("/m/dir.wav"), PlaybackSlotStatus::Unavailable},
      {AudioDecodeError::corrupted("WAV data chunk was not found."), PlaybackSlotStatus::Corrupted},
      {AudioDecodeError::unsupported_data("PCM bit depth 8 is not supported."),
       PlaybackSlotStatus::Unsupported},
      {AudioDecodeError::io("Permission denied"), PlaybackSlotStatus::Unavailable},
  };
  for (const auto& [error, status] : cases) {
    SCOPED_TRACE(decode_error_message(error));
    PlaybackRuntime runtime;
    // Audio goes in first so that the failure has something to discard: the duration must fall to
    // 0 and the sample rate to null, while the volume set next must stay.
    runtime.install(Id::B, constant_audio(1.0));
    runtime.set_slot_volume(Id::B, 0.4f);
    runtime.fail_load(Id::B, "  /m/b.mp3 ", error);
    const PlaybackSlotState b = runtime.snapshot().slots.b;
    EXPECT_EQ(b.status, status);
    EXPECT_EQ(b.loadedPath, "  /m/b.mp3 ");  // the request's text, untrimmed
    EXPECT_EQ(b.lastError, decode_error_message(error));
    EXPECT_EQ(b.durationSeconds, 0.0);
    EXPECT_EQ(b.sampleRate, std::nullopt);
    EXPECT_EQ(b.volume, 0.4f);
    EXPECT_EQ(runtime.snapshot().lastError, std::nullopt);  // B is not the active slot
  }
}

// Matching only cuts: a slot's gain is the other slot's loudness minus its own, held between -60
// and 0 dB. With A at -9 and B at -14, A gets -14 - (-9) = -5 dB and B, which would get +5, stays
// at 0.
TEST(PlaybackRuntimeLoudness, QuieterSlotKeepsUnityAndTheLouderComesDown) {
  struct Case {
    const char* name;
    std::optional<double> a_lufs;
    std::optional<double> b_lufs;
    bool enabled;
    double a_gain_db;
    double b_gain_db;
    // True when both slots have a loudness value, whether or not matching is switched on: the
    // "matching off" row is available with zero gains, and the silence row is enabled but not
    // available.
    bool available;
  };
  const Case cases[] = {
      {"A louder by 5 LU", -9.0, -14.0, true, -5.0, 0.0, true},
      {"B louder by 5 LU", -14.0, -9.0, true, 0.0, -5.0, true},
      {"the cut stops at 60 dB", -80.0, -10.0, true, 0.0, -60.0, true},
      {"equal loudness", -12.0, -12.0, true, 0.0, 0.0, true},
      {"matching off", -9.0, -14.0, false, 0.0, 0.0, true},
      {"one slot without loudness (silence)", -9.0, std::nullopt, true, 0.0, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaybackRuntime runtime;
    // The loudness is handed in, not measured, so identical samples can stand for -80 and -10
    // LUFS. That pair differs by 70 LU and reaches the 60 dB limit.
    runtime.install(Id::A, constant_audio(1.0, 48000, 2, c.a_lufs));
    runtime.install(Id::B, constant_audio(1.0, 48000, 2, c.b_lufs));
    runtime.set_loudness_match_enabled(c.enabled);
    const PlaybackState state = runtime.snapshot();
    EXPECT_EQ(state.loudnessMatchEnabled, c.enabled);
    EXPECT_EQ(state.loudnessMatchAvailable, c.available);
    EXPECT_DOUBLE_EQ(state.slots.a.loudnessMatchGainDb, c.a_gain_db);
    EXPECT_DOUBLE_EQ(state.slots.b.loudnessMatchGainDb, c.b_gain_db);
    // Converts decibels to a linear factor: -5 dB gives 10^(-5/20), about 0.562. Volume is still
    // 1, so the effective gain is the match gain alone.
    EXPECT_FLOAT_EQ(state.slots.a.effectiveGain, static_cast<float>(std::pow(10.0, c.a_gain_db / 20.0)));
  }
  PlaybackRuntime runtime;
  runtime.install(Id::A, constant_audio(1.0, 48000, 2, -9.0));
  EXPECT_FALSE(runtime.snapshot().loudnessMatchAvailable);  // B holds no audio
  runtime.install(Id::B, constant_audio(1.0, 48000, 2, -14.0));
  runtime.set_loudness_match_enabled(true);
  runtime.set_slot_volume(Id::A, 0.5f);
  // Volume and match gain multiply: A is cut by 5 dB and then halved, about 0.281.
  EXPECT_NEAR(runtime.snapshot().slots.a.effectiveGain, 0.5623413f * 0.5f, 1e-6f);
}

// NaN needs its own case because it compares false with both limits, so an ordinary clamp would
// let it through; it has to end as silence. Infinity ends at the upper limit.
TEST(PlaybackRuntimeVolumes, LimitedToSilenceAndOneAndAHalf) {
  const std::pair<float, float> cases[] = {
      {2.0f, 1.5f},
      {1.5f, 1.5f},
      {0.8f, 0.8f},
      {0.0f, 0.0f},
      {-1.0f, 0.0f},
      {std::numeric_limits<float>::quiet_NaN(), 0.0f},
      {std::numeric_limits<float>::infinity(), 1.5f},
  };
  for (const auto& [given, kept] : cases) {
    SCOPED_TRACE(given);
    PlaybackRuntime runtime;
    // Both slots are empty in this test, which shows that a volume can be set before any audio is
    // loaded.
    runtime.set_slot_volume(Id::B, given);
    EXPECT_EQ(runtime.snapshot().slots.b.volume, kept);
    EXPECT_EQ(runtime.snapshot().slots.b.effectiveGain, kept);
    runtime.set_volume(given);  // the active slot, A
    EXPECT_EQ(runtime.snapshot().slots.a.volume, kept);
  }
}

TEST(PlaybackRuntimeOutput, DeviceFormatClearsTheLastError) {
  PlaybackRuntime runtime;
  // The failure is in the active slot, so it is the one the snapshot can show.
  runtime.fail_load(Id::A, "/gone.wav", kMissing);
  runtime.set_output_format(6, 44100);
  EXPECT_EQ(runtime.output_channels(), 6u);
  EXPECT_EQ(runtime.output_sample_rate(), 44100u);
  // The runtime's own error and the slot's error are separate. Setting the format clears the
  // first, and the snapshot then still reports the second.
  EXPECT_EQ(runtime.last_error(), std::nullopt);
  EXPECT_EQ(runtime.snapshot().lastError, kMissingText);  // the slot's own failure still shows
}

TEST(PlaybackMeasure, UnmeasurableAudioIsInstalledWithoutLevels) {
  const DecodedAudio cases[] = {
      {"/x.wav", {0.1f, 0.2f, 0.3f}, 48000, 2},  // not a whole number of frames
      {"/x.wav", {0.1f}, 48000, 2},              // fewer samples than channels
      {"/x.wav", {0.1f, 0.2f}, 0, 2},            // no rate
      {"/x.wav", {0.1f, 0.2f}, 48000, 0},        // no channels
  };
  for (const DecodedAudio& decoded : cases) {
    // Audio that cannot be measured gives a result with placeholder levels, not an error: null for
    // loudness, range and correlation, 0 for the peak and -120 dB for RMS and true peak.
    const MeasuredSlotAudio measured = measure_slot_audio(decoded);
    EXPECT_EQ(measured.path, "/x.wav");
    EXPECT_EQ(measured.audio.integrated_lufs, std::nullopt);
    EXPECT_EQ(measured.audio.loudness_range_lu, std::nullopt);
    EXPECT_EQ(measured.audio.stereo_correlation, std::nullopt);
    EXPECT_EQ(measured.audio.sample_peak, 0.0);
    EXPECT_EQ(measured.audio.rms_dbfs, -120.0);
    EXPECT_EQ(measured.audio.true_peak_dbtp, -120.0);
    // The samples are kept in full, including a trailing incomplete frame.
    EXPECT_EQ(measured.audio.samples->size(), decoded.samples.size());
  }
  // Three samples on two channels make one whole frame by integer division, so the duration is one
  // frame at 48000 Hz.
  EXPECT_DOUBLE_EQ(measure_slot_audio(cases[0]).audio.duration_seconds, 1.0 / 48000);
  // A zero rate gives a duration of 0 instead of the infinity that a floating-point division would
  // produce.
  EXPECT_EQ(measure_slot_audio(cases[2]).audio.duration_seconds, 0.0);
}

}  // namespace
}  // namespace sonvira::audio
