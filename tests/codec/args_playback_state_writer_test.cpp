#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "audio/playback/state.h"
#include "codec/args/playback_state_writer.h"
#include "codec/records_test_support.h"

namespace sonvira::codec {
namespace {

// The engine's own names for the state records, which are the codec's records with the codec's
// enumerations: what the engine fills is what the writer writes, with nothing converted between.
using audio::PlaybackSlotId;
using audio::PlaybackSlotStatus;
using audio::PlaybackStatus;
using State = audio::PlaybackState;
static_assert(std::is_same_v<State, codec::PlaybackState>);
static_assert(std::is_same_v<PlaybackSlotId, codec::PlaybackSlotId>);
static_assert(std::is_same_v<PlaybackStatus, codec::PlaybackStatus>);
static_assert(std::is_same_v<PlaybackSlotStatus, codec::PlaybackSlotStatus>);

TEST(PlaybackStateWriter, EngineVariantsNameTheCodecsWireStrings) {
  EXPECT_EQ(wire_string(PlaybackSlotId::A), "a");
  EXPECT_EQ(wire_string(PlaybackSlotId::B), "b");
  const std::pair<PlaybackStatus, std::string_view> statuses[] = {{PlaybackStatus::Empty, "empty"},
                                                                  {PlaybackStatus::Stopped, "stopped"},
                                                                  {PlaybackStatus::Playing, "playing"},
                                                                  {PlaybackStatus::Paused, "paused"}};
  for (const auto& [status, wire] : statuses) EXPECT_EQ(wire_string(status), wire);
  const std::pair<PlaybackSlotStatus, std::string_view> slot_statuses[] = {
      {PlaybackSlotStatus::Empty, "empty"},
      {PlaybackSlotStatus::Ready, "ready"},
      {PlaybackSlotStatus::Unavailable, "unavailable"},
      {PlaybackSlotStatus::Corrupted, "corrupted"},
      {PlaybackSlotStatus::Unsupported, "unsupported"}};
  for (const auto& [status, wire] : slot_statuses) EXPECT_EQ(wire_string(status), wire);
}

// Two states that stress the writers: every number form, texts that need escapes.
State paused_state() {
  State state;
  state.status = PlaybackStatus::Paused;
  state.activeSlot = PlaybackSlotId::B;
  state.loudnessMatchEnabled = true;
  state.loudnessMatchAvailable = true;
  auto& a = state.slots.a;
  a.status = PlaybackSlotStatus::Ready;
  a.loadedPath = "/Музыка/\"mix\" \\ final.wav";
  a.positionSeconds = -0.0;
  a.durationSeconds = 1e300;
  a.volume = 0.1f;
  a.effectiveGain = 1e-7f;
  a.integratedLufs = -23.000000000000004;
  a.rmsDbfs = -120.0;
  a.truePeakDbtp = 3.0;
  a.loudnessRangeLu = 0.0;
  a.stereoCorrelation = -1.0;
  a.loudnessMatchGainDb = 12.345678901234567;
  a.samplePeak = 1.0000001;
  a.sampleRate = 4294967295u;
  a.channels = 65535;
  auto& b = state.slots.b;
  b.slot = PlaybackSlotId::B;
  b.status = PlaybackSlotStatus::Unavailable;
  b.loadedPath = "/gone.aiff";
  b.volume = 0.0f;
  b.effectiveGain = 3.4028235e+38f;
  b.lastError = "Audio file is unavailable:\n\t\x01 \xe2\x80\xa8 end";
  return state;
}

State stopped_state() {
  State state;
  state.status = PlaybackStatus::Stopped;
  state.slots.a.status = PlaybackSlotStatus::Unsupported;
  state.slots.a.lastError = "Unsupported audio format: .ogg";
  state.slots.b.slot = PlaybackSlotId::B;
  state.slots.b.status = PlaybackSlotStatus::Empty;
  state.slots.b.positionSeconds = 5e-324;
  state.slots.b.durationSeconds = 0.1 + 0.2;
  state.lastError = "";
  return state;
}

// The golden texts are the answers of the hand-written writer that the key tables replaced: the bytes on
// the wire are the same, number forms and escapes included.
TEST(PlaybackStateWriter, StatesWriteTheBytesTheyAlwaysHave) {
  EXPECT_EQ(write_playback_state_response(paused_state()),
            testing::load_golden("playback_state.paused.compact.json"));
  EXPECT_EQ(write_playback_state_response(stopped_state()),
            testing::load_golden("playback_state.stopped.compact.json"));
}

// The key tables give the state the reading roads of every record too: the answer reads back whole.
TEST(PlaybackStateWriter, AnAnswerReadsBackAsTheSameState) {
  for (const State& state : {paused_state(), stopped_state(), State{}}) {
    const std::string text = write_playback_state_response(state);
    EXPECT_EQ(decode_value<State>(parse_json(text).value).value(), state) << text;
    EXPECT_EQ(read_stored_text<State>(text).value(), state) << text;
  }
}

TEST(PlaybackStateWriter, EverySlotKeyIsWrittenInOrder) {
  State state;
  state.status = PlaybackStatus::Playing;
  state.activeSlot = PlaybackSlotId::B;
  state.loudnessMatchEnabled = true;
  state.loudnessMatchAvailable = false;
  auto& a = state.slots.a;
  a.slot = PlaybackSlotId::A;
  a.status = PlaybackSlotStatus::Ready;
  a.loadedPath = "/music/mix.wav";
  a.positionSeconds = 12.5;
  a.durationSeconds = 180.0;
  a.volume = 0.8f;
  a.effectiveGain = 0.6f;
  a.integratedLufs = -9.5;
  a.rmsDbfs = -12.25;
  a.truePeakDbtp = 0.1;
  a.loudnessRangeLu = 4.0;
  a.stereoCorrelation = 0.75;
  a.loudnessMatchGainDb = -2.5;
  a.samplePeak = 0.99;
  a.sampleRate = 44100;
  a.channels = 2;
  auto& b = state.slots.b;
  b.slot = PlaybackSlotId::B;
  b.status = PlaybackSlotStatus::Corrupted;
  b.loadedPath = "/refs/broken.flac";
  b.stereoCorrelation = std::nan("");
  b.lastError = "Audio file is corrupted: bad header";
  state.lastError = "Playback output is unavailable.";
  EXPECT_EQ(write_playback_state_response(state), testing::load_golden("playback_state.compact.json"));
}

TEST(PlaybackStateWriter, AnEmptyPlayerStillWritesAllSeventeenSlotKeys) {
  State state;
  state.slots.b.slot = PlaybackSlotId::B;
  const auto text = write_playback_state_response(state);
  EXPECT_EQ(
      text,
      R"({"status":"empty","activeSlot":"a","loudnessMatchEnabled":false,"loudnessMatchAvailable":false,)"
      R"("slots":{"a":{"slot":"a","status":"empty","loadedPath":null,"positionSeconds":0.0,)"
      R"("durationSeconds":0.0,"volume":1.0,"effectiveGain":1.0,"integratedLufs":null,"rmsDbfs":null,)"
      R"("truePeakDbtp":null,"loudnessRangeLu":null,"stereoCorrelation":null,"loudnessMatchGainDb":0.0,)"
      R"("samplePeak":null,"sampleRate":null,"channels":null,"lastError":null},"b":{"slot":"b",)"
      R"("status":"empty","loadedPath":null,"positionSeconds":0.0,"durationSeconds":0.0,"volume":1.0,)"
      R"("effectiveGain":1.0,"integratedLufs":null,"rmsDbfs":null,"truePeakDbtp":null,)"
      R"("loudnessRangeLu":null,"stereoCorrelation":null,"loudnessMatchGainDb":0.0,"samplePeak":null,)"
      R"("sampleRate":null,"channels":null,"lastError":null}},"lastError":null})");
  EXPECT_TRUE(parse_json(text).ok);
}

}  // namespace
}  // namespace sonvira::codec
