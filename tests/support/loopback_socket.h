#pragma once

// A client's connection to a server on this machine's loopback address, written by hand for tests and
// benches that send a server what a browser (or a hostile neighbour) would, byte by byte.

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sonvira::test_support {

// A connection to `port` on 127.0.0.1, or -1 when none could be made. A read that waits longer than
// `receive_timeout_seconds` (a send, longer than `send_timeout_seconds`) fails rather than blocks; 0 waits
// as long as it takes. A `receive_buffer_bytes` above 0 sets the size of the receive buffer before the
// connection is made (a client that reads little).
inline int connect_loopback(int port, int receive_timeout_seconds = 0, int send_timeout_seconds = 0,
                            int receive_buffer_bytes = 0) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  if (receive_buffer_bytes > 0) {
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer_bytes, sizeof receive_buffer_bytes);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  if (receive_timeout_seconds > 0) {
    const timeval timeout{receive_timeout_seconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  }
  if (send_timeout_seconds > 0) {
    const timeval timeout{send_timeout_seconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  }
  return fd;
}

// Sends all of `data`; false when the peer ended the connection (or a send timed out) first.
inline bool send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Sends `piece` again and again, `limit` bytes in all (the last piece cut short), until the peer ends the
// connection; the bytes sent.
inline std::size_t send_repeated(int fd, std::string_view piece, std::size_t limit) {
  std::size_t sent = 0;
  while (sent < limit) {
    const ssize_t n = ::send(fd, piece.data(), std::min(piece.size(), limit - sent), MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  return sent;
}

// One answer as read from a connection: its status (-1 when none came), its head, and its body by its
// Content-Length, by its chunks, or up to the end of the connection when it names neither.
struct HttpAnswer {
  int status = -1;
  std::string head;
  std::string body;

  bool has_header(std::string_view name) const {
    return head.find("\r\n" + std::string(name) + ": ") != std::string::npos;
  }
  // The value of a header of the head ("" when absent); names compared as written.
  std::string header(std::string_view name) const {
    const std::string key = "\r\n" + std::string(name) + ": ";
    const std::size_t at = head.find(key);
    if (at == std::string::npos) return "";
    const std::size_t from = at + key.size();
    return head.substr(from, head.find("\r\n", from) - from);
  }
};

// Reads one answer; a HEAD's answer (`head_only`) has no body whatever its head says.
inline HttpAnswer read_http_answer(int fd, bool head_only = false) {
  HttpAnswer a;
  char c = 0;
  while (a.head.find("\r\n\r\n") == std::string::npos && ::read(fd, &c, 1) == 1) a.head += c;
  if (a.head.size() >= 12) a.status = std::atoi(a.head.c_str() + 9);
  if (head_only || a.status < 0 || a.status == 100 || a.status == 204 || a.status == 304) return a;
  const auto read_exactly = [&](std::size_t n) {
    std::string out(n, '\0');
    std::size_t got = 0;
    while (got < n) {
      const ssize_t r = ::read(fd, out.data() + got, n - got);
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    out.resize(got);
    return out;
  };
  const auto read_line = [&] {
    std::string line;
    while (!line.ends_with("\r\n") && ::read(fd, &c, 1) == 1) line += c;
    return line;
  };
  if (const std::string length = a.header("Content-Length"); !length.empty()) {
    a.body = read_exactly(std::stoul(length));
  } else if (a.header("Transfer-Encoding") == "chunked") {
    for (;;) {
      const std::string size_line = read_line();
      if (size_line.empty()) break;
      const std::size_t size = std::stoul(size_line, nullptr, 16);
      if (size == 0) {
        while (read_line().size() > 2) {
        }
        break;
      }
      a.body += read_exactly(size);
      read_line();
    }
  } else {
    char buffer[4096];
    for (ssize_t n = 0; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      a.body.append(buffer, static_cast<std::size_t>(n));
  }
  return a;
}

// Reads until the peer ends the connection (or a read times out).
inline std::string read_until_closed(int fd) {
  std::string all;
  char buffer[4096];
  for (ssize_t n = 0; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    all.append(buffer, static_cast<std::size_t>(n));
  return all;
}

// Whether the peer has ended the connection: the next read finds its end (or its reset), not data or a
// timeout.
inline bool ended_by_peer(int fd) {
  char c = 0;
  const ssize_t n = ::read(fd, &c, 1);
  return n == 0 || (n < 0 && errno == ECONNRESET);
}

// One request on a fresh connection: `request` is sent whole and one answer read; the connection closes.
inline HttpAnswer http_exchange(int port, std::string_view request, int timeout_seconds = 20) {
  const int fd = connect_loopback(port, timeout_seconds, timeout_seconds);
  if (fd < 0) return {};
  HttpAnswer a;
  if (send_all(fd, request)) a = read_http_answer(fd, request.starts_with("HEAD "));
  ::close(fd);
  return a;
}

// Raises this process's soft limit on open descriptors to its hard limit (tests that hold thousands of
// connections, both their ends in one process).
inline void raise_descriptor_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace sonvira::test_support
