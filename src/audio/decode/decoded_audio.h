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

inline constexpr const char* kDecodeTooLarge = "Audio file is too large to decode in memory.";

// Sees the samples of a decode where they are kept, on the decoding thread: `begin` once the format is known,
// then `stored` each time more samples are in: the decode's first `count` samples, interleaved frame by frame
// (the last frame may be incomplete), lie at `kept` and stay there unchanged until the decoder calls
// `release`. The listener may read them from other threads meanwhile; `release` returns once nothing reads
// them any more, and the decoder calls it before it moves or frees the samples (a later `stored` tells
// their new place) and when the decode ends, whether it succeeded or failed. Nothing is told of a decode that
// fails before its format is known.
class DecodeListener {
 public:
  virtual ~DecodeListener() = default;
  virtual void begin(std::uint32_t sample_rate, std::uint16_t channels) = 0;
  virtual void stored(const float* kept, std::size_t count) = 0;
  virtual void release() = 0;
};

// The text the calling command answers with, e.g. "Audio file is corrupted: WAV data chunk was not found.".
inline std::string decode_error_message(const AudioDecodeError& error) {
  return error.message();
}

}  // namespace sonvira::audio
