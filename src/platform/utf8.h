#pragma once

// UTF-8 and Unicode white space, the one home of both for every layer: texts are UTF-8 throughout, and a
// malformed byte counts as content that is neither white space nor part of a character.

#include <cstddef>
#include <string>
#include <string_view>

namespace sonvira::platform {

// The length of the valid UTF-8 prefix of `bytes` (the whole text when it is valid): shortest forms only, no
// surrogates, nothing beyond U+10FFFF.
std::size_t valid_utf8_prefix(std::string_view bytes);

// Whether `bytes` is well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates,
// nothing above U+10FFFF.
inline bool is_valid_utf8(std::string_view bytes) {
  return valid_utf8_prefix(bytes) == bytes.size();
}

// Makes `text` well-formed UTF-8 in place: each ill-formed sequence (each maximal start of a sequence that
// does not go on, or a single stray byte) becomes U+FFFD; valid text is left untouched and not copied.
void replace_invalid_utf8(std::string& text);

// Whether the code point has the Unicode White_Space property (U+0009 to U+000D, U+0020, U+0085, U+00A0,
// U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000). The property's set is stable across
// Unicode versions.
bool is_unicode_white_space(char32_t c);

// The text without leading and trailing White_Space characters. Only the white space at both ends is
// read, so a long text costs no more than a short one.
std::string_view trim_white_space(std::string_view text);

}  // namespace sonvira::platform
