#include "audio/audio_format.h"

namespace sonvira::audio {
namespace {

bool equals_ascii_ignoring_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string_view> path_extension(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  // A name of only dots ("..") is a folder reference, not an extension.
  if (name == "..") return std::nullopt;
  return name.substr(dot + 1);
}

std::string supported_extension_list() {
  std::string list;
  for (const AudioExtension& entry : kAudioExtensions) {
    if (!list.empty()) list += ", ";
    list += entry.extension;
  }
  return list;
}

std::optional<AudioFormat> audio_format_of_extension(std::string_view extension) {
  for (const AudioExtension& entry : kAudioExtensions) {
    if (equals_ascii_ignoring_case(extension, entry.extension)) return entry.format;
  }
  return std::nullopt;
}

std::optional<AudioFormat> audio_format_from_extension(std::string_view path) {
  const auto extension = path_extension(path);
  if (!extension || !is_valid_utf8(*extension)) return std::nullopt;
  return audio_format_of_extension(*extension);
}

std::string_view audio_format_label(AudioFormat format) {
  switch (format) {
    case AudioFormat::Wav:
      return "WAV";
    case AudioFormat::Aiff:
      return "AIFF";
    case AudioFormat::Flac:
      return "FLAC";
    case AudioFormat::Mp3:
      return "MP3";
  }
  return "WAV";
}

}  // namespace sonvira::audio
