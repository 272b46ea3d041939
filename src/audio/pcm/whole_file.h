#pragma once

// WAV and AIFF/AIFC files decoded whole into memory as interleaved 32-bit floats, for playback and the
// spectrum comparison (`decode_audio_file`): the chunk layout the analysis reads, then the frames of its
// data.

#include <cstdint>
#include <string>

#include "audio/decode/kept_samples.h"

namespace sonvira::audio::pcm {

// The file at `path`, of `file_size` bytes, telling `listener` (when given) of the samples as they are
// stored.
DecodeOutcome decode_wav_file(const std::string& path, std::uint64_t file_size, DecodeListener* listener);
DecodeOutcome decode_aiff_file(const std::string& path, std::uint64_t file_size, DecodeListener* listener);

}  // namespace sonvira::audio::pcm
