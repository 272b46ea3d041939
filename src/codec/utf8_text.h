#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sonvira::codec {

// The length of the valid UTF-8 prefix of text (the whole text when it is valid): shortest forms only, no
// surrogates, nothing beyond U+10FFFF.
std::size_t valid_utf8_prefix(std::string_view text);

inline bool is_utf8(std::string_view text) {
  return valid_utf8_prefix(text) == text.size();
}

// Makes `text` well-formed UTF-8 in place: each ill-formed sequence (each maximal start of a sequence that
// does not go on, or a single stray byte) becomes U+FFFD; valid text is left untouched and not copied.
void replace_invalid_utf8(std::string& text);

}  // namespace sonvira::codec
