#pragma once

// What every playback command answers with: the whole state of the two-slot player. The audio engine fills
// these records (audio/playback/state.h names them for it) by copying its state out under the runtime lock,
// so that they stay valid after the lock is released; the answer is written through their key tables like
// every other record. Every key is always written; an optional value that is not there is written as null.

#include <cstdint>
#include <optional>
#include <string>

#include "codec/record.h"
#include "codec/records/record_enums.h"

namespace sonvira::codec {

struct PlaybackSlotState {
  PlaybackSlotId slot = PlaybackSlotId::A;
  PlaybackSlotStatus status = PlaybackSlotStatus::Empty;
  std::optional<std::string> loadedPath;
  double positionSeconds = 0.0;
  double durationSeconds = 0.0;
  float volume = 1.0f;
  float effectiveGain = 1.0f;  // loudness-match gain times volume
  std::optional<double> integratedLufs;
  std::optional<double> rmsDbfs;
  std::optional<double> truePeakDbtp;
  std::optional<double> loudnessRangeLu;
  std::optional<double> stereoCorrelation;
  double loudnessMatchGainDb = 0.0;
  std::optional<double> samplePeak;
  std::optional<std::uint32_t> sampleRate;
  std::optional<std::uint16_t> channels;
  std::optional<std::string> lastError;

  bool operator==(const PlaybackSlotState&) const = default;
};

struct PlaybackSlots {
  PlaybackSlotState a;
  PlaybackSlotState b;

  bool operator==(const PlaybackSlots&) const = default;
};

// "empty" as the status is only ever reported, never stored: it shows while the active slot holds no audio.
struct PlaybackState {
  PlaybackStatus status = PlaybackStatus::Empty;
  PlaybackSlotId activeSlot = PlaybackSlotId::A;
  bool loudnessMatchEnabled = false;
  bool loudnessMatchAvailable = false;
  PlaybackSlots slots;
  std::optional<std::string> lastError;

  bool operator==(const PlaybackState&) const = default;
};

constexpr auto json_table(RecordTag<PlaybackSlotState>) {
  using R = PlaybackSlotState;
  return record("PlaybackSlotState", field("slot", &R::slot), field("status", &R::status),
                field("loadedPath", &R::loadedPath, none), field("positionSeconds", &R::positionSeconds),
                field("durationSeconds", &R::durationSeconds), field("volume", &R::volume),
                field("effectiveGain", &R::effectiveGain), field("integratedLufs", &R::integratedLufs, none),
                field("rmsDbfs", &R::rmsDbfs, none), field("truePeakDbtp", &R::truePeakDbtp, none),
                field("loudnessRangeLu", &R::loudnessRangeLu, none),
                field("stereoCorrelation", &R::stereoCorrelation, none),
                field("loudnessMatchGainDb", &R::loudnessMatchGainDb),
                field("samplePeak", &R::samplePeak, none), field("sampleRate", &R::sampleRate, none),
                field("channels", &R::channels, none), field("lastError", &R::lastError, none));
}

constexpr auto json_table(RecordTag<PlaybackSlots>) {
  using R = PlaybackSlots;
  return record("PlaybackSlots", field("a", &R::a), field("b", &R::b));
}

constexpr auto json_table(RecordTag<PlaybackState>) {
  using R = PlaybackState;
  return record("PlaybackState", field("status", &R::status), field("activeSlot", &R::activeSlot),
                field("loudnessMatchEnabled", &R::loudnessMatchEnabled),
                field("loudnessMatchAvailable", &R::loudnessMatchAvailable), field("slots", &R::slots),
                field("lastError", &R::lastError, none));
}

}  // namespace sonvira::codec
