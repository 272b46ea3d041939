#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Unicode rules for stored texts, through ICU. Texts are UTF-8; a malformed byte counts as one character
// that is neither white space nor cased.
namespace sonvira::store {

// Whether the code point has the Unicode White_Space property (U+0009 to U+000D, U+0020, U+0085, U+00A0,
// U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool is_unicode_white_space(char32_t c);

// The text without leading and trailing White_Space characters.
std::string_view trim_white_space(std::string_view text);

// Whether the text is empty once trimmed of White_Space.
inline bool is_blank(std::string_view text) {
  return trim_white_space(text).empty();
}

// The number of Unicode characters (code points), which is what text limits count.
std::size_t count_characters(std::string_view text);

// Unicode's full default lower-case mapping of every character, the final-sigma rule included
// ("ΟΔΟΣ" gives "οδος").
std::string to_lower_full(std::string_view text);

// Unicode's full default upper-case mapping of every character ("straße" gives "STRASSE").
std::string to_upper_full(std::string_view text);

}  // namespace sonvira::store
