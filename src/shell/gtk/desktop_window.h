#pragma once
// The desktop window on Linux: GTK 3 with a WebKitGTK web view serving the embedded interface.

#include <expected>
#include <string>

#include "lib/desktop_shell.h"

namespace sonvira::shell::gtk {

// Opens the configured window and runs its event loop until the last window is gone; fails when no display
// can be opened or the window cannot be built.
std::expected<void, std::string> run_desktop_window(const lib::AppConfig& config, lib::AppContext& context,
                                                    const lib::DesktopShellOptions& options);

}  // namespace sonvira::shell::gtk
