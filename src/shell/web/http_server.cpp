#include "shell/web/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "shell/web/http_admission.h"
#include "shell/web/http_exchange.h"

namespace sonvira::shell::web {
namespace {

// The room in a connection's pool beside twice its head, for each of its lines: the library's record of it
// (and, with them, room for the answer's head). The library touches all of a connection's pool, so the pool
// is what each connection costs.
constexpr std::size_t kPoolBytesPerLine = 64;

// How often the watch looks for heads not whole in time and bodies that stopped.
constexpr std::chrono::milliseconds kWatchEvery{250};

}  // namespace

// The server: the library's daemon, the listener, the connections' admission, the requests on their way,
// and the watch over heads and bodies.
struct HttpServer::State {
  State(HttpLimits l, HttpRouter r) : limits(l), router(std::move(r)) {}

  const HttpLimits limits;
  const HttpRouter router;
  MHD_Daemon* daemon = nullptr;
  int listener = -1;
  int wake[2] = {-1, -1};
  Admission admission{limits};
  Exchanges exchanges{limits, router, admission};

  std::mutex watch_mutex;
  std::condition_variable watch_wake;
  bool watch_stopped = false;
  std::thread watcher;

  void watch() {
    const auto every =
        std::max(std::chrono::milliseconds(5), std::min({kWatchEvery, limits.head / 4, limits.stall / 4}));
    std::unique_lock lock(watch_mutex);
    while (!watch_stopped) {
      watch_wake.wait_for(lock, every);
      if (watch_stopped) break;
      const auto now = Clock::now();
      admission.watch_heads(now);
      exchanges.watch_bodies(now);
    }
  }
};

HttpServer::HttpServer(HttpLimits limits, HttpRouter router)
    : state_(std::make_shared<State>(limits, std::move(router))) {}

HttpServer::~HttpServer() {
  stop();
  // The accepting loop has ended by now (its owner joins it after the stop); its descriptors go last.
  for (int fd : {state_->listener, state_->wake[0], state_->wake[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

const HttpLimits& HttpServer::limits() const {
  return state_->limits;
}

std::expected<int, std::string> HttpServer::start() {
  State& s = *state_;
  if (::pipe2(s.wake, O_NONBLOCK | O_CLOEXEC) != 0) return std::unexpected(std::string("no wake pipe"));
  s.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s.listener < 0) return std::unexpected(fmt::format("socket: {}", std::strerror(errno)));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (::bind(s.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(s.listener, SOMAXCONN) != 0 ||
      ::getsockname(s.listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    return std::unexpected(fmt::format("listen on 127.0.0.1: {}", std::strerror(errno)));
  }
  // The pool holds a head at its limit with room beside it for the library's own records and the answer's
  // head; a head past the pool is refused by the library itself.
  const std::size_t pool = s.limits.max_head_bytes * 2 + s.limits.max_head_lines * kPoolBytesPerLine;
  // The library's own limit is never reached: at it, a connection it takes from us is refused in its
  // worker and that worker stays locked (libmicrohttpd 0.9.75 leaves a lock taken there), and so does its
  // stop. The connections are held to `max_connections` here (make_room); the library's limit is set so
  // that any one worker could take as many connections as the process can have descriptors.
  const unsigned threads = std::max(1u, s.limits.threads);
  rlimit descriptors{};
  rlim_t most = 1u << 20;
  if (::getrlimit(RLIMIT_NOFILE, &descriptors) == 0 && descriptors.rlim_max != RLIM_INFINITY)
    most = std::min(most, descriptors.rlim_max);
  const auto library_limit =
      static_cast<unsigned>(std::max<rlim_t>(most, 2 * s.limits.max_connections + 1) * threads);
  s.daemon = MHD_start_daemon(
      MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_NO_LISTEN_SOCKET | MHD_USE_ERROR_LOG,
      0, nullptr, nullptr, &Exchanges::on_request, &s.exchanges, MHD_OPTION_EXTERNAL_LOGGER,
      &Admission::on_log, &s.admission, MHD_OPTION_THREAD_POOL_SIZE, threads,
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, pool, MHD_OPTION_CONNECTION_LIMIT, library_limit,
      MHD_OPTION_URI_LOG_CALLBACK, &Exchanges::on_request_line, &s.exchanges, MHD_OPTION_CONNECTION_TIMEOUT,
      static_cast<unsigned>(s.limits.idle.count()), MHD_OPTION_NOTIFY_COMPLETED, &Exchanges::on_completed,
      &s.exchanges, MHD_OPTION_NOTIFY_CONNECTION, &Admission::on_connection, &s.admission, MHD_OPTION_END);
  if (s.daemon == nullptr) return std::unexpected(std::string("the HTTP library did not start"));
  if (!s.admission.open(s.listener, s.wake[0])) return std::unexpected(std::string("no poll set"));
  s.watcher = std::thread([&s] { s.watch(); });
  return static_cast<int>(ntohs(address.sin_port));
}

bool HttpServer::accept_until_stopped() {
  State& s = *state_;
  return s.admission.accept_until_stopped(s.listener, s.wake[0], s.daemon);
}

void HttpServer::stop() {
  State& s = *state_;
  if (!s.admission.stop_accepting()) return;
  if (s.wake[1] >= 0) {
    const char byte = 1;
    (void)!::write(s.wake[1], &byte, 1);
  }
  // Connections still waiting in the backlog are refused now rather than left unanswered; the descriptor
  // itself is closed once the accepting loop has surely ended (in the destructor).
  if (s.listener >= 0) ::shutdown(s.listener, SHUT_RDWR);
  // No connection waits suspended past this point: answers still to come are dropped and streams end.
  s.exchanges.close();
  {
    std::lock_guard lock(s.watch_mutex);
    s.watch_stopped = true;
  }
  s.watch_wake.notify_all();
  if (s.watcher.joinable()) s.watcher.join();
  if (s.daemon != nullptr) MHD_stop_daemon(s.daemon);
  s.daemon = nullptr;
}

}  // namespace sonvira::shell::web
