// sonvira-web: the interface in a browser, served by the loopback web shell with the real dispatcher.
//
//   sonvira-web [--test-hooks]
//
// Prints one line, the page's URL with its per-launch token, then serves until the page destroys its window,
// standard input ends, or the process is told to stop; it exits with 1 when its listener ended on its own
// (accepting connections failed), saying so on standard error. --test-hooks adds the hooks the browser tests
// use (dialog answers, file drops, scale factor, close requests, the launcher's record). The application-data
// folder comes from XDG_DATA_HOME, as for the window.

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "commands/app_context.h"
#include "lib/app_config.h"
#include "shell/web/web_shell.h"

int main(int argc, char** argv) {
  using namespace sonvira;
  shell::web::WebShellOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--test-hooks") == 0) {
      options.test_hooks = true;
    } else {
      fmt::print(stderr, "usage: sonvira-web [--test-hooks]\n");
      return 2;
    }
  }

  // Stop signals are taken by a waiting thread, so the server shuts down in order.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  auto config = lib::build_app_config();
  if (!config) {
    fmt::print(stderr, "{}\n", config.error());
    return 101;
  }
  // The shared state outlives the shell's stop and is dropped before the shell: its pool is joined while
  // the shell's loop and event hub, which the last tasks still reach, are there.
  auto context = std::make_unique<commands::AppContext>();
  shell::web::WebShell shell(*config, *context, options);
  if (auto started = shell.start(); !started) {
    fmt::print(stderr, "failed to start the web shell: {}\n", started.error());
    return 101;
  }
  fmt::print("{}\n", shell.url());
  std::fflush(stdout);

  // A stop signal ends the wait below; the shell is stopped once, by this thread, after the wait. The
  // threads that wait for a signal or for the end of standard input only wake the main thread, so none of
  // them touches the shell while it is being torn down.
  std::thread signal_waiter([&] {
    int received = 0;
    sigwait(&signals, &received);
    shell.stop();
  });
  std::thread input_waiter([] {
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    // The signal thread takes it: the end of input stops the shell the same way a signal does.
    ::kill(::getpid(), SIGTERM);
  });
  input_waiter.detach();

  const shell::web::WebShell::End end = shell.wait();
  shell.stop();
  // Ends the signal thread if no signal came (the page destroyed its window).
  pthread_kill(signal_waiter.native_handle(), SIGTERM);
  signal_waiter.join();
  context.reset();
  if (end == shell::web::WebShell::End::listener_lost) {
    // Nothing could reach the shell any more; a page that still talked to it saw its connections refused.
    fmt::print(stderr, "sonvira-web: the loopback server stopped listening while the shell ran\n");
    return 1;
  }
  return 0;
}
