#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "audio/playback/state.h"
#include "codec/args/playback_state_writer.h"
#include "codec/records_test_support.h"

namespace sonvira::codec {
namespace {

// The engine's own state records, with the engine's enumerations, which number their variants like the
// codec's.
using audio::PlaybackSlotId;
using audio::PlaybackSlotStatus;
using audio::PlaybackStatus;
using State = audio::PlaybackState;

TEST(PlaybackStateWriter, EngineVariantsNameTheCodecsWireStrings) {
  EXPECT_EQ(wire_string(static_cast<codec::PlaybackSlotId>(PlaybackSlotId::B)), "b");
  EXPECT_EQ(wire_string(static_cast<codec::PlaybackStatus>(PlaybackStatus::Paused)), "paused");
  EXPECT_EQ(wire_string(static_cast<codec::PlaybackSlotStatus>(PlaybackSlotStatus::Unsupported)),
            "unsupported");
  EXPECT_EQ(wire_string(static_cast<codec::PlaybackSlotStatus>(PlaybackSlotStatus::Unavailable)),
            "unavailable");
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
