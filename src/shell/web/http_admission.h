#pragma once
// The connections of the HTTP server from their accept to their end, as the server follows them beside the
// library: which are taken, which part of a request each is in, the heads that do not come whole in time,
// and which connection makes room when every slot is held (see http_server.h). Internal to the server.

#include <microhttpd.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "shell/web/http_head.h"
#include "shell/web/http_server.h"

namespace sonvira::shell::web {

using Clock = std::chrono::steady_clock;

// One connection from its accept to its end: which part of a request it is in, so that a head that does not
// come whole in time is refused and the oldest idle connections make room when every slot is taken.
struct Connection {
  enum class Phase { idle, head, request };
  int fd = -1;
  // Until its first head is whole the server holds the connection itself; then the library has it.
  bool with_library = false;
  // Set once the library has taken the connection; what it points to is read only on the connection's own
  // thread of the library.
  MHD_Connection* mhd = nullptr;
  sockaddr_storage peer{};
  socklen_t peer_size = 0;
  // The library's thread that serves the connection, once it has called us for it.
  std::thread::id worker;
  Phase phase = Phase::idle;
  // idle: since when; head: since its first byte was seen.
  Clock::time_point since;
  // Where the next head starts, counted in the bytes received on the connection: the end of the last
  // request that completed, or, where its length on the wire is not known, the bytes the library had taken
  // off the socket when it completed. More received means a head (one that came before the connection was
  // idle again, in the same burst as the request before it, included).
  std::uint64_t next_head_at = 0;
  // The length of the target of the request line last come, until the connection is idle again.
  std::size_t target_bytes = 0;
  // The watch has seen the library hold more of this head than the limit (kept connections only).
  bool seen_past_limit = false;
  bool cut = false;
};

class Admission {
 public:
  explicit Admission(const HttpLimits& limits) : limits_(limits) {}
  ~Admission();
  Admission(const Admission&) = delete;
  Admission& operator=(const Admission&) = delete;

  // Makes the set the accepting loop waits on; false when the system gives none.
  bool open(int listener, int wake);

  // Accepts on `listener` until stop_accepting(), or until the listener fails for good; true when it was
  // stopped. A byte on `wake` makes it look again. Each connection is held until its first head is whole
  // within the limits and then handed to `daemon`; a head past them is refused before the library reads it.
  bool accept_until_stopped(int listener, int wake, MHD_Daemon* daemon);
  // Ends the accepting loop and any hand-over to the library after it; false when it had been ended before.
  bool stop_accepting();

  // The library's notice of a connection it takes or ends (MHD_OPTION_NOTIFY_CONNECTION; `cls` is the
  // admission).
  static void on_connection(void* cls, MHD_Connection* connection, void** socket_context,
                            MHD_ConnectionNotificationCode code);

  // The connection on `fd`, now in a head if it was idle (its request line, with a target of
  // `target_bytes`, has come); null when it is not followed.
  std::shared_ptr<Connection> request_line_came(int fd, std::size_t target_bytes);
  // The head is whole: the connection is in its request until it completes.
  void request_began(Connection& c);
  // The request has completed, the system having received `received` bytes on the connection, the request
  // having taken `request_bytes` of them when that is known: it is idle again until more come than the
  // request took.
  void became_idle(Connection& c, std::uint64_t received, std::optional<std::uint64_t> request_bytes);
  // Ends `c` at once, if the library still holds it.
  void cut_if_held(const std::shared_ptr<Connection>& c);

  // The library's log (MHD_OPTION_EXTERNAL_LOGGER; `cls` is the admission). The library refuses a later head
  // of a kept connection that outgrows its pool with a page of its own; it logs the refusal on the
  // connection's thread just before it writes it, and the server answers first, in its own words, every
  // head of that thread's connections that is past the limits, so the library's page finds the connection
  // shut.
  static void on_log(void* cls, const char* format, va_list arguments);

  // A connection that received bytes since it became idle is in a head from then on; one whose head is not
  // whole within the head limit is answered 408 and ended.
  void watch_heads(Clock::time_point now);

 private:
  void refuse_heads_past_limits(int status);
  // How `c`'s head stands against the limits, from the bytes the library has taken of it and the `lines`
  // of it the library holds (0 when unknown); under `mutex_`.
  head::HeadSight head_as_taken(const Connection& c, int status, int lines) const;
  bool make_room();
  static void cut(Connection& c);
  enum class Accepted { one, none, listener_failed, stopped };
  // Accepts one connection and holds it.
  Accepted accept_one(int listener, int wake, int held);
  // Looks at what a held connection has sent so far: hands it to the library, refuses it, ends it, or
  // waits for more.
  void look_at(int fd, int held, MHD_Daemon* daemon, std::string& start);
  // Hands a held connection to the library (cut already, when refused), or closes it when the server stops.
  void hand_over(const std::shared_ptr<Connection>& c, int held, MHD_Daemon* daemon);
  // Ends a held connection here: it leaves the table and its descriptor is closed.
  void close_held(int fd, int held);
  void close_every_held(int held);

  const HttpLimits& limits_;
  std::mutex mutex_;
  // Every connection from its accept to its end, by its descriptor.
  std::unordered_map<int, std::shared_ptr<Connection>> connections_;
  // Held while a connection is handed to the library, so the stop never races an accept.
  std::mutex accept_mutex_;
  bool accepting_stopped_ = false;
  int held_ = -1;  // the accepting loop's set
};

}  // namespace sonvira::shell::web
