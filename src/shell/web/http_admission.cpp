#include "shell/web/http_admission.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "shell/web/socket_answer.h"

namespace sonvira::shell::web {

bool Admission::accept_until_stopped(int listener, int wake, MHD_Daemon* daemon) {
  for (;;) {
    {
      std::lock_guard lock(accept_mutex_);
      if (accepting_stopped_) return true;
    }
    pollfd entries[2] = {{wake, POLLIN, 0}, {listener, POLLIN, 0}};
    const int ready = ::poll(entries, 2, -1);
    if (ready < 0 && errno != EINTR) return false;
    {
      std::lock_guard lock(accept_mutex_);
      if (accepting_stopped_) return true;
    }
    if (ready <= 0 || entries[1].revents == 0) continue;
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    const int fd =
        ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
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
          pollfd woken{wake, POLLIN, 0};
          ::poll(&woken, 1, 100);
          continue;
        }
        default: {
          // The listener itself is gone (shut down, closed or no socket any more), by the stop or not.
          std::lock_guard lock(accept_mutex_);
          return accepting_stopped_;
        }
      }
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard lock(accept_mutex_);
    if (accepting_stopped_) {
      ::close(fd);
      return true;
    }
    auto connection = std::make_shared<Connection>();
    connection->fd = fd;
    connection->since = Clock::now();
    {
      std::lock_guard state_lock(mutex_);
      if (!make_room()) {
        // Every slot holds a request in progress: this one is turned away.
        socket_answer::refuse(fd, 503, "The shell is serving as many connections as it takes.");
        ::close(fd);
        continue;
      }
      connections_.insert_or_assign(fd, connection);
    }
    // On failure the library closes the socket.
    if (MHD_add_connection(daemon, fd, reinterpret_cast<sockaddr*>(&peer), size) != MHD_YES) {
      std::lock_guard state_lock(mutex_);
      if (auto found = connections_.find(fd); found != connections_.end() && found->second == connection)
        connections_.erase(found);
    }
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

std::shared_ptr<Connection> Admission::request_line_came(int fd) {
  std::lock_guard lock(mutex_);
  auto found = connections_.find(fd);
  if (found == connections_.end()) return nullptr;
  if (found->second->phase == Connection::Phase::idle) {
    found->second->phase = Connection::Phase::head;
    found->second->since = Clock::now();
  }
  return found->second;
}

void Admission::request_began(Connection& c) {
  std::lock_guard lock(mutex_);
  c.phase = Connection::Phase::request;
}

void Admission::became_idle(Connection& c, std::uint64_t received) {
  std::lock_guard lock(mutex_);
  c.phase = Connection::Phase::idle;
  c.since = Clock::now();
  c.received_when_idle = received;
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
    if (c->mhd == nullptr || c->cut) continue;
    if (c->phase == Connection::Phase::idle && socket_answer::bytes_received(fd) > c->received_when_idle) {
      c->phase = Connection::Phase::head;
      c->since = now;
    }
    if (c->phase == Connection::Phase::head && now - c->since >= limits_.head) {
      socket_answer::refuse(fd, 408, "The request head did not come whole in time.");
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
  // Nothing can be closed (requests in progress, or connections not yet with the library): up to twice the
  // limit are taken meanwhile, never more.
  return live < 2 * limits_.max_connections;
}

}  // namespace sonvira::shell::web
