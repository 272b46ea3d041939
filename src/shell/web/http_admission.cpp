#include "shell/web/http_admission.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <vector>

#include "shell/web/http_head.h"
#include "shell/web/socket_answer.h"

namespace sonvira::shell::web {

Admission::~Admission() {
  if (held_ >= 0) ::close(held_);
}

bool Admission::open(int listener, int wake) {
  // One set for the listener, the wake and the connections held before their first head is whole; a held
  // connection is looked at again on each arrival of its bytes (edge-triggered). Made before the accepting
  // loop runs, so that the loop needs no descriptor of its own.
  held_ = ::epoll_create1(EPOLL_CLOEXEC);
  if (held_ < 0) return false;
  for (const int fd : {wake, listener}) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    if (::epoll_ctl(held_, EPOLL_CTL_ADD, fd, &event) != 0) return false;
  }
  return true;
}

bool Admission::accept_until_stopped(int listener, int wake, MHD_Daemon* daemon) {
  const int held = held_;
  if (held < 0) return false;
  std::string start;
  bool stopped = false;
  for (bool going = true; going;) {
    {
      std::lock_guard lock(accept_mutex_);
      if (accepting_stopped_) {
        stopped = true;
        break;
      }
    }
    epoll_event events[64];
    const int ready = ::epoll_wait(held, events, 64, -1);
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < ready && going; ++i) {
      const int fd = events[i].data.fd;
      if (fd == wake) {
        std::lock_guard lock(accept_mutex_);
        stopped = accepting_stopped_;
        going = !stopped;
      } else if (fd == listener) {
        switch (accept_one(listener, wake, held)) {
          case Accepted::one:
          case Accepted::none:
            break;
          case Accepted::listener_failed: {
            std::lock_guard lock(accept_mutex_);
            stopped = accepting_stopped_;
            going = false;
            break;
          }
          case Accepted::stopped:
            stopped = true;
            going = false;
            break;
        }
      } else {
        look_at(fd, held, daemon, start);
      }
    }
  }
  close_every_held(held);
  return stopped;
}

Admission::Accepted Admission::accept_one(int listener, int wake, int held) {
  sockaddr_storage peer{};
  socklen_t size = sizeof peer;
  const int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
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
        return Accepted::none;
      case EMFILE:
      case ENFILE:
      case ENOBUFS:
      case ENOMEM: {
        // Out of descriptors or memory for now: the connections wait in the backlog until some end.
        pollfd woken{wake, POLLIN, 0};
        ::poll(&woken, 1, 100);
        return Accepted::none;
      }
      default:
        // The listener itself is gone (shut down, closed or no socket any more), by the stop or not.
        return Accepted::listener_failed;
    }
  }
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::lock_guard lock(accept_mutex_);
  if (accepting_stopped_) {
    ::close(fd);
    return Accepted::stopped;
  }
  auto connection = std::make_shared<Connection>();
  connection->fd = fd;
  connection->since = Clock::now();
  connection->peer = peer;
  connection->peer_size = size;
  {
    std::lock_guard state_lock(mutex_);
    if (!make_room()) {
      // Every slot holds a request in progress: this one is turned away.
      socket_answer::refuse(fd, 503, "The shell is serving as many connections as it takes.");
      ::close(fd);
      return Accepted::none;
    }
    connections_.insert_or_assign(fd, connection);
  }
  epoll_event event{};
  event.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
  event.data.fd = fd;
  if (::epoll_ctl(held, EPOLL_CTL_ADD, fd, &event) != 0) {
    {
      std::lock_guard state_lock(mutex_);
      connections_.erase(fd);
    }
    ::close(fd);
    return Accepted::none;
  }
  return Accepted::one;
}

