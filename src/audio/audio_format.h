#pragma once

// The audio formats the engine reads, chosen by the file extension. The enumeration is the codec's, so the
// format a probe answers with is the one the inspection record writes.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "codec/records/record_enums.h"
#include "platform/utf8.h"

namespace sonvira::audio {

using codec::AudioFormat;

// One accepted extension, lower case, and the format it names.
struct AudioExtension {
  std::string_view extension;
  AudioFormat format;
};

// The accepted extensions in the order the error texts list them: the one list that every road into an
// audio file, the folder scan and the refusal text read (the interface's copies are checked against it).
inline constexpr std::array<AudioExtension, 6> kAudioExtensions{{{"wav", AudioFormat::Wav},
                                                                 {"wave", AudioFormat::Wav},
                                                                 {"aif", AudioFormat::Aiff},
                                                                 {"aiff", AudioFormat::Aiff},
                                                                 {"flac", AudioFormat::Flac},
                                                                 {"mp3", AudioFormat::Mp3}}};

// The accepted extensions as the refusal text lists them: "wav, wave, aif, aiff, flac, mp3".
std::string supported_extension_list();

// The format an extension (without its dot) names, ASCII letter case ignored; none for any other.
std::optional<AudioFormat> audio_format_of_extension(std::string_view extension);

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
