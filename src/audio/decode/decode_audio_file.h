#pragma once

// The whole-file decoder: one WAV, AIFF/AIFC, FLAC or MP3 file into memory as interleaved 32-bit floats,
// for playback and the spectrum comparison. Blocking; it runs on a worker, never on the event-loop thread.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>

#include "audio/decode/decoded_audio.h"

namespace sonvira::audio {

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

// Path text trimmed (EmptyPath), format by extension (UnsupportedExtension with the extension as written),
// metadata (Missing, Io), regular file (NotAFile), then the format's reader. A failure returns no samples.
// Buffers are sized from the data the file actually holds; a buffer that cannot be had gives
// UnsupportedData "Audio file is too large to decode in memory." rather than ending the process. Every
// format decodes into the buffer it hands on, each sample written once: WAV and AIFF reserve it from the
// data the file holds; FLAC from the stream's stated length when the file's bytes can hold it; MP3 from a
// projection of the share of the file decoded so far. The peak memory stays near the decoded samples.
std::expected<DecodedAudio, AudioDecodeError> decode_audio_file(const std::string& path);
// The same, telling `listener` of the samples as they are stored.
std::expected<DecodedAudio, AudioDecodeError> decode_audio_file_to(const std::string& path,
                                                                   DecodeListener& listener);

}  // namespace sonvira::audio
