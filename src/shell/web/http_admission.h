#pragma once
// The connections of the HTTP server from their accept to their end, as the server follows them beside the
// library: which are taken, which part of a request each is in, the heads that do not come whole in time,
// and which connection makes room when every slot is held (see http_server.h). Internal to the server.

#include <microhttpd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "shell/web/http_server.h"

namespace sonvira::shell::web {

using Clock = std::chrono::steady_clock;

// One connection from its accept to its end: which part of a request it is in, so that a head that does not
// come whole in time is refused and the oldest idle connections make room when every slot is taken.
struct Connection {
  enum class Phase { idle, head, request };
  int fd = -1;
  MHD_Connection* mhd = nullptr;  // set once the library has taken the connection
  Phase phase = Phase::idle;
  // idle: since when; head: since its first byte was seen.
  Clock::time_point since;
  // The bytes the system had received on the connection when it last became idle; more means a head.
  std::uint64_t received_when_idle = 0;
  bool cut = false;
};

class Admission {
 public:
  explicit Admission(const HttpLimits& limits) : limits_(limits) {}

  // Accepts on `listener` and hands each connection to `daemon` until stop_accepting(), or until the
  // listener fails for good; true when it was stopped. A byte on `wake` makes it look again.
  bool accept_until_stopped(int listener, int wake, MHD_Daemon* daemon);
  // Ends the accepting loop and any hand-over to the library after it; false when it had been ended before.
  bool stop_accepting();

  // The library's notice of a connection it takes or ends (MHD_OPTION_NOTIFY_CONNECTION; `cls` is the
  // admission).
  static void on_connection(void* cls, MHD_Connection* connection, void** socket_context,
                            MHD_ConnectionNotificationCode code);

  // The connection on `fd`, now in a head if it was idle (its request line has come); null when it is not
  // followed.
  std::shared_ptr<Connection> request_line_came(int fd);
  // The head is whole: the connection is in its request until it completes.
  void request_began(Connection& c);
  // The request has completed: the connection is idle again until more than `received` bytes came.
  void became_idle(Connection& c, std::uint64_t received);
  // Ends `c` at once, if the library still holds it.
  void cut_if_held(const std::shared_ptr<Connection>& c);

  // A connection that received bytes since it became idle is in a head from then on; one whose head is not
  // whole within the head limit is answered 408 and ended.
  void watch_heads(Clock::time_point now);

 private:
  bool make_room();
  static void cut(Connection& c);

  const HttpLimits& limits_;
  std::mutex mutex_;
  // Every connection from its accept to its end, by its descriptor.
  std::unordered_map<int, std::shared_ptr<Connection>> connections_;
  // Held while a connection is handed to the library, so the stop never races an accept.
  std::mutex accept_mutex_;
  bool accepting_stopped_ = false;
};

}  // namespace sonvira::shell::web