void Admission::look_at(int fd, int held, MHD_Daemon* daemon, std::string& start) {
  std::shared_ptr<Connection> c;
  {
    std::lock_guard lock(mutex_);
    if (auto found = connections_.find(fd); found != connections_.end()) c = found->second;
  }
  if (!c || c->with_library) return;
  if (c->cut) {
    close_held(fd, held);
    return;
  }
  // The bytes are looked at where they wait, and left there for the library.
  start.resize(limits_.max_head_bytes + 1);
  const ssize_t n = ::recv(fd, start.data(), start.size(), MSG_PEEK | MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (n <= 0) {
    close_held(fd, held);
    return;
  }
  const head::HeadSight sight =
      head::look_at_head(std::string_view(start.data(), static_cast<std::size_t>(n)), limits_);
  if (sight == head::HeadSight::incomplete) return;
  if (sight != head::HeadSight::whole) {
    // Refused in the server's words before the library has read any of it. The library then reads what
    // the client still sends, finds its own answer cannot go, and closes the connection; its reading side
    // stays open until then, so that a client still sending is not left waiting for room to send into.
    const HttpResponse refusal = head::head_refusal(sight, limits_);
    std::lock_guard lock(mutex_);
    socket_answer::refuse(fd, refusal.status, refusal.body);
    c->cut = true;
  }
  hand_over(c, held, daemon);
}

void Admission::hand_over(const std::shared_ptr<Connection>& c, int held, MHD_Daemon* daemon) {
  ::epoll_ctl(held, EPOLL_CTL_DEL, c->fd, nullptr);
  std::lock_guard lock(accept_mutex_);
  if (accepting_stopped_) {
    close_held(c->fd, held);
    return;
  }
  {
    std::lock_guard state_lock(mutex_);
    c->with_library = true;
  }
  // On failure the library closes the socket.
  if (MHD_add_connection(daemon, c->fd, reinterpret_cast<sockaddr*>(&c->peer), c->peer_size) != MHD_YES) {
    std::lock_guard state_lock(mutex_);
    if (auto found = connections_.find(c->fd); found != connections_.end() && found->second == c)
      connections_.erase(found);
  }
}

void Admission::close_held(int fd, int held) {
  ::epoll_ctl(held, EPOLL_CTL_DEL, fd, nullptr);
  {
    std::lock_guard lock(mutex_);
    if (auto found = connections_.find(fd); found != connections_.end() && !found->second->with_library)
      connections_.erase(found);
  }
  ::close(fd);
}

void Admission::close_every_held(int held) {
  std::vector<int> fds;
  {
    std::lock_guard lock(mutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
      if (it->second->with_library) {
        ++it;
        continue;
      }
      fds.push_back(it->first);
      it = connections_.erase(it);
    }
  }
  for (const int fd : fds) {
    ::epoll_ctl(held, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
  }
}

bool Admission::stop_accepting() {
  std::lock_guard lock(accept_mutex_);
  if (accepting_stopped_) return false;
  accepting_stopped_ = true;
  return true;
}

void Admission::on_connection(void* cls, MHD_Connection* connection, void**,
                              MHD_ConnectionNotificationCode code) {
  Admission& a = *static_cast<Admission*>(cls);
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
  if (info == nullptr) return;
  const int fd = info->connect_fd;
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    std::lock_guard lock(a.mutex_);
    auto& c = a.connections_[fd];
    if (!c || c->mhd != nullptr) {
      c = std::make_shared<Connection>();
      c->fd = fd;
      c->since = Clock::now();
    }
    c->with_library = true;
    c->mhd = connection;
    return;
  }
  if (code != MHD_CONNECTION_NOTIFY_CLOSED) return;
  {
    std::lock_guard lock(a.mutex_);
    if (auto found = a.connections_.find(fd);
        found != a.connections_.end() && found->second->mhd == connection)
      a.connections_.erase(found);
  }
  ::shutdown(fd, SHUT_WR);
  socket_answer::drain(fd);
}

std::shared_ptr<Connection> Admission::request_line_came(int fd, std::size_t target_bytes) {
  std::lock_guard lock(mutex_);
  auto found = connections_.find(fd);
  if (found == connections_.end()) return nullptr;
  if (found->second->phase == Connection::Phase::idle) {
    found->second->phase = Connection::Phase::head;
    found->second->since = Clock::now();
  }
  found->second->worker = std::this_thread::get_id();
  found->second->target_bytes = target_bytes;
  return found->second;
}

void Admission::on_log(void* cls, const char* format, va_list arguments) {
  char message[256];
  std::vsnprintf(message, sizeof message, format, arguments);
  const std::string_view text(message);
  if (!text.starts_with("Error processing request")) return;
  for (const int status : {414, 431}) {
    if (text.find("code is " + std::to_string(status)) != std::string_view::npos) {
      static_cast<Admission*>(cls)->refuse_heads_past_limits(status);
    }
  }
}

// On the library's thread: the connections it serves are all between two of its steps but the one being
// refused, so a head of theirs that has more bytes than the limit (counted from the bytes the library has
// taken off the socket since the connection was last idle) or more header lines than the limit is past
// them, wherever the library is in reading it.
void Admission::refuse_heads_past_limits(int status) {
  const std::thread::id here = std::this_thread::get_id();
  std::lock_guard lock(mutex_);
  for (auto& [fd, c] : connections_) {
    if (!c->with_library || c->mhd == nullptr || c->cut || c->worker != here ||
        c->phase == Connection::Phase::request)
      continue;
    // The connection is this thread's and between two of the library's steps, so its record of the head's
    // lines may be read here.
    const int lines = MHD_get_connection_values(c->mhd, MHD_HEADER_KIND, nullptr, nullptr);
    const head::HeadSight sight = head_as_taken(*c, status, lines);
    if (sight == head::HeadSight::whole) continue;
    const HttpResponse refusal = head::head_refusal(sight, limits_);
    socket_answer::refuse(fd, refusal.status, refusal.body);
    // The library closes the connection itself once its own answer fails; its reading side stays open
    // until then, so what the client still sends is read and dropped, not left to stall it.
    c->cut = true;
  }
}

head::HeadSight Admission::head_as_taken(const Connection& c, int status, int lines) const {
  const std::uint64_t taken = socket_answer::bytes_received(c.fd) - socket_answer::bytes_unread(c.fd);
  const std::uint64_t head_bytes = taken > c.next_head_at ? taken - c.next_head_at : 0;
  if (lines > 0 && static_cast<std::size_t>(lines) > limits_.max_head_lines)
    return head::HeadSight::too_many_lines;
  if (head_bytes <= limits_.max_head_bytes) return head::HeadSight::whole;
  const bool long_line = (status == 414 && lines == 0) || c.target_bytes >= limits_.max_head_bytes ||
                         (status == 0 && c.target_bytes == 0 && lines == 0);
  return long_line ? head::HeadSight::line_too_long : head::HeadSight::too_large;
}

void Admission::request_began(Connection& c) {
  std::lock_guard lock(mutex_);
  c.phase = Connection::Phase::request;
}

void Admission::became_idle(Connection& c, std::uint64_t received,
                            std::optional<std::uint64_t> request_bytes) {
  std::lock_guard lock(mutex_);
  c.phase = Connection::Phase::idle;
  c.since = Clock::now();
  // The library may have taken some or all of the next head with this request's bytes; counted from where
  // this request ended, the next head's bytes are all its own.
  c.next_head_at = request_bytes ? c.next_head_at + *request_bytes
                                 : received - std::min(received, socket_answer::bytes_unread(c.fd));
  c.worker = std::this_thread::get_id();
  c.target_bytes = 0;
  c.seen_past_limit = false;
}

void Admission::cut_if_held(const std::shared_ptr<Connection>& c) {
  std::lock_guard lock(mutex_);
  if (c && c->mhd != nullptr && !c->cut && connections_.contains(c->fd) && connections_.at(c->fd) == c) {
    cut(*c);
  }
}

void Admission::watch_heads(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  for (auto& [fd, c] : connections_) {
    if (c->cut || (c->with_library && c->mhd == nullptr)) continue;
    if (c->phase == Connection::Phase::idle && socket_answer::bytes_received(fd) > c->next_head_at) {
      c->phase = Connection::Phase::head;
      c->since = now;
    }
    if (c->phase == Connection::Phase::head && now - c->since >= limits_.head) {
      socket_answer::refuse(fd, 408, "The request head did not come whole in time.");
      cut(*c);
    } else if (c->with_library && c->phase == Connection::Phase::head && c->worker != std::thread::id()) {
      // A later head of a kept connection that the library holds more of than the limit, and still holds
      // unfinished one watch later (it takes what it reads in one step, so by then it has seen all it
      // could), is past the limit though it fits the library's pool: it is refused now, not when the head
      // limit has passed. The watch reads nothing the library keeps of the connection: the library changes
      // it on its own thread, and frees its pool before it reports the connection closed. So the watch goes
      // by the bytes taken and the request line alone (a head of too many short lines is refused when it is
      // whole, or at the head limit).
      const head::HeadSight sight = head_as_taken(*c, 0, 0);
      const bool past = sight != head::HeadSight::whole;
      if (past && c->seen_past_limit) {
        const HttpResponse refusal = head::head_refusal(sight, limits_);
        socket_answer::refuse(fd, refusal.status, refusal.body);
        cut(*c);
      }
      c->seen_past_limit = past;
    } else if (!c->with_library && c->phase == Connection::Phase::idle && now - c->since >= limits_.idle) {
      // Held and silent as long as the library keeps an idle connection.
      cut(*c);
    }
  }
}

// Ends a connection from outside the library: it finds the socket shut and closes it. Under `mutex_`, while
// the library still holds the connection (the descriptor cannot have been closed yet).
void Admission::cut(Connection& c) {
  c.cut = true;
  ::shutdown(c.fd, SHUT_RDWR);
}

// Whether a new connection may be taken; when every slot is held, the connection idle the longest (else the
// one longest in its head) is ended to make room. Under `mutex_`.
bool Admission::make_room() {
  const auto live = static_cast<std::size_t>(std::count_if(
      connections_.begin(), connections_.end(), [](const auto& entry) { return !entry.second->cut; }));
  if (live < limits_.max_connections) return true;
  Connection* oldest = nullptr;
  for (const auto& [fd, c] : connections_) {
    if ((c->with_library && c->mhd == nullptr) || c->cut || c->phase == Connection::Phase::request) continue;
    const bool better = oldest == nullptr ||
                        (c->phase == Connection::Phase::idle && oldest->phase != Connection::Phase::idle) ||
                        (c->phase == oldest->phase && c->since < oldest->since);
    if (better) oldest = c.get();
  }
  if (oldest != nullptr) {
    cut(*oldest);
    return true;
  }
  // Nothing can be closed (requests in progress, or connections on their way to the library): up to twice
  // the limit are taken meanwhile, never more.
  return live < 2 * limits_.max_connections;
}

}  // namespace sonvira::shell::web
