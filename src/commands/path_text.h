#pragma once
// Path texts as the file commands receive them: byte strings whose pieces follow the platform's own rules
// (on Linux "/" is the only separator; a backslash is an ordinary character of a name).

#include <optional>
#include <string>
#include <string_view>

#include "platform/path.h"

namespace sonvira::commands {

// A text with U+0000 names no file: the system would read it only up to that byte, so "x.wav\0.pdf" would
// name x.wav. Every file command refuses such a path before touching the disk.
inline bool names_no_file(std::string_view path) {
  return path.find('\0') != std::string_view::npos;
}

// The text after the last "." of the path's file name; none when the name has no "." or only a leading one
// (".json" has none); an empty text when the name ends in ".".
inline std::optional<std::string> path_extension_of(std::string_view path) {
  auto name = platform::file_name(path);
  if (!name) return std::nullopt;
  const auto dot = name->rfind('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  return name->substr(dot + 1);
}

inline bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

inline std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace sonvira::commands
