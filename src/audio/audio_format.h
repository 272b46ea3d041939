#pragma once

// The audio formats the engine reads, chosen by the file extension. The enumeration is the codec's, so the
// format a probe answers with is the one the inspection record writes.

#include <optional>
#include <string>
#include <string_view>

#include "codec/records/record_enums.h"
#include "platform/utf8.h"

namespace sonvira::audio {

using codec::AudioFormat;

// The six accepted extensions in the order the error texts list them.
inline constexpr std::string_view kSupportedExtensionList = "wav, wave, aif, aiff, flac, mp3";

// The text after the last "." of the final path component, as the path spells it; none when the name has no
// dot, or only a leading one (".wav" has no extension).
std::optional<std::string_view> path_extension(std::string_view path);

// The format of a path by its extension, letter case ignored: wav/wave, aif/aiff, flac, mp3. None for any
// other extension, no extension, or an extension that is not valid UTF-8.
std::optional<AudioFormat> audio_format_from_extension(std::string_view path);

// The format's name as the user sees it: "WAV", "AIFF", "FLAC" or "MP3".
std::string_view audio_format_label(AudioFormat format);

// Whether a byte string is well-formed UTF-8.
using platform::is_valid_utf8;

// The text with Unicode White_Space removed at both ends (UTF-8 in and out).
inline std::string_view trim_unicode_whitespace(std::string_view text) {
  return platform::trim_white_space(text);
}

}  // namespace sonvira::audio
