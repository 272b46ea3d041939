#include "shell/web/http_exchange.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "shell/web/http_head.h"
#include "shell/web/mapped_body.h"
#include "shell/web/socket_answer.h"

namespace sonvira::shell::web {

using head::Framing;
using head::refusal;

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
  Exchanges* owner = nullptr;  // outlives the stream: the server's stop ends every stream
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
  // The head's bytes on the wire, as the library read them (0 until then).
  std::uint64_t head_size = 0;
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

namespace {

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

void* Exchanges::on_request_line(void* cls, const char* uri, MHD_Connection* connection) {
  Exchanges& s = *static_cast<Exchanges*>(cls);
  auto* ex = new Exchange;
  ex->target = uri;
  if (const MHD_ConnectionInfo* info =
          MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD)) {
    ex->connection = s.admission_.request_line_came(info->connect_fd, ex->target.size());
  }
  return ex;
}

MHD_Result Exchanges::on_request(void* cls, MHD_Connection* connection, const char* url, const char* method,
                                 const char* version, const char* upload_data, std::size_t* upload_size,
                                 void** context) {
  Exchanges& s = *static_cast<Exchanges*>(cls);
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
      std::lock_guard lock(s.mutex_);
      if (ex->timed_out || s.closing_) return MHD_NO;
      ex->received += n;
      ex->last_progress = Clock::now();
    }
    if (ex->body->size() + n > s.limits_.max_body_bytes || !ex->body->append(upload_data, n)) {
      s.stop_reading(*ex);
      ex->body->release();
      socket_answer::refuse(
          ex->fd, 413, fmt::format("The request body is larger than {} bytes.", s.limits_.max_body_bytes));
      return MHD_NO;
    }
    return MHD_YES;
  }
  if (!s.stop_reading(*ex)) return MHD_NO;
  return s.hand_over(connection, *ex);
}

MHD_Result Exchanges::on_head(MHD_Connection* connection, const char* method, const char* version,
                              Exchange& ex) {
  HttpRequest& req = ex.request;
  req.method = method;
  if (ex.connection) admission_.request_began(*ex.connection);
  std::size_t head_bytes = req.method.size() + ex.target.size() + std::strlen(version) + 4;
  // Header lines count their ": " and line end, query pairs their "=" and "&".
  struct Collect {
    std::vector<HttpField>* into;
    std::size_t* bytes;
    std::size_t overhead;
  };
  const auto collect = [](void* cls, MHD_ValueKind, const char* key, std::size_t key_size, const char* value,
                          std::size_t value_size) {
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
    ex.head_size = info->header_size;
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
  if (auto refused = head::check_head(req, head_bytes, limits_, body)) {
    return queue(connection, std::move(*refused));
  }
  ex.framing = body.framing;
  ex.length = body.length;
  HttpAction action = router_(req);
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
    std::lock_guard lock(mutex_);
    if (closing_) return MHD_NO;
    ex.reading = true;
    ex.started = ex.last_progress = Clock::now();
    reading_.insert(&ex);
  }
  // Only now, with every check passed, does the library send 100 Continue to a client that waits for it.
  return MHD_YES;
}

// Takes the body off the watch; false when the watch has answered it already.
bool Exchanges::stop_reading(Exchange& ex) {
  std::lock_guard lock(mutex_);
  if (ex.reading) reading_.erase(&ex);
  ex.reading = false;
  return !ex.timed_out && !closing_;
}

