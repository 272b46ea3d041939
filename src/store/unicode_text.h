#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/utf8.h"

// Unicode rules for stored texts; case mapping through ICU. Texts are UTF-8; a malformed byte counts as one
// character that is neither white space nor cased.
namespace sonvira::store {

// White_Space and its trimming, shared with every layer.
using platform::is_unicode_white_space;
using platform::trim_white_space;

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
