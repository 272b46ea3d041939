/*
 * Quotes a text for JSON, escaping what may not stand raw and copying UTF-8 bytes unchanged.
 */
#include "shell/gtk/json_string.h"

#include <fmt/format.h>

namespace sonvira::shell::gtk {

std::string json_string(const char* text) {
  std::string out = "\"";
  for (const char* p = text; *p != '\0'; ++p) {
    // As a signed char, a UTF-8 byte could be negative and pass for a control character.
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      out += fmt::format("\\u{:04x}", c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace sonvira::shell::gtk
