#pragma once

// The whole-file decoder's result and its failures. Playback and the spectrum comparison consume a decoded
// file as one block of interleaved 32-bit samples; the failure kinds decide how a playback slot reports a bad
// file, and their texts are what the interface shows (it recognises failures by fixed fragments of them).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_file_error.h"

namespace sonvira::audio {

// Every sample of one file, interleaved frame by frame in the file's channel order.
struct DecodedAudio {
  std::string path;  // the trimmed path text the file was read from
  std::vector<float> samples;
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;

  // Whole frames held; a trailing partial frame does not count.
  std::size_t frame_count() const { return channels == 0 ? 0 : samples.size() / channels; }
};

// The text the calling command answers with, e.g. "Audio file is corrupted: WAV data chunk was not found.".
inline std::string decode_error_message(const AudioDecodeError& error) {
  return error.message();
}

}  // namespace sonvira::audio
