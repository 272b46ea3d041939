#pragma once

// The state records of the two-slot player are the codec's (codec/records/playback_state.h), with the
// codec's enumerations: the engine fills the very records the playback commands write, so there is one
// definition of each and nothing to convert. Wire strings: slots "a", "b"; player "empty", "stopped",
// "playing", "paused"; slots "empty", "ready", "unavailable", "corrupted", "unsupported".

#include "codec/records/playback_state.h"

namespace sonvira::audio {

using codec::PlaybackSlotId;
using codec::PlaybackSlots;
using codec::PlaybackSlotState;
using codec::PlaybackSlotStatus;
using codec::PlaybackState;
using codec::PlaybackStatus;

}  // namespace sonvira::audio
