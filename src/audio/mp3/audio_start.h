#pragma once

// Where the audio of an MP3 file starts, for the reader that cuts the file into stretches decoded side by
// side: past the ID3v2 tags in front and the zero bytes of padding around them. A tag's size is in its
// header (ten bytes: "ID3", version, flags, four 7-bit bytes of size), so finding its end takes no scan; the
// frame decoder skips it by that size as well. The place found only tells where stretches may begin: the
// stream's first decoder still starts at the file's first byte, so a header that lies changes what is cut
// where, never what is decoded.

#include <cstdint>

#include "audio/file/buffered_file.h"
#include "audio/jobs/jobs.h"

namespace sonvira::audio::mp3 {

// The first byte after the leading ID3v2 tags and zero padding, at most the file's length; 0 for a file
// that starts otherwise. A read that fails ends the look where it got to. The cancel flag is read while
// padding is passed over, so a cancel ends the look at once.
std::uint64_t mp3_audio_start(BufferedFile& file, const CancelFlag& cancel);

}  // namespace sonvira::audio::mp3
