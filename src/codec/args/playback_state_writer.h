#pragma once

// The answer of every playback command: the player's whole state as compact JSON, every slot key always
// written (no value as null), the enumerations as their wire strings.
//
// The state records belong to the audio engine, which sits above the codec, so the writers take them as
// template parameters: any record with the members of PlaybackState, PlaybackSlots and PlaybackSlotState
// (names and types as the keys below). Their enumerations are written by their variant numbers, which follow
// the declaration order of the codec's PlaybackStatus, PlaybackSlotId and PlaybackSlotStatus.

#include <string>

#include "codec/enums.h"
#include "codec/json_writer.h"
#include "codec/record.h"

namespace sonvira::codec {

template <class Slot>
void write_playback_slot_state_compact(JsonWriter& writer, const Slot& slot) {
  writer.begin_object();
  writer.key("slot");
  writer.text(wire_string(static_cast<PlaybackSlotId>(slot.slot)));
  writer.key("status");
  writer.text(wire_string(static_cast<PlaybackSlotStatus>(slot.status)));
  writer.key("loadedPath");
  write_value(writer, slot.loadedPath);
  writer.key("positionSeconds");
  writer.f64(slot.positionSeconds);
  writer.key("durationSeconds");
  writer.f64(slot.durationSeconds);
  writer.key("volume");
  writer.f32(slot.volume);
  writer.key("effectiveGain");
  writer.f32(slot.effectiveGain);
  writer.key("integratedLufs");
  write_value(writer, slot.integratedLufs);
  writer.key("rmsDbfs");
  write_value(writer, slot.rmsDbfs);
  writer.key("truePeakDbtp");
  write_value(writer, slot.truePeakDbtp);
  writer.key("loudnessRangeLu");
  write_value(writer, slot.loudnessRangeLu);
  writer.key("stereoCorrelation");
  write_value(writer, slot.stereoCorrelation);
  writer.key("loudnessMatchGainDb");
  writer.f64(slot.loudnessMatchGainDb);
  writer.key("samplePeak");
  write_value(writer, slot.samplePeak);
  writer.key("sampleRate");
  write_value(writer, slot.sampleRate);
  writer.key("channels");
  write_value(writer, slot.channels);
  writer.key("lastError");
  write_value(writer, slot.lastError);
  writer.end_object();
}

template <class Slots>
void write_playback_slots_compact(JsonWriter& writer, const Slots& slots) {
  writer.begin_object();
  writer.key("a");
  write_playback_slot_state_compact(writer, slots.a);
  writer.key("b");
  write_playback_slot_state_compact(writer, slots.b);
  writer.end_object();
}

template <class State>
std::string write_playback_state_response(const State& state) {
  std::string out;
  out.reserve(128);
  JsonWriter writer(out, JsonStyle::Compact);
  writer.begin_object();
  writer.key("status");
  writer.text(wire_string(static_cast<PlaybackStatus>(state.status)));
  writer.key("activeSlot");
  writer.text(wire_string(static_cast<PlaybackSlotId>(state.activeSlot)));
  writer.key("loudnessMatchEnabled");
  writer.flag(state.loudnessMatchEnabled);
  writer.key("loudnessMatchAvailable");
  writer.flag(state.loudnessMatchAvailable);
  writer.key("slots");
  write_playback_slots_compact(writer, state.slots);
  writer.key("lastError");
  write_value(writer, state.lastError);
  writer.end_object();
  return out;
}

}  // namespace sonvira::codec
