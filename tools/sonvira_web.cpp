// sonvira-web: the interface in a browser, served by the loopback web shell with the real dispatcher.
//
//   sonvira-web [--test-hooks]
//
// Prints one line, the page's URL with its per-launch token, then serves until the page destroys its window,
// standard input ends, or the process is told to stop. --test-hooks adds the hooks the browser tests use
// (dialog answers, file drops, scale factor, close requests, the launcher's record). The application-data
// folder comes from XDG_DATA_HOME, as for the window.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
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
  commands::AppContext context;
  shell::web::WebShell shell(*config, context, options);
  if (auto started = shell.start(); !started) {
    fmt::print(stderr, "failed to start the web shell: {}\n", started.error());
    return 101;
  }
  fmt::print("{}\n", shell.url());
  std::fflush(stdout);

  std::thread signal_waiter([&] {
    int received = 0;
    sigwait(&signals, &received);
    shell.stop();
  });
  signal_waiter.detach();
  std::thread input_waiter([&] {
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    shell.stop();
  });
  input_waiter.detach();

  shell.wait();
  shell.stop();
  return 0;
}
