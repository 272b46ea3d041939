#include "shell/web/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

#include "shell/web/http_head.h"
#include "shell/web/mapped_body.h"
#include "shell/web/socket_answer.h"

namespace sonvira::shell::web {
namespace {

using head::Framing;
using head::refusal;

using Clock = std::chrono::steady_clock;

// The room in a connection's pool beside twice its head: the library's records of the head's lines and the
// answer's head. The library touches all of a connection's pool, so the pool is what each connection costs.
constexpr std::size_t kPoolRecordBytes = std::size_t{8} * 1024;

// How often the body watch looks for bodies that stopped.
constexpr std::chrono::milliseconds kWatchEvery{250};

// One connection from its accept to its end, as the shell follows it beside the library: which part of a
// request it is in, so that a head that does not come whole in time is refused and the oldest idle
// connections make room when every slot is taken.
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

// The answer a handler gives later: its connection waits, suspended, until it comes.
struct Pending {
  std::mutex mutex;
  MHD_Connection* connection = nullptr;  // null once the connection ended or the server stops
  bool in_handler = false;
  bool suspended = false;
  std::optional<HttpResponse> reply;
};

// A stream being sent: what the source gave and is not written yet, and whether the connection waits.
struct StreamRecord {
  std::mutex mutex;
  MHD_Connection* connection = nullptr;
  std::weak_ptr<Connection> link;
  HttpServer::State* owner = nullptr;  // outlives the stream: the server's stop ends every stream
  std::shared_ptr<HttpStream> source;
  std::string piece;
  std::size_t offset = 0;
  bool suspended = false;
  bool closing = false;

  void wake() {
    std::lock_guard lock(mutex);
    if (!suspended || connection == nullptr) return;
    suspended = false;
    MHD_resume_connection(connection);
  }
};

// One request on its way through the server.
struct Exchange {
  HttpRequest request;
  std::string target;  // the request target as sent
  std::shared_ptr<Connection> connection;
  bool head_done = false;
  Framing framing = Framing::none;
  std::uint64_t length = 0;
  HttpAction::BodyHandler handler;
  // The answer to a request without a body, given on the library's next call: an answer queued from the
  // head alone makes the library end the connection after it.
  std::optional<HttpAction> deferred;
  std::shared_ptr<MappedBody> body = std::make_shared<MappedBody>();
  std::shared_ptr<Pending> pending;

  // While the body is read (guarded by the server's mutex).
  int fd = -1;
  bool reading = false;
  bool timed_out = false;
  Clock::time_point started;
  Clock::time_point last_progress;
  std::uint64_t received = 0;

  bool has_body() const { return framing == Framing::chunked || (framing == Framing::length && length > 0); }
};

MHD_Response* make_response(HttpResponse&& r) {
  MHD_Response* response = nullptr;
  if (!r.static_body.empty()) {
    response = MHD_create_response_from_buffer(
        r.static_body.size(), const_cast<unsigned char*>(r.static_body.data()), MHD_RESPMEM_PERSISTENT);
  } else if (r.shared_body) {
    // The answer holds the shared bytes until the library lets it go.
    auto* held = new std::shared_ptr<const std::string>(std::move(r.shared_body));
    response = MHD_create_response_from_buffer_with_free_callback_cls(
        (*held)->size(), const_cast<char*>((*held)->data()),
        [](void* cls) { delete static_cast<std::shared_ptr<const std::string>*>(cls); }, held);
    if (response == nullptr) delete held;
  } else {
    auto* body = new std::string(std::move(r.body));
    response = MHD_create_response_from_buffer_with_free_callback_cls(
        body->size(), body->data(), [](void* cls) { delete static_cast<std::string*>(cls); }, body);
    if (response == nullptr) delete body;
  }
  if (response == nullptr) return nullptr;
  for (const HttpField& field : r.headers) {
    MHD_add_response_header(response, field.name.c_str(), field.value.c_str());
  }
  if (r.close) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
  return response;
}

MHD_Result queue(MHD_Connection* connection, HttpResponse&& r) {
  const int status = r.status;
  MHD_Response* response = make_response(std::move(r));
  if (response == nullptr) return MHD_NO;
  const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(status), response);
  MHD_destroy_response(response);
  return queued;
}

}  // namespace

struct HttpServer::State {
  State(HttpLimits l, HttpRouter r) : limits(l), router(std::move(r)) {}

