#pragma once

// The codec's names for the UTF-8 rules, which live with the rest of the text helpers in the platform layer.

#include "platform/utf8.h"

namespace sonvira::codec {

using platform::replace_invalid_utf8;
using platform::valid_utf8_prefix;

inline bool is_utf8(std::string_view text) {
  return platform::is_valid_utf8(text);
}

}  // namespace sonvira::codec
