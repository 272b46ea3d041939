// The HTTP server on its own, with limits small enough that each rule shows within a fraction of a second,
// behind a router of its own: heads, bodies, stalled and oversized ones, streams and HEAD, and the
// connections a burst or a crowd of idle and slow clients leaves. Each case asserts what was answered,
// what was read and which connections ended, never how long it took.

#include "shell/web/http_server.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_socket.h"

namespace sonvira::shell::web {
namespace {

using namespace std::chrono_literals;
using test_support::connect_loopback;
using test_support::ended_by_peer;
using test_support::http_exchange;
using test_support::read_http_answer;
using test_support::send_all;

// A stream that sends what it is given, and records whether it was ended.
class ScriptedStream final : public HttpStream {
 public:
  Next next(std::string& out) override {
    std::lock_guard lock(mutex_);
    if (pieces_.empty()) return Next::wait;
    out += pieces_.front();
    pieces_.erase(pieces_.begin());
    return Next::data;
  }
  void attach(std::function<void()> wake, std::function<void()> cut) override {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
    cut_ = std::move(cut);
  }
  void ended() override { ended_ = true; }

  void send(std::string piece) {
    std::function<void()> wake;
    {
      std::lock_guard lock(mutex_);
      pieces_.push_back(std::move(piece));
      wake = wake_;
    }
    if (wake) wake();
  }
  void cut() {
    std::function<void()> cut;
    {
      std::lock_guard lock(mutex_);
      cut = cut_;
    }
    if (cut) cut();
  }
  bool attached() {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(wake_);
  }
  std::atomic<bool> ended_{false};

 private:
  std::mutex mutex_;
  std::vector<std::string> pieces_;
  std::function<void()> wake_;
  std::function<void()> cut_;
};

class HttpServerTest : public ::testing::Test {
 protected:
  void start(HttpLimits limits) {
    server_ = std::make_unique<HttpServer>(limits, [this](const HttpRequest& head) { return route(head); });
    auto port = server_->start();
    ASSERT_TRUE(port) << port.error();
    port_ = *port;
    accepting_ = std::async(std::launch::async, [this] { return server_->accept_until_stopped(); });
  }
  void TearDown() override {
    if (!server_) return;
    server_->stop();
    if (accepting_.valid()) {
      EXPECT_TRUE(accepting_.get());
    }
  }

  HttpAction route(const HttpRequest& head) {
    if (head.path == "/body") {
      return HttpAction::take_body([](HttpRequest request, const HttpAction::Reply& reply) {
        reply(HttpResponse::text(200, "took " + std::to_string(request.body.size())));
      });
    }
    if (head.path == "/stream") {
      HttpResponse r;
      r.set_header("Content-Type", "text/event-stream");
      return HttpAction::stream(std::move(r), stream_);
    }
    if (head.path == "/echo") {
      std::string out = head.target + "|" + head.path;
      for (const HttpField& q : head.query) out += "|" + q.name + "=" + q.value;
      return HttpAction::answer(HttpResponse::text(200, out));
    }
    return HttpAction::answer(HttpResponse::text(200, "page"));
  }

  std::string get(const std::string& path, const std::string& more = "") const {
    return "GET " + path + " HTTP/1.1\r\nHost: h\r\n" + more + "\r\n";
  }

