#include "lib/app_config.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>

#include <fmt/format.h>

namespace sonvira::lib {

bool AppConfig::permits(std::string_view operation) const {
  return std::find(permissions.begin(), permissions.end(), operation) != permissions.end();
}

std::expected<AppConfig, std::string> build_app_config() {
  AppConfig config;
  config.content_security_policy = std::string(kContentSecurityPolicy);
  // The core set (events, window getters, the maximize toggle and the like), window destroy, and the two
  // dialog operations; of these the page uses event listen/unlisten, scale factor, destroy, open and save.
  config.permissions = {
      "event:listen",          "event:unlisten",    "event:emit",          "window:scale_factor",
      "window:inner_size",     "window:outer_size", "window:is_maximized", "window:toggle_maximize",
      "window:title",          "window:destroy",    "dialog:open",         "dialog:save",
      "window:close_listener",
  };
  config.files = embedded_ui_files();
  return config;
}

namespace {

struct ConfigJob {
  std::optional<std::expected<AppConfig, std::string>> result;
  bool threw = false;
};

void* build_on_thread(void* arg) {
  auto* job = static_cast<ConfigJob*>(arg);
  try {
    job->result = build_app_config();
  } catch (...) {
    job->threw = true;
  }
  return nullptr;
}

}  // namespace

std::expected<AppConfig, std::string> build_app_config_on_large_stack() {
  pthread_attr_t attr;
  if (int rc = pthread_attr_init(&attr); rc != 0) {
    return std::unexpected(fmt::format("unable to create thread with 8MiB stack: {}", std::strerror(rc)));
  }
  ConfigJob job;
  pthread_t thread;
  int rc = pthread_attr_setstacksize(&attr, kConfigThreadStackBytes);
  if (rc == 0) rc = pthread_create(&thread, &attr, &build_on_thread, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    return std::unexpected(fmt::format("unable to create thread with 8MiB stack: {}", std::strerror(rc)));
  }
  pthread_join(thread, nullptr);
  if (job.threw || !job.result) {
    return std::unexpected(std::string("creating the generated application context failed"));
  }
  if (!*job.result) {
    return std::unexpected(
        fmt::format("creating the generated application context failed: {}", job.result->error()));
  }
  return std::move(*job.result);
}

}  // namespace sonvira::lib
