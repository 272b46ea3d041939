#include "shell/web/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace sonvira::shell::web {
namespace {

using Clock = std::chrono::steady_clock;

// One read from the socket takes at most this much; it is also what an open connection keeps buffered.
constexpr std::size_t kReadChunk = std::size_t{64} * 1024;
// After a request whose body brought at least this much, the memory it freed goes back to the system.
constexpr std::uint64_t kGiveBackAfterBytes = 1u << 20;
// What a refused connection's closing reads of the bytes still on their way, so that the answer is not
// lost to a reset: the client reads it before it learns that the rest was not read.
constexpr std::size_t kLingerBytes = 1u << 20;

// Waits up to `timeout` for `events` on `fd`: above 0 when ready (or ended), 0 when the time ran out.
int poll_one(int fd, short events, std::chrono::milliseconds timeout) {
  pollfd entry{fd, events, 0};
  const auto end = Clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    const int ms = static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
    const int ready = ::poll(&entry, 1, ms);
    if (ready < 0 && errno == EINTR) continue;
    return ready;
  }
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Serves every accepted connection on a thread of its own while it has a request to answer. An event
// stream keeps its thread for as long as its page is open; with a fixed pool, as many open pages as threads
// would leave no thread for a command. This pool starts another thread whenever none is free, up to
// `limit` (past it, connections wait for a thread); its threads stay until the server shuts down.
class ConnectionPool final : public httplib::TaskQueue {
 public:
  ConnectionPool(std::size_t limit, std::function<void()> on_shutdown)
      : limit_(limit), on_shutdown_(std::move(on_shutdown)) {}
  ~ConnectionPool() override { shutdown(); }

  void enqueue(std::function<void()> fn) override {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(fn));
      if (idle_ < jobs_.size() && threads_.size() < limit_) threads_.emplace_back([this] { work(); });
    }
    wake_.notify_one();
  }

  // Runs what is queued, then joins every thread.
  void shutdown() override {
    if (on_shutdown_) std::exchange(on_shutdown_, nullptr)();
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(mutex_);
      shutting_down_ = true;
      threads.swap(threads_);
    }
    wake_.notify_all();
    for (std::thread& thread : threads) thread.join();
  }

 private:
  void work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        ++idle_;
        wake_.wait(lock, [&] { return shutting_down_ || !jobs_.empty(); });
        --idle_;
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  const std::size_t limit_;
  std::function<void()> on_shutdown_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool shutting_down_ = false;
};

void address_of(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  const int got = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size)
                       : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  if (got != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
    ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    port = ntohs(v4->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
    ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    port = ntohs(v6->sin6_port);
  }
  ip = text;
}

}  // namespace

void release_free_memory() {
#if defined(__GLIBC__)
  ::malloc_trim(0);
#endif
}

enum class Framing { none, length, chunked };

// One accepted connection: the stream the parser reads and writes, with the buffer that lasts as long as
// the connection and the accounting of the request being served.
struct HttpServer::Connection final : httplib::Stream {
  Connection(int socket_fd, const HttpLimits& l) : fd(socket_fd), limits(l) {}

  const int fd;
  const HttpLimits& limits;
  std::string buffer;  // bytes received and not yet parsed: buffer[start, end)
  std::size_t start = 0;

  // The request being served.
  Clock::time_point started;
  std::uint64_t received = 0;  // bytes that arrived while it was served
  std::uint64_t consumed = 0;  // bytes the parser took
  bool guarded = false;        // its head was parsed and checked
  std::uint64_t body_start = 0;
  Framing framing = Framing::none;
  std::uint64_t length = 0;
  bool over_limit = false;
  bool close = false;

  void begin_request() {
    started = Clock::now();
    received = 0;
    consumed = 0;
    guarded = false;
    body_start = 0;
    framing = Framing::none;
    length = 0;
    over_limit = false;
    close = false;
  }
  std::size_t buffered() const { return buffer.size() - start; }
  std::uint64_t body_bytes() const { return guarded ? consumed - body_start : 0; }
  // Whether bytes of the request's body may still wait unread, which must never be parsed as a request.
  bool body_left_unread() const {
    if (!guarded) return true;
    switch (framing) {
      case Framing::none:
        return false;
      case Framing::length:
        return body_bytes() < length;
      case Framing::chunked:
        return true;
    }
    return true;
  }
  void release_buffer() {
    if (buffered() == 0) std::string().swap(buffer), start = 0;
  }