  const HttpLimits limits;
  const HttpRouter router;
  MHD_Daemon* daemon = nullptr;
  int listener = -1;
  int wake[2] = {-1, -1};

  std::mutex mutex;
  bool closing = false;
  std::condition_variable watch_wake;
  std::set<Exchange*> reading;  // bodies being read, for the watch
  std::set<std::shared_ptr<Pending>> pendings;
  std::set<std::shared_ptr<StreamRecord>> streams;
  // Every connection from its accept to its end, by its descriptor.
  std::unordered_map<int, std::shared_ptr<Connection>> connections;
  std::thread watcher;
  // Held while a connection is handed to the library, so the stop never races an accept.
  std::mutex accept_mutex;
  bool accepting_stopped = false;

  // Every body that stopped, or comes far slower than any page sends, is answered 408 and ended; the
  // library then finds its connection closed.
  void watch() {
    const auto every =
        std::max(std::chrono::milliseconds(5), std::min({kWatchEvery, limits.head / 4, limits.stall / 4}));
    std::unique_lock lock(mutex);
    while (!closing) {
      watch_wake.wait_for(lock, every);
      const auto now = Clock::now();
      watch_heads(now);
      const auto rate = std::max<std::size_t>(limits.min_rate_bytes_per_second, 1);
      for (auto it = reading.begin(); it != reading.end();) {
        Exchange* ex = *it;
        const auto rate_deadline =
            ex->started + limits.stall + std::chrono::milliseconds(ex->received * 1000 / rate);
        if (now < std::min(ex->last_progress + limits.stall, rate_deadline)) {
          ++it;
          continue;
        }
        ex->timed_out = true;
        ex->reading = false;
        socket_answer::refuse(ex->fd, 408, "The request body stopped before its end.");
        ::shutdown(ex->fd, SHUT_RDWR);
        it = reading.erase(it);
      }
    }
  }

  // A connection that received bytes since it became idle is in a head from then on (whether or not the
  // library has seen its request line); a head not whole within `limits.head` is answered 408 and its
  // connection ends, however its bytes trickle in.
  void watch_heads(Clock::time_point now) {
    for (auto& [fd, c] : connections) {
      if (c->mhd == nullptr || c->cut) continue;
      if (c->phase == Connection::Phase::idle && socket_answer::bytes_received(fd) > c->received_when_idle) {
        c->phase = Connection::Phase::head;
        c->since = now;
      }
      if (c->phase == Connection::Phase::head && now - c->since >= limits.head) {
        socket_answer::refuse(fd, 408, "The request head did not come whole in time.");
        cut(*c);
      }
    }
  }

  // Ends a connection from outside the library: it finds the socket shut and closes it. Under `mutex`,
  // while the library still holds the connection (the descriptor cannot have been closed yet).
  static void cut(Connection& c) {
    c.cut = true;
    ::shutdown(c.fd, SHUT_RDWR);
  }

  // Whether a new connection may be taken; when every slot is held, the connection idle the longest (else
  // the one longest in its head) is ended to make room. Under `mutex`.
  bool make_room() {
    const auto live = static_cast<std::size_t>(std::count_if(
        connections.begin(), connections.end(), [](const auto& entry) { return !entry.second->cut; }));
    if (live < limits.max_connections) return true;
    Connection* oldest = nullptr;
    for (const auto& [fd, c] : connections) {
      if (c->mhd == nullptr || c->cut || c->phase == Connection::Phase::request) continue;
      const bool better = oldest == nullptr ||
                          (c->phase == Connection::Phase::idle && oldest->phase != Connection::Phase::idle) ||
                          (c->phase == oldest->phase && c->since < oldest->since);
      if (better) oldest = c.get();
    }
    if (oldest != nullptr) {
      cut(*oldest);
      return true;
    }
    // Nothing can be closed (requests in progress, or connections not yet with the library): up to twice
    // the limit are taken meanwhile, never more.
    return live < 2 * limits.max_connections;
  }

