// sonvira-window-test: the real desktop window with WebKitWebDriver automation allowed, for the window smoke
// test. WebKitWebDriver starts it (with --automation, which is the only argument it accepts); it behaves as
// the program does, and besides sends an "analysis-progress" event for the job "window-smoke" every 200 ms
// from a worker thread, so the test sees events travel from a worker to the page.

#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "commands/app_context.h"
#include "lib/app_config.h"
#include "lib/desktop_shell.h"
#include "shell/gtk/desktop_window.h"

int main(int argc, char** argv) {
  using namespace sonvira;
  lib::DesktopShellOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;
  }
  auto config = lib::build_app_config_on_large_stack();
  if (!config) {
    fmt::print(stderr, "{}\n", config.error());
    return 101;
  }
  commands::AppContext context;
  std::atomic<bool> done{false};
  std::thread ticker;
  static std::string close_trigger;
  if (const char* path = std::getenv("SONVIRA_WINDOW_TEST_CLOSE")) close_trigger = path;
  options.started = [&](commands::AppHandle& app) {
    if (!close_trigger.empty()) {
      g_timeout_add(
          100,
          [](gpointer) -> gboolean {
            std::error_code ignored;
            if (!std::filesystem::remove(close_trigger, ignored)) return G_SOURCE_CONTINUE;
            GList* windows = gtk_window_list_toplevels();
            for (GList* it = windows; it != nullptr; it = it->next) gtk_window_close(GTK_WINDOW(it->data));
            g_list_free(windows);
            return G_SOURCE_CONTINUE;
          },
          nullptr);
    }
    ticker = std::thread([&done, &app] {
      for (int tick = 1; !done.load(); ++tick) {
        double progress = (tick % 10) / 10.0;
        app.emit("analysis-progress",
                 fmt::format("{{\"jobId\":\"window-smoke\",\"progress\":{}}}", progress));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    });
  };
  auto ran = shell::gtk::run_desktop_window(*config, context, options);
  done = true;
  if (ticker.joinable()) ticker.join();
  if (!ran) {
    fmt::print(stderr, "failed to run Sonvira application: {}\n", ran.error());
    return 101;
  }
  return 0;
}
