#pragma once

// Whether a FLAC stream reaches the length its stream information states, told from its last frames alone:
// a file cut short (a partial download) is refused with the text a full read ends with, at the cost of
// decoding a few frames near the end of the file, whatever the file's length.

#include <cstdint>
#include <expected>
#include <string>

namespace sonvira::audio {

// Reads the stream information and then decodes from a few frames before the end of the file to its end,
// with the decoder that `read_flac_file` uses: a stream that states its total frame count and ends before
// it gives the text `read_flac_file` gives for it ("Unexpected end of file.", or the decoder's own text for
// a stream that ends inside a frame or inside its metadata). A stream that states no length is not looked at
// past its metadata. Damage before the last frames is not looked for (only a full decode finds it), and a
// tail in which no whole, intact frame is found within sixteen of the largest frames is taken as it is.
std::expected<void, std::string> check_flac_stream_end(const std::string& path);

}  // namespace sonvira::audio
