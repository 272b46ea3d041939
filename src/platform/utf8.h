#pragma once

#include <string_view>

namespace sonvira::platform {

// Whether `bytes` is well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates,
// nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

}  // namespace sonvira::platform
