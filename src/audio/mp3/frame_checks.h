#pragma once

// The checks every MP3 reader applies to the decoded frames, in stream order, whether one decoder reads the
// stream or several decode it ahead.

#include <cstddef>
#include <cstdint>
#include <expected>

#include "audio/mp3/decode.h"
#include "audio/mp3/frame_decoder.h"

namespace sonvira::audio {

// The number of samples of `frame` to hand on (its decoder's output holds `output_size`), or the error that
// ends the stream: zero parameters, more than two channels, a format other than the first frame's, a sample
// count that overflows, is zero, or exceeds the output. `facts` takes the format of the first frame
// (`have_format` tells whether it has) and the first non-zero bitrate.
std::expected<std::size_t, Mp3DecodeError> check_decoded_frame(const Mp3Frame& frame, std::size_t output_size,
                                                               Mp3StreamFacts& facts, bool& have_format);

// Whether a stream that ends `decoded` frames into the `declared` of its Info/Xing header was cut off.
bool mp3_ends_well_short(std::uint64_t decoded, std::uint64_t declared);

}  // namespace sonvira::audio
