#pragma once

#include <cstddef>
#include <string_view>

namespace sonvira::codec {

// The length of the valid UTF-8 prefix of text (the whole text when it is valid): shortest forms only, no
// surrogates, nothing beyond U+10FFFF.
std::size_t valid_utf8_prefix(std::string_view text);

inline bool is_utf8(std::string_view text) {
  return valid_utf8_prefix(text) == text.size();
}

}  // namespace sonvira::codec
