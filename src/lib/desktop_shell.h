#pragma once
// The desktop window as start-up sees it. The window layer for the platform (src/shell/gtk on Linux) provides
// it and the program's entry hands it to `run`, which only gives it the configuration and the shared state.

#include <expected>
#include <functional>
#include <string>

#include "lib/app_config.h"
#include "lib/command_channel.h"

namespace sonvira::lib {

struct DesktopShellOptions {
  // Lets WebKitWebDriver drive the window (the window smoke test); never set by the program itself.
  bool automation = false;
  // Called on the main thread once the window is built, with the application handle the commands get.
  std::function<void(AppHandle&)> started;
};

// Opens the configured window and runs its event loop until the last window is gone. Fails with the shell's
// error when the window system is unavailable or the window cannot be built.
using DesktopShell = std::function<std::expected<void, std::string>(
    const AppConfig& config, AppContext& context, const DesktopShellOptions& options)>;

}  // namespace sonvira::lib
