#pragma once
// The web shell's HTTP/1.1 server: cpp-httplib parses and routes each request, on connections that this
// class serves itself, so that the framing and the life of a connection follow rules of our own:
//
// - Each connection reads through one buffer that lasts as long as the connection, so requests written at
//   once (pipelining) are all read and answered in order; nothing a client sent is dropped unanswered.
// - A request gives up only when its bytes stop for `stall` or when it arrives far slower than any page sends
//   (`min_rate` after a first `stall`); a busy machine's pauses end no request.
// - An idle keep-alive connection holds no thread: one watcher waits for all of them and hands a connection
//   back to a worker when its next request arrives. Idle connections are kept for `idle`, longer than
//   browsers keep one, so a browser never reuses one that the server is closing.
// - Before the body is read: two `Content-Length` headers that disagree, a length that is no number,
//   `Content-Length` beside `Transfer-Encoding`, or a body with neither, are refused with 400 or 411; a
//   transfer coding other than chunked with 501; a length over `max_body_bytes` with 413. A chunked body
//   is counted as it arrives and refused with 413 once it passes the same limit (its chunk framing is
//   allowed `max_body_bytes / 64` beside it). A refused body is never read further and its connection
//   closes after the answer; so does every connection whose last request left bytes of its body unread.
// - Memory taken for a large body is handed back to the system after its request.
// - `close_connections` ends every open and idle connection at once; with `stop` the server ends promptly.
//
// Handlers and the guard run on the connection's thread; `close_after` and `refuse_body_too_large` act on
// the request that thread serves.

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>

namespace sonvira::shell::web {

// Hands memory freed by this process back to the system (where the allocator can be asked to).
void release_free_memory();

struct HttpLimits {
  std::size_t max_body_bytes = std::size_t{64} * 1024 * 1024;
  std::chrono::milliseconds stall{std::chrono::seconds(30)};
  std::size_t min_rate_bytes_per_second = std::size_t{64} * 1024;
  std::chrono::milliseconds idle{std::chrono::seconds(330)};
  std::size_t max_idle_connections = 256;
  // Requests served at once; past it, connections wait for a thread.
  std::size_t max_threads = 112;
};

class HttpServer final : public httplib::Server {
 public:
  explicit HttpServer(HttpLimits limits);
  ~HttpServer() override;
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Runs after the framing checks and before the body is read (the pre-routing handler).
  void set_guard(HandlerWithResponse guard);
  // Ends every open and idle connection now and every connection accepted from now on.
  void close_connections();

  // The answer being built closes its connection once written.
  static void close_after(httplib::Response& res);
  // Refuses the request being read with 413, for a body counted by its handler past the limit.
  static void refuse_body_too_large(httplib::Response& res);

  const HttpLimits& limits() const;

  struct Connection;
  struct State;

 private:
  bool process_and_close_socket(socket_t sock) override;
  // Answers the connection's requests while they come, then hands it to the watcher or ends it.
  void serve(Connection* c);

  std::unique_ptr<State> state_;
};

}  // namespace sonvira::shell::web
