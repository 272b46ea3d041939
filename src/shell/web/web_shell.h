#pragma once
// The loopback HTTP shell: the same page and the same dispatcher as the window, served to a browser on
// 127.0.0.1 for development and for the browser tests.
//
// Safety: it listens on 127.0.0.1 only, on a port the system picks; every request must carry a Host header
// naming 127.0.0.1 and that port, so rebound host names are refused. The page and its files hold nothing
// secret and need nothing more. The command, shell-operation, event and test-hook routes need the
// per-launch token, which reaches only the shell's own page: the shell's address carries it in its fragment
// (which no browser sends to any server), the page keeps it for its tab and sends it as the X-Sonvira-Token
// header, and its event stream names it in its own address; no answer sets a cookie, so no other port of
// 127.0.0.1 ever receives it. Those routes also refuse what another page of the same browser sends: a
// foreign `Origin` or `Sec-Fetch-Site` is refused, and a POST must name the shell's own origin and send JSON.
// A request that gives a header the guard reads (`Host`, `Origin`, X-Sonvira-Token, `Sec-Fetch-Site`) twice
// is refused on every route, whatever the values.
// Events reach the page as server-sent events, at most 64 streams at once; a stream waiting for its next
// event, like a command waiting for its answer, holds no thread, so open streams never hold up a command. A
// page that lets more than `max_event_queue_bytes` of events wait unread has its stream closed.
//
// Test hooks (only with `test_hooks`), under /__test/: queued answers for the open and save dialogs
// (`dialog`) and the record of the dialog requests, kept only then (`dialog-requests`); file drops with paths
// and physical positions (`drag-drop`); the scale factor (`scale-factor`); a close request (`close-request`);
// any event sent to the page (`emit`); the record of the launcher that stands in for the browser and the
// file manager (`launches`); and the window as the page sees it (`window`).
//
// Page files go out as stored to a client that takes brotli; for one that does not, each file is
// decompressed once and that copy shared by every answer, so clients that ask and never read hold no copy
// of their own.

#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <string>

#include "lib/app_config.h"
#include "lib/command_channel.h"

namespace sonvira::shell::web {

struct WebShellOptions {
  bool test_hooks = false;
  // A request head must be whole this long after its first byte.
  std::chrono::milliseconds head_timeout{std::chrono::seconds(30)};
  // Connections held at once; past it the one idle the longest is closed to make room.
  std::size_t max_connections = 1024;
  // The events one page may let wait unread before its stream is closed.
  std::size_t max_event_queue_bytes = std::size_t{16} * 1024 * 1024;
};

class WebShell {
 public:
  WebShell(const lib::AppConfig& config, lib::AppContext& context, WebShellOptions options = {});
  ~WebShell();
  WebShell(const WebShell&) = delete;
  WebShell& operator=(const WebShell&) = delete;

  // Binds 127.0.0.1 on a free port and starts serving and the main loop.
  std::expected<void, std::string> start();
  // Stops serving; pending calls are dropped.
  void stop();
  enum class End { window_destroyed, stopped, listener_lost };
  // Blocks until the page destroyed its window (window:destroy), stop() was called, or the listener ended
  // without a stop (accepting connections failed for good), and says why. A lost listener is reported
  // before the others: nothing can reach the shell any more, which its owner must not take for a normal end.
  End wait();

  int port() const;
  const std::string& token() const;
  // The dialog requests kept for the test hooks to read (none without them).
  std::size_t dialog_requests_kept() const;
  // http://127.0.0.1:{port}/#token={token}
  std::string url() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A fresh random token (64 hexadecimal digits).
std::string make_launch_token();

}  // namespace sonvira::shell::web
