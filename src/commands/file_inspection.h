#pragma once
// The header facts of one audio file for `inspect_audio_file`, through the audio engine's header probe; the
// probe's record is answered unchanged, its failure by its display text.

#include <expected>
#include <string>
#include <string_view>

namespace sonvira::commands {

// The compact JSON of the file's `AudioFileInfo`, or the probe's message. A path with U+0000 names no file.
std::expected<std::string, std::string> inspect_audio_file(std::string_view path);

}  // namespace sonvira::commands
