#pragma once

// A FLAC file decoded whole into memory as interleaved 32-bit floats, for playback and the spectrum
// comparison (`decode_audio_file`), through the same stream reader as the analysis.

#include <cstdint>
#include <string>

#include "audio/decode/kept_samples.h"

namespace sonvira::audio::flac {

DecodeOutcome decode_flac_file(const std::string& path, std::uint64_t file_size, DecodeListener* listener);

}  // namespace sonvira::audio::flac
