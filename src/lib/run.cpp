#include "lib/run.h"

#include <cstdio>

#include <fmt/format.h>

#include "commands/app_context.h"
#include "lib/app_config.h"
#include "lib/desktop_shell.h"

namespace sonvira::lib {

int run() {
  commands::AppContext context;

  auto config = build_app_config_on_large_stack();
  if (!config) {
    fmt::print(stderr, "{}\n", config.error());
    return kStartupFailureExitCode;
  }
  if (auto ran = run_desktop_shell(*config, context); !ran) {
    fmt::print(stderr, "failed to run Sonvira application: {}\n", ran.error());
    return kStartupFailureExitCode;
  }
  return 0;
}

int program_main(int /*argc*/, char** /*argv*/) {
  return run();
}

}  // namespace sonvira::lib