  // The request line has come: the connection is in a head (if the watch had not seen it yet).
  static void* on_request_line(void* cls, const char* uri, MHD_Connection* connection) {
    State& s = *static_cast<State*>(cls);
    auto* ex = new Exchange;
    ex->target = uri;
    if (const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD)) {
      std::lock_guard lock(s.mutex);
      if (auto found = s.connections.find(info->connect_fd); found != s.connections.end()) {
        ex->connection = found->second;
        if (found->second->phase == Connection::Phase::idle) {
          found->second->phase = Connection::Phase::head;
          found->second->since = Clock::now();
        }
      }
    }
    return ex;
  }

  static MHD_Result on_request(void* cls, MHD_Connection* connection, const char* url, const char* method,
                               const char* version, const char* upload_data, std::size_t* upload_size,
                               void** context) {
    State& s = *static_cast<State*>(cls);
    auto* ex = static_cast<Exchange*>(*context);
    if (ex == nullptr) {
      ex = new Exchange;
      ex->target = url;
      *context = ex;
    }
    if (!ex->head_done) {
      ex->head_done = true;
      return s.on_head(connection, method, version, *ex);
    }
    if (ex->pending) return s.deliver(connection, *ex);
    if (ex->deferred) {
      HttpAction action = std::move(*ex->deferred);
      ex->deferred.reset();
      if (action.source) return s.start_stream(connection, *ex, std::move(action));
      return queue(connection, std::move(action.response));
    }
    if (*upload_size > 0) {
      const std::size_t n = *upload_size;
      *upload_size = 0;
      {
        std::lock_guard lock(s.mutex);
        if (ex->timed_out || s.closing) return MHD_NO;
        ex->received += n;
        ex->last_progress = Clock::now();
      }
      if (ex->body->size() + n > s.limits.max_body_bytes || !ex->body->append(upload_data, n)) {
        s.stop_reading(*ex);
        ex->body->release();
        socket_answer::refuse(
            ex->fd, 413, fmt::format("The request body is larger than {} bytes.", s.limits.max_body_bytes));
        return MHD_NO;
      }
      return MHD_YES;
    }
    if (!s.stop_reading(*ex)) return MHD_NO;
    return s.hand_over(connection, *ex);
  }

  MHD_Result on_head(MHD_Connection* connection, const char* method, const char* version, Exchange& ex) {
    HttpRequest& req = ex.request;
    req.method = method;
    if (ex.connection) {
      std::lock_guard lock(mutex);
      ex.connection->phase = Connection::Phase::request;
    }
    std::size_t head_bytes = req.method.size() + ex.target.size() + std::strlen(version) + 4;
    // Header lines count their ": " and line end, query pairs their "=" and "&".
    struct Collect {
      std::vector<HttpField>* into;
      std::size_t* bytes;
      std::size_t overhead;
    };
    const auto collect = [](void* cls, MHD_ValueKind, const char* key, std::size_t key_size,
                            const char* value, std::size_t value_size) {
      auto& c = *static_cast<Collect*>(cls);
      c.into->push_back({std::string(key, key_size), value ? std::string(value, value_size) : std::string()});
      *c.bytes += key_size + value_size + c.overhead;
      return MHD_YES;
    };
    Collect headers{&req.headers, &head_bytes, 4};
    MHD_get_connection_values_n(connection, MHD_HEADER_KIND, collect, &headers);
    if (const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD)) {
      ex.fd = info->connect_fd;
    }

    // The library cuts a target or a value at a NUL and joins a folded line to the one before it, and says
    // neither; the head it read then holds bytes that its lines (each written "name: value") do not
    // account for, and is refused.
    if (const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE)) {
      if (info->header_size > head_bytes + 2) {
        return queue(connection, refusal(400,
                                         "The request head is malformed (a NUL, a folded line or white "
                                         "space where none belongs)."));
      }
    }
    // The target is read here, from the bytes as sent: decoded once, the path and each query part apart.
    if (!head::read_target(ex.target, req)) {
      return queue(connection, refusal(400, "The request target is malformed (or holds a NUL)."));
    }
    head::BodyFraming body;
    if (auto refused = head::check_head(req, head_bytes, limits, body)) {
      return queue(connection, std::move(*refused));
    }
    ex.framing = body.framing;
    ex.length = body.length;
    HttpAction action = router(req);
    if (action.source && req.method == "HEAD") {
      // A HEAD asks for the stream's head alone: it is answered like any answer without a body, and no
      // stream is opened.
      action.source->ended();
      action.source.reset();
      action.response.body.clear();
    }
    if (!action.handler) {
      // A body the route does not take is not read: the answer goes out and the connection ends. A
      // chunked one, whose size nothing says, is refused as larger than the route takes (nothing).
      if (ex.framing == Framing::chunked) {
        return queue(connection, refusal(413, "This address takes no request body."));
      }
      // A refusal goes at once, and its connection ends with it.
      if (!action.source && action.response.status >= 400) {
        action.response.close = true;
        return queue(connection, std::move(action.response));
      }
      if (!ex.has_body()) {
        ex.deferred = std::move(action);
        return MHD_YES;
      }
      if (action.source) return start_stream(connection, ex, std::move(action));
      action.response.close = true;
      return queue(connection, std::move(action.response));
    }
    ex.handler = std::move(action.handler);
    if (ex.has_body()) {
      if (ex.framing == Framing::length && !ex.body->reserve(static_cast<std::size_t>(ex.length))) {
        return queue(connection, refusal(413, "The request body does not fit in memory."));
      }
      std::lock_guard lock(mutex);
      if (closing) return MHD_NO;
      ex.reading = true;
      ex.started = ex.last_progress = Clock::now();
      reading.insert(&ex);
    }
    // Only now, with every check passed, does the library send 100 Continue to a client that waits for it.
    return MHD_YES;
  }

  // Takes the body off the watch; false when the watch has answered it already.
  bool stop_reading(Exchange& ex) {
    std::lock_guard lock(mutex);
    if (ex.reading) reading.erase(&ex);
    ex.reading = false;
    return !ex.timed_out && !closing;
  }

  MHD_Result hand_over(MHD_Connection* connection, Exchange& ex) {
    auto pending = std::make_shared<Pending>();
    pending->connection = connection;
    pending->in_handler = true;
    {
      std::lock_guard lock(mutex);
      if (closing) return MHD_NO;
      pendings.insert(pending);
    }
    ex.pending = pending;
    // The handler holds the body for as long as it needs it; its memory goes back with the last holder.
    ex.request.body = ex.body->view();
    ex.request.body_memory = std::move(ex.body);
    ex.handler(std::move(ex.request), [pending](HttpResponse response) {
      std::lock_guard lock(pending->mutex);
      if (pending->connection == nullptr || pending->reply) return;
      pending->reply = std::move(response);
      if (pending->suspended) {
        pending->suspended = false;
        MHD_resume_connection(pending->connection);
      }
    });
    std::lock_guard lock(pending->mutex);
    pending->in_handler = false;
    if (pending->reply) return deliver_locked(connection, ex);
    // The server began to stop while the handler ran: no answer comes, and no connection may wait
    // suspended past the stop (the library refuses to stop with one).
    if (pending->connection == nullptr) return MHD_NO;
    // The answer comes later: the connection waits without a thread.
    pending->suspended = true;
    MHD_suspend_connection(connection);
    return MHD_YES;
  }

  MHD_Result deliver(MHD_Connection* connection, Exchange& ex) {
    std::lock_guard lock(ex.pending->mutex);
    return deliver_locked(connection, ex);
  }

  MHD_Result deliver_locked(MHD_Connection* connection, Exchange& ex) {
    Pending& p = *ex.pending;
    if (!p.reply || p.connection == nullptr) return MHD_NO;
    HttpResponse reply = std::move(*p.reply);
    p.reply.reset();
    return queue(connection, std::move(reply));
  }

  MHD_Result start_stream(MHD_Connection* connection, Exchange& ex, HttpAction action) {
    auto record = std::make_shared<StreamRecord>();
    record->connection = connection;
    record->owner = this;
    record->source = std::move(action.source);
    {
      std::lock_guard lock(mutex);
      if (closing) return MHD_NO;
      streams.insert(record);
    }
    auto* held = new std::shared_ptr<StreamRecord>(record);
    MHD_Response* response = MHD_create_response_from_callback(
        MHD_SIZE_UNKNOWN, std::size_t{16} * 1024, &State::read_stream, held, &State::free_stream);
    if (response == nullptr) {
      delete held;
      std::lock_guard lock(mutex);
      streams.erase(record);
      return MHD_NO;
    }
    HttpResponse& head = action.response;
    if (ex.has_body()) head.close = true;
    for (const HttpField& field : head.headers) {
      MHD_add_response_header(response, field.name.c_str(), field.value.c_str());
    }
    if (head.close) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    record->link = ex.connection;
    std::weak_ptr<StreamRecord> weak = record;
    record->source->attach(
        [weak] {
          if (auto r = weak.lock()) r->wake();
        },
        [weak, this] {
          auto r = weak.lock();
          if (!r) return;
          {
            std::lock_guard lock(mutex);
            auto c = r->link.lock();
            if (c && c->mhd != nullptr && !c->cut && connections.contains(c->fd) &&
                connections.at(c->fd) == c) {
              cut(*c);
            }
          }
          std::lock_guard lock(r->mutex);
          r->closing = true;
          if (r->suspended && r->connection != nullptr) {
            r->suspended = false;
            MHD_resume_connection(r->connection);
          }
        });
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(head.status), response);
    MHD_destroy_response(response);
    return queued;
  }

  static ssize_t read_stream(void* cls, std::uint64_t, char* buf, std::size_t max) {
    StreamRecord& r = **static_cast<std::shared_ptr<StreamRecord>*>(cls);
    std::lock_guard lock(r.mutex);
    for (;;) {
      if (r.offset < r.piece.size()) {
        const std::size_t n = std::min(max, r.piece.size() - r.offset);
        std::copy_n(r.piece.data() + r.offset, n, buf);
        r.offset += n;
        return static_cast<ssize_t>(n);
      }
      r.piece.clear();
      r.offset = 0;
      if (r.closing || r.connection == nullptr) return MHD_CONTENT_READER_END_OF_STREAM;
      switch (r.source->next(r.piece)) {
        case HttpStream::Next::end:
          return MHD_CONTENT_READER_END_OF_STREAM;
        case HttpStream::Next::data:
          continue;
        case HttpStream::Next::wait:
          break;
      }
      // Nothing to send yet: the connection waits, without a thread, for the source's wake.
      r.suspended = true;
      MHD_suspend_connection(r.connection);
      return 0;
    }
  }

  static void free_stream(void* cls) {
    auto* held = static_cast<std::shared_ptr<StreamRecord>*>(cls);
    std::shared_ptr<StreamRecord> record = *held;
    delete held;
    {
      std::lock_guard lock(record->mutex);
      record->connection = nullptr;
    }
    record->source->ended();
    {
      std::lock_guard lock(record->owner->mutex);
      record->owner->streams.erase(record);
    }
  }

  static void on_completed(void* cls, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    State& s = *static_cast<State*>(cls);
    auto* ex = static_cast<Exchange*>(*context);
    if (ex == nullptr) return;
    *context = nullptr;
    const int fd = ex->connection ? ex->connection->fd : -1;
    // The connection is idle again until its next bytes come; what it received so far is counted.
    const std::uint64_t received = ex->connection ? socket_answer::bytes_received(ex->connection->fd) : 0;
    {
      std::lock_guard lock(s.mutex);
      if (ex->reading) s.reading.erase(ex);
      if (ex->pending) s.pendings.erase(ex->pending);
      if (ex->connection) {
        ex->connection->phase = Connection::Phase::idle;
        ex->connection->since = Clock::now();
        ex->connection->received_when_idle = received;
      }
    }
    if (ex->pending) {
      std::lock_guard lock(ex->pending->mutex);
      ex->pending->connection = nullptr;
    }
    delete ex;
    // A client that has finished sending (it shut down its side) is sent nothing more once its requests
    // are answered. The library learns of the end only from a new readiness of the socket, which it may
    // have missed while it answered; shutting the reading side gives it one, and it then finds the end and
    // closes the connection, after any request it still holds.
    if (fd >= 0 && socket_answer::peer_finished_sending(fd)) ::shutdown(fd, SHUT_RD);
  }

  static void on_connection(void* cls, MHD_Connection* connection, void**,
                            MHD_ConnectionNotificationCode code) {
    State& s = *static_cast<State*>(cls);
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (info == nullptr) return;
    const int fd = info->connect_fd;
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      std::lock_guard lock(s.mutex);
      auto& c = s.connections[fd];
      if (!c || c->mhd != nullptr) {
        c = std::make_shared<Connection>();
        c->fd = fd;
        c->since = Clock::now();
      }
      c->mhd = connection;
      return;
    }
    if (code != MHD_CONNECTION_NOTIFY_CLOSED) return;
    {
      std::lock_guard lock(s.mutex);
      if (auto found = s.connections.find(fd);
          found != s.connections.end() && found->second->mhd == connection)
        s.connections.erase(found);
    }
    ::shutdown(fd, SHUT_WR);
    socket_answer::drain(fd);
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
  const std::size_t pool = s.limits.max_head_bytes * 2 + kPoolRecordBytes;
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
      MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_NO_LISTEN_SOCKET, 0, nullptr,
      nullptr, &State::on_request, &s, MHD_OPTION_THREAD_POOL_SIZE, threads,
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, pool, MHD_OPTION_CONNECTION_LIMIT, library_limit,
      MHD_OPTION_URI_LOG_CALLBACK, &State::on_request_line, &s, MHD_OPTION_CONNECTION_TIMEOUT,
      static_cast<unsigned>(s.limits.idle.count()), MHD_OPTION_NOTIFY_COMPLETED, &State::on_completed, &s,
      MHD_OPTION_NOTIFY_CONNECTION, &State::on_connection, &s, MHD_OPTION_EXTERNAL_LOGGER,
      +[](void*, const char*, va_list) {}, nullptr, MHD_OPTION_END);
  if (s.daemon == nullptr) return std::unexpected(std::string("the HTTP library did not start"));
  s.watcher = std::thread([&s] { s.watch(); });
  return static_cast<int>(ntohs(address.sin_port));
}

