#include "audio/audio_format.h"

#include <array>

namespace sonvira::audio {
namespace {

// Decodes one UTF-8 sequence at `pos`; gives the code point and advances, or none for a malformed sequence.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  if (pos + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  pos += length;
  return value;
}

bool is_white_space(char32_t c) {
  if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680) return true;
  if (c >= 0x2000 && c <= 0x200A) return true;
  return c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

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

bool is_valid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (!next_code_point(text, pos)) return false;
  }
  return true;
}

std::string_view trim_unicode_whitespace(std::string_view text) {
  // Leading: decode forwards while the code points are white space.
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    const auto c = next_code_point(text, next);
    if (!c || !is_white_space(*c)) break;
    begin = next;
  }
  // Trailing: find the last code point that is not white space by a forward scan of the rest.
  std::size_t end = begin;
  std::size_t pos = begin;
  while (pos < text.size()) {
    std::size_t next = pos;
    const auto c = next_code_point(text, next);
    if (!c) {
      // A malformed byte is kept as content.
      ++next;
      end = next;
    } else if (!is_white_space(*c)) {
      end = next;
    }
    pos = next;
  }
  return text.substr(begin, end - begin);
}

std::optional<std::string_view> path_extension(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  // A name of only dots ("..") is a folder reference, not an extension.
  if (name == "..") return std::nullopt;
  return name.substr(dot + 1);
}

std::optional<AudioFormat> audio_format_from_extension(std::string_view path) {
  const auto extension = path_extension(path);
  if (!extension || !is_valid_utf8(*extension)) return std::nullopt;
  struct Entry {
    std::string_view extension;
    AudioFormat format;
  };
  static constexpr std::array<Entry, 6> kTable{{{"wav", AudioFormat::Wav},
                                                {"wave", AudioFormat::Wav},
                                                {"aif", AudioFormat::Aiff},
                                                {"aiff", AudioFormat::Aiff},
                                                {"flac", AudioFormat::Flac},
                                                {"mp3", AudioFormat::Mp3}}};
  for (const Entry& entry : kTable) {
    if (equals_ascii_ignoring_case(*extension, entry.extension)) return entry.format;
  }
  return std::nullopt;
}

}  // namespace sonvira::audio
