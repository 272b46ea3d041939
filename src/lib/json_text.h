#pragma once
// A text as a JSON string literal, for what the shells write themselves: their answers to the page, the
// events they send it and the records of their test hooks.

#include <string>
#include <string_view>

#include "codec/json_writer.h"

namespace sonvira::lib {

inline std::string json_text(std::string_view text) {
  std::string out;
  codec::append_json_text(out, text);
  return out;
}

}  // namespace sonvira::lib
