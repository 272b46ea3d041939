#pragma once

// The whole-file decoder: one WAV, AIFF/AIFC, FLAC or MP3 file into memory as interleaved 32-bit floats,
// for playback and the spectrum comparison. Blocking; it runs on a worker, never on the event-loop thread.

#include <expected>
#include <string>

#include "audio/decoded_audio.h"

namespace sonvira::audio {

inline constexpr const char* kDecodeTooLarge = "Audio file is too large to decode in memory.";

// Path text trimmed (EmptyPath), format by extension (UnsupportedExtension with the extension as written),
// metadata (Missing, Io), regular file (NotAFile), then the format's reader. A failure returns no samples.
// Buffers are sized from the data the file actually holds; a buffer that cannot be had gives
// UnsupportedData "Audio file is too large to decode in memory." rather than ending the process.
std::expected<DecodedAudio, AudioDecodeError> decode_audio_file(std::string path);

}  // namespace sonvira::audio
