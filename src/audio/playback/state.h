#pragma once

// What every playback command answers with: the whole state of the two-slot player, copied out under the
// runtime lock so that it stays valid after the lock is released. Fields are declared in the order their JSON
// keys are written; optional values are written as null.

#include <cstdint>
#include <optional>
#include <string>

namespace sonvira::audio {

// Wire strings: "a", "b".
enum class PlaybackSlotId : std::uint8_t {
  A,
  B,
};

// Wire strings: "empty", "stopped", "playing", "paused". "empty" is only ever reported, never stored: it
// shows while the active slot holds no audio.
enum class PlaybackStatus : std::uint8_t {
  Empty,
  Stopped,
  Playing,
  Paused,
};

// Wire strings: "empty", "ready", "unavailable", "corrupted", "unsupported".
enum class PlaybackSlotStatus : std::uint8_t {
  Empty,
  Ready,
  Unavailable,
  Corrupted,
  Unsupported,
};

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

struct PlaybackState {
  PlaybackStatus status = PlaybackStatus::Empty;
  PlaybackSlotId activeSlot = PlaybackSlotId::A;
  bool loudnessMatchEnabled = false;
  bool loudnessMatchAvailable = false;
  PlaybackSlots slots;
  std::optional<std::string> lastError;

  bool operator==(const PlaybackState&) const = default;
};

}  // namespace sonvira::audio
