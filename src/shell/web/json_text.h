#pragma once
// A text as a JSON string literal, for the web shell's own answers and records.

#include <string>
#include <string_view>

#include "codec/json_writer.h"

namespace sonvira::shell::web {

inline std::string json_text(std::string_view text) {
  std::string out;
  codec::append_json_text(out, text);
  return out;
}

}  // namespace sonvira::shell::web
