#pragma once

// A client's connection to a server on this machine's loopback address, written by hand for tests and
// benches that send a server what a browser (or a hostile neighbour) would, byte by byte.

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sonvira::test_support {

// A connection to `port` on 127.0.0.1, or -1 when none could be made. A read that waits longer than
// `receive_timeout_seconds` (a send, longer than `send_timeout_seconds`) fails rather than blocks; 0 waits
// as long as it takes.
inline int connect_loopback(int port, int receive_timeout_seconds = 0, int send_timeout_seconds = 0) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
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

}  // namespace sonvira::test_support
