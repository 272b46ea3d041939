#include "lib/run.h"

#include <cstdio>

#include <fmt/format.h>

#include "commands/app_context.h"
#include "lib/app_config.h"
#include "lib/desktop_shell.h"

namespace sonvira::lib {

int run(const DesktopShell& shell) {
  // The shared state lives until the process exits and is never torn down: a worker still busy with an
  // analysis when the last window closes ends with the process instead of holding the exit up.
  static commands::AppContext* const shared_state = new commands::AppContext();
  commands::AppContext& context = *shared_state;

  auto config = build_app_config_on_large_stack();
  if (!config) {
    fmt::print(stderr, "{}\n", config.error());
    return kStartupFailureExitCode;
  }
  if (auto ran = shell(*config, context, DesktopShellOptions{}); !ran) {
    fmt::print(stderr, "failed to run Sonvira application: {}\n", ran.error());
    return kStartupFailureExitCode;
  }
  return 0;
}

int program_main(int /*argc*/, char** /*argv*/, const DesktopShell& shell) {
  return run(shell);
}

}  // namespace sonvira::lib