bool HttpServer::accept_until_stopped() {
  State& s = *state_;
  for (;;) {
    {
      std::lock_guard lock(s.accept_mutex);
      if (s.accepting_stopped) return true;
    }
    pollfd entries[2] = {{s.wake[0], POLLIN, 0}, {s.listener, POLLIN, 0}};
    const int ready = ::poll(entries, 2, -1);
    if (ready < 0 && errno != EINTR) return false;
    {
      std::lock_guard lock(s.accept_mutex);
      if (s.accepting_stopped) return true;
    }
    if (ready <= 0 || entries[1].revents == 0) continue;
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    const int fd =
        ::accept4(s.listener, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      switch (errno) {
        case EAGAIN:
        case EINTR:
        case ECONNABORTED:
        case EPROTO:
        case EPERM:
        case ENETDOWN:
        case ENOPROTOOPT:
        case EHOSTDOWN:
        case ENONET:
        case EHOSTUNREACH:
        case ENETUNREACH:
          continue;
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM: {
          // Out of descriptors or memory for now: the connections wait in the backlog until some end.
          pollfd wake{s.wake[0], POLLIN, 0};
          ::poll(&wake, 1, 100);
          continue;
        }
        default: {
          // The listener itself is gone (shut down, closed or no socket any more), by the stop or not.
          std::lock_guard lock(s.accept_mutex);
          return s.accepting_stopped;
        }
      }
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard lock(s.accept_mutex);
    if (s.accepting_stopped) {
      ::close(fd);
      return true;
    }
    auto connection = std::make_shared<Connection>();
    connection->fd = fd;
    connection->since = Clock::now();
    {
      std::lock_guard state_lock(s.mutex);
      if (!s.make_room()) {
        // Every slot holds a request in progress: this one is turned away.
        socket_answer::refuse(fd, 503, "The shell is serving as many connections as it takes.");
        ::close(fd);
        continue;
      }
      s.connections.insert_or_assign(fd, connection);
    }
    // On failure the library closes the socket.
    if (MHD_add_connection(s.daemon, fd, reinterpret_cast<sockaddr*>(&peer), size) != MHD_YES) {
      std::lock_guard state_lock(s.mutex);
      if (auto found = s.connections.find(fd); found != s.connections.end() && found->second == connection)
        s.connections.erase(found);
    }
  }
}

void HttpServer::stop() {
  State& s = *state_;
  {
    std::lock_guard lock(s.accept_mutex);
    if (s.accepting_stopped) return;
    s.accepting_stopped = true;
  }
  if (s.wake[1] >= 0) {
    const char byte = 1;
    (void)!::write(s.wake[1], &byte, 1);
  }
  // Connections still waiting in the backlog are refused now rather than left unanswered; the descriptor
  // itself is closed once the accepting loop has surely ended (in the destructor).
  if (s.listener >= 0) ::shutdown(s.listener, SHUT_RDWR);
  {
    // No connection waits suspended past this point: answers still to come are dropped and streams end.
    std::lock_guard lock(s.mutex);
    s.closing = true;
    for (const auto& p : s.pendings) {
      std::lock_guard inner(p->mutex);
      if (p->suspended && p->connection != nullptr) MHD_resume_connection(p->connection);
      p->suspended = false;
      p->connection = nullptr;
      p->reply.reset();
    }
    for (const auto& r : s.streams) {
      std::lock_guard inner(r->mutex);
      r->closing = true;
      if (r->suspended && r->connection != nullptr) MHD_resume_connection(r->connection);
      r->suspended = false;
    }
  }
  s.watch_wake.notify_all();
  if (s.watcher.joinable()) s.watcher.join();
  if (s.daemon != nullptr) MHD_stop_daemon(s.daemon);
  s.daemon = nullptr;
}

}  // namespace sonvira::shell::web
