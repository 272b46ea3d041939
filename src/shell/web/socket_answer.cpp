#include "shell/web/socket_answer.h"

#include <linux/sockios.h>
#include <linux/tcp.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <string>

#include <fmt/format.h>

namespace sonvira::shell::web::socket_answer {

namespace {

// What the closing of a connection reads of the bytes still on their way, so that its answer is not lost
// to a reset: the client reads the answer before it learns that the rest was not read.
constexpr std::size_t kLingerBytes = std::size_t{1} << 20;

const char* reason_of(int status) {
  const char* reason = MHD_get_reason_phrase_for(static_cast<unsigned>(status));
  return reason != nullptr && *reason != '\0' ? reason : "Unknown";
}

}  // namespace

void drain(int fd) {
  char sink[16 * 1024];
  for (std::size_t drained = 0; drained < kLingerBytes;) {
    const ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
    if (n <= 0) break;
    drained += static_cast<std::size_t>(n);
  }
}

void refuse(int fd, int status, std::string_view text) {
  const std::string answer = fmt::format(
      "HTTP/1.1 {} {}\r\nContent-Type: text/plain\r\nContent-Length: {}\r\nCache-Control: no-store\r\n"
      "X-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n{}",
      status, reason_of(status), text.size(), text);
  std::size_t sent = 0;
  while (sent < answer.size()) {
    const ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  drain(fd);
}

bool peer_finished_sending(int fd) {
  char c = 0;
  return ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

std::uint64_t bytes_unread(int fd) {
  int unread = 0;
  if (::ioctl(fd, SIOCINQ, &unread) != 0 || unread < 0) return 0;
  return static_cast<std::uint64_t>(unread);
}

std::uint64_t bytes_received(int fd) {
  tcp_info info{};
  socklen_t size = sizeof info;
  if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return 0;
  return info.tcpi_bytes_received;
}

}  // namespace sonvira::shell::web::socket_answer