  bool is_readable() const override { return buffered() > 0 || poll_one(fd, POLLIN, limits.stall) > 0; }
  bool is_writable() const override { return poll_one(fd, POLLOUT, limits.stall) > 0; }

  ssize_t read(char* ptr, size_t size) override {
    if (over_limit) return -1;
    if (guarded && framing == Framing::chunked) {
      // The chunk framing beside the payload is allowed a sixty-fourth of the limit.
      const std::uint64_t allowed = limits.max_body_bytes + limits.max_body_bytes / 64;
      const std::uint64_t taken = body_bytes();
      if (taken >= allowed) {
        over_limit = true;
        return -1;
      }
      size = static_cast<size_t>(std::min<std::uint64_t>(size, allowed - taken));
    }
    if (buffered() == 0 && !fill()) return -1;
    const std::size_t n = std::min(size, buffered());
    std::memcpy(ptr, buffer.data() + start, n);
    start += n;
    consumed += n;
    if (start == buffer.size()) {
      buffer.clear();
      start = 0;
    }
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    std::size_t sent = 0;
    while (sent < size) {
      if (poll_one(fd, POLLOUT, limits.stall) <= 0) return -1;
      const ssize_t n = ::send(fd, ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        return -1;
      }
      sent += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { address_of(fd, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { address_of(fd, false, ip, port); }
  socket_t socket() const override { return fd; }

 private:
  // Waits for more bytes: the request ends when they stop for `stall`, or when after its first `stall`
  // they have come slower than `min_rate_bytes_per_second` on average.
  bool fill() {
    for (;;) {
      const auto rate_deadline =
          started + limits.stall +
          std::chrono::milliseconds(received * 1000 /
                                    std::max<std::size_t>(limits.min_rate_bytes_per_second, 1));
      const auto left = std::min<Clock::duration>(limits.stall, rate_deadline - Clock::now());
      if (left <= Clock::duration::zero()) return false;
      if (poll_one(fd, POLLIN, std::chrono::ceil<std::chrono::milliseconds>(left)) <= 0) return false;
      if (start > 0) {
        buffer.erase(0, start);
        start = 0;
      }
      const std::size_t old = buffer.size();
      buffer.resize(old + kReadChunk);
      const ssize_t n = ::recv(fd, buffer.data() + old, kReadChunk, MSG_DONTWAIT);
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
        buffer.resize(old);
        continue;
      }
      if (n <= 0) {
        buffer.resize(old);
        return false;
      }
      buffer.resize(old + static_cast<std::size_t>(n));
      received += static_cast<std::uint64_t>(n);
      return true;
    }
  }
};

namespace {
thread_local HttpServer::Connection* t_current = nullptr;

struct Refusal {
  int status;
  std::string text;
};

// The framing of a request's body, checked from its head before any of the body is read.
std::optional<Refusal> check_framing(const httplib::Request& req, HttpServer::Connection& c,
                                     std::size_t max_body) {
  std::optional<std::uint64_t> length;
  bool unclear = false;
  for (auto [at, end] = req.headers.equal_range("Content-Length"); at != end; ++at) {
    const std::string_view value = trimmed(at->second);
    const bool digits =
        !value.empty() && value.size() <= 18 &&
        std::all_of(value.begin(), value.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    if (!digits) {
      unclear = true;
      continue;
    }
    const std::uint64_t n = std::stoull(std::string(value));
    if (length && *length != n) unclear = true;
    length = n;
  }
  if (unclear) return Refusal{400, "The request's Content-Length is not one number."};
  const std::size_t codings = req.get_header_value_count("Transfer-Encoding");
  if (codings > 0 && length) {
    return Refusal{400, "A request cannot carry both Content-Length and Transfer-Encoding."};
  }
  if (codings > 0) {
    if (codings != 1 ||
        !equals_ignoring_case(trimmed(req.get_header_value("Transfer-Encoding")), "chunked")) {
      return Refusal{501, "Only the chunked transfer coding is understood."};
    }
    c.framing = Framing::chunked;
    return std::nullopt;
  }
  if (length) {
    if (*length > max_body) {
      return Refusal{413, fmt::format("The request body is larger than {} bytes.", max_body)};
    }
    c.framing = *length > 0 ? Framing::length : Framing::none;
    c.length = *length;
    return std::nullopt;
  }
  // Without either header the parser would read such a body up to the end of the connection.
  if (req.method == "POST" || req.method == "PUT" || req.method == "PATCH") {
    return Refusal{411, "A request body needs a Content-Length."};
  }
  return std::nullopt;
}

}  // namespace

struct HttpServer::State {
  explicit State(HttpLimits l) : limits(l) {}

  const HttpLimits limits;
  HandlerWithResponse guard;

  std::mutex mutex;
  bool closing = false;
  ConnectionPool* pool = nullptr;
  std::set<Connection*> open;       // every connection, busy or idle
  std::vector<Connection*> handed;  // gone idle, not yet taken by the watcher
  int wake[2] = {-1, -1};
  std::thread watcher;

  void wake_watcher() {
    const char byte = 1;
    (void)!::write(wake[1], &byte, 1);
  }

  // Ends a connection: its answer goes out first, then what is still on its way is read for a moment and
  // dropped, so the client reads the answer rather than a reset.
  void finish(Connection* c) {
    ::shutdown(c->fd, SHUT_WR);
    char sink[16 * 1024];
    for (std::size_t drained = 0; drained < kLingerBytes;) {
      const ssize_t n = ::recv(c->fd, sink, sizeof sink, MSG_DONTWAIT);
      if (n <= 0) break;
      drained += static_cast<std::size_t>(n);
    }
    {
      std::lock_guard lock(mutex);
      open.erase(c);
      ::close(c->fd);
    }
    delete c;
  }

  void hand_to_watcher(Connection* c) {
    c->release_buffer();
    {
      std::lock_guard lock(mutex);
      if (!closing) {
        handed.push_back(c);
        c = nullptr;
      }
    }
    if (c != nullptr) {
      finish(c);
    } else {
      wake_watcher();
    }
  }

  // Idle connections wait here, without a thread of their own, for their next request.
  void watch(const std::function<void(Connection*)>& serve_again) {
    std::vector<std::pair<Connection*, Clock::time_point>> idle;
    std::vector<pollfd> entries;
    for (;;) {
      bool stop = false;
      {
        std::lock_guard lock(mutex);
        for (Connection* c : handed) idle.emplace_back(c, Clock::now());
        handed.clear();
        stop = closing;
      }
      if (stop) {
        for (auto& [c, since] : idle) finish(c);
        return;
      }
      // Past the limit, the connections idle longest go first; so do those idle too long.
      while (idle.size() > limits.max_idle_connections) {
        finish(idle.front().first);
        idle.erase(idle.begin());
      }
      const auto now = Clock::now();
      std::erase_if(idle, [&](const auto& entry) {
        if (now - entry.second < limits.idle) return false;
        finish(entry.first);
        return true;
      });
      entries.assign(1, pollfd{wake[0], POLLIN, 0});
      auto timeout = std::chrono::milliseconds(-1);
      for (const auto& [c, since] : idle) {
        entries.push_back(pollfd{c->fd, POLLIN, 0});
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(since + limits.idle - now);
        if (timeout.count() < 0 || left < timeout) timeout = left;
      }
      const int ready = ::poll(entries.data(), entries.size(), static_cast<int>(timeout.count()));
      if (ready <= 0) continue;
      if (entries[0].revents != 0) {
        char bytes[64];
        while (::read(wake[0], bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes)) {
        }
      }
      std::vector<Connection*> woken;
      for (std::size_t i = entries.size() - 1; i >= 1; --i) {
        if (entries[i].revents == 0) continue;
        woken.push_back(idle[i - 1].first);
        idle.erase(idle.begin() + static_cast<std::ptrdiff_t>(i - 1));
      }
      for (Connection* c : woken) serve_again(c);
    }
  }
};

HttpServer::HttpServer(HttpLimits limits) : state_(std::make_unique<State>(limits)) {
  State& s = *state_;
  if (::pipe(s.wake) != 0) s.wake[0] = s.wake[1] = -1;
  for (int fd : s.wake) {
    if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  const auto seconds = [](std::chrono::milliseconds d) {
    return static_cast<time_t>(std::chrono::ceil<std::chrono::seconds>(d).count());
  };
  // Blocking reads and writes never happen on a connection; these bound them should the socket be used so.
  set_read_timeout(seconds(limits.stall), 0);
  set_write_timeout(seconds(limits.stall), 0);
  // What the answers announce; the watcher keeps idle connections for as long.
  set_keep_alive_timeout(seconds(limits.idle));
  set_keep_alive_max_count(1000000);
  set_payload_max_length(limits.max_body_bytes);

  new_task_queue = [this] {
    auto* pool = new ConnectionPool(state_->limits.max_threads, [this] {
      std::lock_guard lock(state_->mutex);
      state_->pool = nullptr;
    });
    std::lock_guard lock(state_->mutex);
    state_->pool = pool;
    return pool;
  };

  set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    Connection* c = t_current;
    if (c != nullptr) {
      c->guarded = true;
      c->body_start = c->consumed;
      if (auto refusal = check_framing(req, *c, state_->limits.max_body_bytes)) {
        res.status = refusal->status;
        res.set_content(refusal->text, "text/plain");
        close_after(res);
        return HandlerResponse::Handled;
      }
    }
    return state_->guard ? state_->guard(req, res) : HandlerResponse::Unhandled;
  });

  // A chunked body that passed the limit ends its read as a failed one; its answer says why.
  set_error_handler(HandlerWithResponse([this](const httplib::Request&, httplib::Response& res) {
    Connection* c = t_current;
    if (c == nullptr || !c->over_limit || res.status == 413) return HandlerResponse::Unhandled;
    res.status = 413;
    res.set_content(fmt::format("The request body is larger than {} bytes.", state_->limits.max_body_bytes),
                    "text/plain");
    close_after(res);
    return HandlerResponse::Handled;
  }));

  s.watcher = std::thread([this] {
    state_->watch([this](Connection* c) {
      std::unique_lock lock(state_->mutex);
      if (state_->closing || state_->pool == nullptr) {
        lock.unlock();
        state_->finish(c);
        return;
      }
      state_->pool->enqueue([this, c] { serve(c); });
    });
  });
}

HttpServer::~HttpServer() {
  close_connections();
  stop();
  for (int fd : state_->wake) {
    if (fd >= 0) ::close(fd);
  }
}

void HttpServer::set_guard(HandlerWithResponse guard) {
  state_->guard = std::move(guard);
}

const HttpLimits& HttpServer::limits() const {
  return state_->limits;
}

void HttpServer::close_connections() {
  State& s = *state_;
  {
    std::lock_guard lock(s.mutex);
    s.closing = true;
    // Wakes every worker that waits to read or write, and every idle connection.
    for (Connection* c : s.open) ::shutdown(c->fd, SHUT_RDWR);
  }
  s.wake_watcher();
  if (s.watcher.joinable()) s.watcher.join();
}

void HttpServer::close_after(httplib::Response& res) {
  if (res.get_header_value("Connection") != "close") res.set_header("Connection", "close");
  if (t_current != nullptr) t_current->close = true;
}

void HttpServer::refuse_body_too_large(httplib::Response& res) {
  res.status = 413;
  res.set_content("The request body is too large.", "text/plain");
  if (t_current != nullptr) t_current->over_limit = true;
  close_after(res);
}

bool HttpServer::process_and_close_socket(socket_t sock) {
  State& s = *state_;
  auto* c = new Connection(sock, s.limits);
  {
    std::lock_guard lock(s.mutex);
    if (!s.closing) {
      s.open.insert(c);
    } else {
      ::close(sock);
      delete c;
      return false;
    }
  }
  serve(c);
  return true;
}

void HttpServer::serve(Connection* c) {
  State& s = *state_;
  t_current = c;
  for (;;) {
    // Nothing to read yet: the connection waits with the watcher, not on this thread.
    if (c->buffered() == 0 && poll_one(c->fd, POLLIN, std::chrono::milliseconds(0)) == 0) {
      t_current = nullptr;
      s.hand_to_watcher(c);
      return;
    }
    c->begin_request();
    bool client_closes = false;
    bool closing = false;
    {
      std::lock_guard lock(s.mutex);
      closing = s.closing;
    }
    const bool answered = process_request(*c, closing, client_closes, nullptr);
    const bool large = c->body_bytes() >= kGiveBackAfterBytes || c->received >= kGiveBackAfterBytes;
    const bool keep = answered && !closing && !client_closes && !c->close && !c->body_left_unread();
    if (large) release_free_memory();
    if (!keep) break;
  }
  t_current = nullptr;
  s.finish(c);
}

}  // namespace sonvira::shell::web
