#pragma once

// The whole-file decoder: one WAV, AIFF/AIFC, FLAC or MP3 file into memory as interleaved 32-bit floats,
// for playback and the spectrum comparison. Blocking; it runs on a worker, never on the event-loop thread.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>

#include "audio/decode/decoded_audio.h"

namespace sonvira::audio {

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