MHD_Result Exchanges::hand_over(MHD_Connection* connection, Exchange& ex) {
  auto pending = std::make_shared<Pending>();
  pending->connection = connection;
  pending->in_handler = true;
  {
    std::lock_guard lock(mutex_);
    if (closing_) return MHD_NO;
    pendings_.insert(pending);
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

MHD_Result Exchanges::deliver(MHD_Connection* connection, Exchange& ex) {
  std::lock_guard lock(ex.pending->mutex);
  return deliver_locked(connection, ex);
}

MHD_Result Exchanges::deliver_locked(MHD_Connection* connection, Exchange& ex) {
  Pending& p = *ex.pending;
  if (!p.reply || p.connection == nullptr) return MHD_NO;
  HttpResponse reply = std::move(*p.reply);
  p.reply.reset();
  return queue(connection, std::move(reply));
}

MHD_Result Exchanges::start_stream(MHD_Connection* connection, Exchange& ex, HttpAction action) {
  auto record = std::make_shared<StreamRecord>();
  record->connection = connection;
  record->owner = this;
  record->source = std::move(action.source);
  {
    std::lock_guard lock(mutex_);
    if (closing_) return MHD_NO;
    streams_.insert(record);
  }
  auto* held = new std::shared_ptr<StreamRecord>(record);
  MHD_Response* response = MHD_create_response_from_callback(
      MHD_SIZE_UNKNOWN, std::size_t{16} * 1024, &Exchanges::read_stream, held, &Exchanges::free_stream);
  if (response == nullptr) {
    delete held;
    std::lock_guard lock(mutex_);
    streams_.erase(record);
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
        admission_.cut_if_held(r->link.lock());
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

ssize_t Exchanges::read_stream(void* cls, std::uint64_t, char* buf, std::size_t max) {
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

void Exchanges::free_stream(void* cls) {
  auto* held = static_cast<std::shared_ptr<StreamRecord>*>(cls);
  std::shared_ptr<StreamRecord> record = *held;
  delete held;
  {
    std::lock_guard lock(record->mutex);
    record->connection = nullptr;
  }
  record->source->ended();
  {
    std::lock_guard lock(record->owner->mutex_);
    record->owner->streams_.erase(record);
  }
}

void Exchanges::on_completed(void* cls, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
  Exchanges& s = *static_cast<Exchanges*>(cls);
  auto* ex = static_cast<Exchange*>(*context);
  if (ex == nullptr) return;
  *context = nullptr;
  const int fd = ex->connection ? ex->connection->fd : -1;
  // The connection is idle again until its next bytes come; what it received so far is counted.
  const std::uint64_t received = ex->connection ? socket_answer::bytes_received(ex->connection->fd) : 0;
  {
    std::lock_guard lock(s.mutex_);
    if (ex->reading) s.reading_.erase(ex);
    if (ex->pending) s.pendings_.erase(ex->pending);
  }
  // The request's length on the wire is known when it had no body or a body of a stated length that was
  // read whole; a chunked body's framing is the library's alone.
  std::optional<std::uint64_t> request_bytes;
  if (ex->head_size > 0 &&
      (ex->framing == Framing::none || (ex->framing == Framing::length && ex->received == ex->length)))
    request_bytes = ex->head_size + (ex->framing == Framing::length ? ex->length : 0);
  if (ex->connection) s.admission_.became_idle(*ex->connection, received, request_bytes);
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

void Exchanges::watch_bodies(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  const auto rate = std::max<std::size_t>(limits_.min_rate_bytes_per_second, 1);
  for (auto it = reading_.begin(); it != reading_.end();) {
    Exchange* ex = *it;
    const auto rate_deadline =
        ex->started + limits_.stall + std::chrono::milliseconds(ex->received * 1000 / rate);
    if (now < std::min(ex->last_progress + limits_.stall, rate_deadline)) {
      ++it;
      continue;
    }
    ex->timed_out = true;
    ex->reading = false;
    socket_answer::refuse(ex->fd, 408, "The request body stopped before its end.");
    ::shutdown(ex->fd, SHUT_RDWR);
    it = reading_.erase(it);
  }
}

void Exchanges::close() {
  std::lock_guard lock(mutex_);
  closing_ = true;
  for (const auto& p : pendings_) {
    std::lock_guard inner(p->mutex);
    if (p->suspended && p->connection != nullptr) MHD_resume_connection(p->connection);
    p->suspended = false;
    p->connection = nullptr;
    p->reply.reset();
  }
  for (const auto& r : streams_) {
    std::lock_guard inner(r->mutex);
    r->closing = true;
    if (r->suspended && r->connection != nullptr) MHD_resume_connection(r->connection);
    r->suspended = false;
  }
}

}  // namespace sonvira::shell::web