  std::unique_ptr<HttpServer> server_;
  std::future<bool> accepting_;
  std::shared_ptr<ScriptedStream> stream_ = std::make_shared<ScriptedStream>();
  int port_ = 0;
};

// A head must be whole within its limit from its first byte, however its bytes trickle in; a connection
// that sends nothing, before its first request or between two, is not in a head and stays.
TEST_F(HttpServerTest, AHeadMustBeWholeInTimeWhileIdleConnectionsStay) {
  start({.head = 300ms, .stall = 300ms});
  const int trickling = connect_loopback(port_, 20, 20);
  const int silent = connect_loopback(port_, 20, 20);
  const int reused = connect_loopback(port_, 20, 20);
  ASSERT_TRUE(send_all(reused, get("/")));
  ASSERT_EQ(read_http_answer(reused).status, 200);
  // A byte every 50 ms for at most 5 s: far past the limit, each byte well within any idle timeout.
  const std::string head = get("/", "X-Slow: " + std::string(200, 'a') + "\r\n");
  test_support::HttpAnswer refused;
  for (std::size_t i = 0; i < head.size() && refused.status < 0; ++i) {
    if (!send_all(trickling, head.substr(i, 1))) break;
    std::this_thread::sleep_for(50ms);
    if (i == 100) break;
  }
  refused = read_http_answer(trickling);
  EXPECT_EQ(refused.status, 408) << refused.head;
  EXPECT_TRUE(ended_by_peer(trickling));
  // Both quiet connections lived through it and serve their request now.
  for (int fd : {silent, reused}) {
    ASSERT_TRUE(send_all(fd, get("/", "Connection: close\r\n")));
    EXPECT_EQ(read_http_answer(fd).body, "page");
  }
  for (int fd : {trickling, silent, reused}) ::close(fd);
}

// Bodies: a length past the limit is refused before the body is read, a chunked one once it is past it as
// it arrives (the server stops reading), a stalled one with 408; one within the limit is taken whole.
TEST_F(HttpServerTest, BodiesAreHeldToTheirLimits) {
  start({.max_body_bytes = 64 * 1024, .stall = 200ms});
  EXPECT_EQ(
      http_exchange(port_,
                    "POST /body HTTP/1.1\r\nHost: h\r\nContent-Length: 65537\r\nExpect: 100-continue\r\n\r\n")
          .status,
      413);
  const std::string fits(64 * 1024, 'b');
  EXPECT_EQ(
      http_exchange(port_, "POST /body HTTP/1.1\r\nHost: h\r\nContent-Length: 65536\r\n\r\n" + fits).body,
      "took 65536");

  // Chunks of 64 KiB until the server ends the connection, 64 MiB at most.
  int fd = connect_loopback(port_, 20, 20);
  ASSERT_TRUE(send_all(fd, "POST /body HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n"));
  const std::string chunk = "10000\r\n" + std::string(0x10000, 'c') + "\r\n";
  std::size_t sent = 0;
  while (sent < (std::size_t{64} << 20) && send_all(fd, chunk)) sent += chunk.size();
  EXPECT_LT(sent, std::size_t{64} << 20) << "the server read all of it";
  const std::string all = test_support::read_until_closed(fd);
  EXPECT_TRUE(all.starts_with("HTTP/1.1 413")) << all.substr(0, 100);
  ::close(fd);

  fd = connect_loopback(port_, 20, 20);
  ASSERT_TRUE(send_all(fd, "POST /body HTTP/1.1\r\nHost: h\r\nContent-Length: 100\r\n\r\nhalf"));
  EXPECT_EQ(read_http_answer(fd).status, 408);
  EXPECT_TRUE(ended_by_peer(fd));
  ::close(fd);
}

// The target is decoded once, the path and each query part apart; a NUL, sent or escaped, is refused.
TEST_F(HttpServerTest, TheTargetIsDecodedOnceAndANulIsRefused) {
  start({});
  EXPECT_EQ(http_exchange(port_, get("/echo?a%3Db=c%2526")).body, "/echo|/echo|a=b=c%26");
  EXPECT_EQ(http_exchange(port_, get("/%65cho")).body, "/%65cho|/echo");
  EXPECT_EQ(http_exchange(port_, get("/echo?x=%00")).status, 400);
  EXPECT_EQ(http_exchange(port_, get("/echo%00.js")).status, 400);
  constexpr char kNulInTarget[] = "GET /echo\0x HTTP/1.1\r\nHost: h\r\n\r\n";
  constexpr char kNulInValue[] = "GET /echo HTTP/1.1\r\nHost: h\r\nX-A: a\0b\r\n\r\n";
  EXPECT_EQ(http_exchange(port_, std::string(kNulInTarget, sizeof kNulInTarget - 1)).status, 400);
  EXPECT_EQ(http_exchange(port_, std::string(kNulInValue, sizeof kNulInValue - 1)).status, 400);
}

// A stream goes out piece by piece as its source gives them; HEAD gets its head alone and the connection
// serves its next request; a stream cut by its source ends its connection at once.
TEST_F(HttpServerTest, StreamsSendTheirPiecesAndHeadGetsTheHeadAlone) {
  start({});
  int fd = connect_loopback(port_, 20, 20);
  ASSERT_TRUE(send_all(fd, "HEAD /stream HTTP/1.1\r\nHost: h\r\n\r\n" + get("/", "Connection: close\r\n")));
  const test_support::HttpAnswer head = read_http_answer(fd, true);
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.header("Content-Type"), "text/event-stream");
  // The next bytes are the next answer, with nothing of a body before it.
  const std::string rest = test_support::read_until_closed(fd);
  EXPECT_TRUE(rest.starts_with("HTTP/1.1 200")) << rest.substr(0, 40);
  ::close(fd);
  EXPECT_TRUE(stream_->ended_);

