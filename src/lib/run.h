#pragma once
// Process start-up: the shared state, the configuration, then the window's event loop.

#include "lib/desktop_shell.h"

namespace sonvira::lib {

inline constexpr int kStartupFailureExitCode = 101;

// Creates the shared state, builds the configuration on a thread with an 8 MiB stack, opens the window "main"
// and runs its event loop until the last window is gone. Returns the process exit code: 0 after the loop
// ended, 101 when start-up failed (the reason is written to the error stream).
int run(const DesktopShell& shell);

// The process entry: ignores the command line and returns what `run` with the platform's window returns.
int program_main(int argc, char** argv, const DesktopShell& shell);

}  // namespace sonvira::lib
