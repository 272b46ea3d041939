#pragma once
// The page-side end of the web shell's bridge: the same host object as in the window, over fetch and
// EventSource, served as /__sonvira/host.js and loaded first by the page.

#include <string_view>

namespace sonvira::shell::web {

std::string_view host_script();

}  // namespace sonvira::shell::web
