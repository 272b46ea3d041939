#pragma once

// A small HTTP/1.1 client over the hand-written loopback connection (loopback_socket.h), for the tests
// that talk to the web shell the way a page's fetch and EventSource do: one request and its answer at a
// time, on a fresh connection or on one kept open.

#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/loopback_socket.h"

namespace sonvira::test_support {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

class LoopbackClient {
 public:
  explicit LoopbackClient(int port, int timeout_seconds = 10) : port_(port), timeout_(timeout_seconds) {}
  ~LoopbackClient() { drop(); }
  LoopbackClient(const LoopbackClient&) = delete;
  LoopbackClient& operator=(const LoopbackClient&) = delete;

  void set_timeout(int seconds) { timeout_ = seconds; }
  // Keeps the connection for the next request, as a browser does.
  void set_keep_alive(bool keep) { keep_alive_ = keep; }

  std::optional<HttpAnswer> get(std::string_view path, const HttpHeaders& headers = {}) {
    return send("GET", path, headers, std::nullopt);
  }
  std::optional<HttpAnswer> post(std::string_view path, const HttpHeaders& headers, std::string_view body,
                                 std::string_view type) {
    HttpHeaders with_type = headers;
    with_type.emplace_back("Content-Type", std::string(type));
    return send("POST", path, with_type, body);
  }

  // The request as the client writes it.
  std::string request(std::string_view method, std::string_view path, const HttpHeaders& headers,
                      std::optional<std::string_view> body) const {
    std::string text = std::string(method) + " " + std::string(path) + " HTTP/1.1\r\n";
    bool host = false;
    for (const auto& [name, value] : headers) {
      text += name + ": " + value + "\r\n";
      host = host || name == "Host";
    }
    if (!host) text += "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n";
    if (body) text += "Content-Length: " + std::to_string(body->size()) + "\r\n";
    if (!keep_alive_) text += "Connection: close\r\n";
    text += "\r\n";
    if (body) text += *body;
    return text;
  }

 private:
  std::optional<HttpAnswer> send(std::string_view method, std::string_view path, const HttpHeaders& headers,
                                 std::optional<std::string_view> body) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      const bool reused = fd_ >= 0;
      if (fd_ < 0) fd_ = connect_loopback(port_, timeout_, timeout_);
      if (fd_ < 0) return std::nullopt;
      HttpAnswer answer;
      if (send_all(fd_, request(method, path, headers, body)))
        answer = read_http_answer(fd_, method == "HEAD");
      const bool closes = !keep_alive_ || answer.status < 0 || answer.header("Connection") == "close";
      if (closes) drop();
      // A kept connection that the server had closed meanwhile is tried once more on a fresh one.
      if (answer.status < 0 && reused) continue;
      if (answer.status < 0) return std::nullopt;
      return answer;
    }
    return std::nullopt;
  }
  void drop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int port_;
  int timeout_;
  bool keep_alive_ = false;
  int fd_ = -1;
};

// Opens a stream with GET and hands what arrives (its bytes as sent, chunk lines and all) to `receive`
// until it returns false, the connection ends or a read times out.
inline void read_stream(int port, std::string_view path, const HttpHeaders& headers,
                        const std::function<bool(std::string_view)>& receive, int timeout_seconds = 10) {
  LoopbackClient client(port, timeout_seconds);
  client.set_keep_alive(true);
  const int fd = connect_loopback(port, timeout_seconds, timeout_seconds);
  if (fd < 0) return;
  if (send_all(fd, client.request("GET", path, headers, std::nullopt))) {
    char buffer[4096];
    for (ssize_t n = 0; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
      if (!receive(std::string_view(buffer, static_cast<std::size_t>(n)))) break;
    }
  }
  ::close(fd);
}

}  // namespace sonvira::test_support