  stream_ = std::make_shared<ScriptedStream>();
  fd = connect_loopback(port_, 20, 20);
  ASSERT_TRUE(send_all(fd, get("/stream")));
  std::string received;
  char buffer[256];
  while (received.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    received.append(buffer, static_cast<std::size_t>(n));
  }
  for (int i = 0; i < 500 && !stream_->attached(); ++i) std::this_thread::sleep_for(10ms);
  stream_->send("first piece");
  while (received.find("first piece") == std::string::npos) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    received.append(buffer, static_cast<std::size_t>(n));
  }
  stream_->cut();
  test_support::read_until_closed(fd);
  ::close(fd);
  for (int i = 0; i < 500 && !stream_->ended_; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(stream_->ended_);
}

// More connections than the server holds, each sending part of a head and closing at once, then a crowd
// of idle connections and one of slow heads: the server answers a request after each, and stops.
TEST_F(HttpServerTest, BurstsAndCrowdsOfConnectionsLeaveItAnswering) {
  test_support::raise_descriptor_limit();
  start({.head = 300ms, .max_connections = 64, .threads = 2});
  for (int round = 0; round < 4; ++round) {
    std::vector<int> burst;
    for (int i = 0; i < 110; ++i) {
      const int fd = connect_loopback(port_, 20, 20);
      ASSERT_GE(fd, 0);
      send_all(fd, "GET / HT");
      burst.push_back(fd);
    }
    for (int fd : burst) ::close(fd);
    EXPECT_EQ(http_exchange(port_, get("/", "Connection: close\r\n")).body, "page") << "round " << round;
  }
  // Twice as many idle connections as it holds, then slow heads: the oldest idle ones make room.
  std::vector<int> crowd;
  for (int i = 0; i < 128; ++i) crowd.push_back(connect_loopback(port_, 20, 20));
  for (int i = 0; i < 32; ++i) {
    const int fd = connect_loopback(port_, 20, 20);
    send_all(fd, "GET / HTTP/1.1\r\nX-Slow: ");
    crowd.push_back(fd);
  }
  EXPECT_EQ(http_exchange(port_, get("/", "Connection: close\r\n")).body, "page");
  for (int fd : crowd) ::close(fd);
  auto stopped = std::async(std::launch::async, [this] { server_->stop(); });
  EXPECT_EQ(stopped.wait_for(60s), std::future_status::ready);
}

// The watch looks at the connections from its own thread while the library's threads end them and free
// what they held. A crowd of connections whose request asks for the connection to close and that send
// the start of another request behind it (which the server takes for a later head), round after round,
// while the watch goes over them every few milliseconds: each is answered and ended, and the server
// answers after them (a read of what the library had freed would end the process).
TEST_F(HttpServerTest, ConnectionsEndedWithALaterHeadComingWhileTheWatchLooksEndCleanly) {
  start({.head = 10s, .stall = 20ms, .threads = 2});
  const std::string two =
      get("/", "Connection: close\r\n") + "GET /echo HTTP/1.1\r\nHost: h\r\nX-Part: p\r\n";
  for (int round = 0; round < 20; ++round) {
    std::vector<int> fds;
    for (int i = 0; i < 150; ++i) {
      const int fd = connect_loopback(port_, 20, 20);
      ASSERT_GE(fd, 0);
      ASSERT_TRUE(send_all(fd, two));
      fds.push_back(fd);
    }
    for (const int fd : fds) {
      EXPECT_EQ(read_http_answer(fd).body, "page");
      EXPECT_TRUE(ended_by_peer(fd));
      ::close(fd);
    }
  }
  EXPECT_EQ(http_exchange(port_, get("/", "Connection: close\r\n")).body, "page");
}

}  // namespace
}  // namespace sonvira::shell::web
