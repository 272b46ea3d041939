#pragma once

// The answer of every playback command: the player's whole state as compact JSON, written through the key
// tables of codec/records/playback_state.h.

#include <string>

#include "codec/record.h"
#include "codec/records/playback_state.h"

namespace sonvira::codec {

inline std::string write_playback_state_response(const PlaybackState& state) {
  return write_compact(state);
}

}  // namespace sonvira::codec
