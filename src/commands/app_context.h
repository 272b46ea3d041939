#pragma once
// What every command can reach besides its arguments: the long-lived shared state owned by start-up
// (`AppContext`) and the services of the shell that hosts the page (`AppHandle`). Both are seams: tests and
// tools build their own, with a recording event sink, a recording launcher and a temporary data folder.

#include <asio/thread_pool.hpp>

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "audio/jobs/jobs.h"
#include "audio/playback/engine.h"

namespace sonvira::commands {

// Sends an event to the page. Called from any thread (progress comes from workers); the shell hands the
// payload to the page on its own main thread.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit(std::string_view event, std::string payload_json) = 0;
};

// Opens outside pages and reveals files; the desktop uses the system's handlers, tests record the calls.
class Launcher {
 public:
  virtual ~Launcher() = default;
  virtual std::expected<void, std::string> open_url(std::string_view url) = 0;
  virtual std::expected<void, std::string> reveal_path(const std::filesystem::path& path) = 0;
};

// Runs a function on the shell's main thread (the thread of the synchronous commands), after what is queued.
using MainThreadPoster = std::function<void(std::function<void()>)>;

// The application handle (`app` in the commands): how a command reaches the page and the per-user data
// folder.
struct AppHandle {
  EventSink* events = nullptr;
  Launcher* launcher = nullptr;
  MainThreadPoster post_to_main;
  // The application-data folder of "com.sonvira.desktop"; resolved on demand, never at start-up.
  std::function<std::expected<std::filesystem::path, std::string>()> app_data_dir;

  void emit(std::string_view event, std::string payload_json) const {
    if (events != nullptr) events->emit(event, std::move(payload_json));
  }
};

// The store's folder: $XDG_DATA_HOME/com.sonvira.desktop, else ~/.local/share/com.sonvira.desktop (with the
// one-time migration of the legacy store files).
std::expected<std::filesystem::path, std::string> default_app_data_dir();

// The shared state that lives from start-up to exit; commands receive references into it.
struct AppContext {
  audio::AnalysisJobRegistry jobs;
  // Both slots empty at volume 1.0, slot A active; the output device is opened by the first play.
  audio::PlaybackEngine playback;
  // Pool of the asynchronous commands' tasks (their blocking work runs there). Declared last so that it is
  // joined before the state that its tasks use goes away.
  asio::thread_pool workers{4};
};

}  // namespace sonvira::commands
