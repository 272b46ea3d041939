#pragma once
// A text (a file path) as a JSON string literal, for the answers and events the window sends its page.

#include <string>

namespace sonvira::shell::gtk {

std::string json_string(const char* text);

}  // namespace sonvira::shell::gtk
