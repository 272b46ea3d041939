// The web shell against what a hostile neighbour sends it over a socket: oversized heads and lines, coded
// and unwanted bodies, ranges, slow clients, odd framing. Each case asserts what a busy machine cannot
// change: the status, whether the connection ended after the answer, what the shell answered before the
// client sent its body, and the bytes of the files it serves.

#include <brotli/decode.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "lib/app_config.h"
#include "shell/web/web_shell.h"
#include "support/loopback_socket.h"

namespace sonvira::shell::web {
namespace {

using test_support::connect_loopback;
using test_support::ended_by_peer;
using test_support::read_until_closed;
using test_support::send_all;
using test_support::send_repeated;

// One answer: its head, and its body by Content-Length (or what came until the end without one).
struct Answer {
  int status = -1;
  std::string head;
  std::string body;
};

Answer read_answer(int fd) {
  Answer a;
  char c = 0;
  while (a.head.find("\r\n\r\n") == std::string::npos && ::read(fd, &c, 1) == 1) a.head += c;
  if (a.head.size() >= 12) a.status = std::atoi(a.head.c_str() + 9);
  const std::size_t at = a.head.find("Content-Length: ");
  if (at == std::string::npos) return a;
  std::size_t length = std::stoul(a.head.substr(at + 16));
  a.body.resize(length);
  std::size_t got = 0;
  while (got < length) {
    const ssize_t n = ::read(fd, a.body.data() + got, length - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  a.body.resize(got);
  return a;
}

std::string header_of(const Answer& a, const std::string& name) {
  const std::size_t at = a.head.find("\r\n" + name + ": ");
  if (at == std::string::npos) return "";
  const std::size_t from = at + name.size() + 4;
  return a.head.substr(from, a.head.find("\r\n", from) - from);
}

std::size_t count_answers(const std::string& all) {
  std::size_t n = 0;
  for (std::size_t at = all.find("HTTP/1.1 "); at != std::string::npos; at = all.find("HTTP/1.1 ", at + 1))
    ++n;
  return n;
}

std::string inflate(std::span<const unsigned char> stored, std::size_t size) {
  std::string out(size, '\0');
  std::size_t decoded = size;
  BrotliDecoderDecompress(stored.size(), stored.data(), &decoded,
                          reinterpret_cast<std::uint8_t*>(out.data()));
  out.resize(decoded);
  return out;
}

class WebShellBoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_home_ =
        std::filesystem::temp_directory_path() / ("sonvira-web-bounds-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_home_);
    std::filesystem::create_directories(data_home_);
    ::setenv("XDG_DATA_HOME", data_home_.c_str(), 1);
    shell_ = std::make_unique<WebShell>(config_, context_, WebShellOptions{true});
    ASSERT_TRUE(shell_->start());
    port_ = shell_->port();
  }
  void TearDown() override {
    shell_.reset();
    ::unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(data_home_);
  }

  // Replaces the shell with one of these options.
  void restart(WebShellOptions options) {
    shell_.reset();
    shell_ = std::make_unique<WebShell>(config_, context_, options);
    ASSERT_TRUE(shell_->start());
    port_ = shell_->port();
  }
  // The page and a command each answer on a fresh connection.
  void expect_page_and_command_answer(const std::string& when) const {
    int fd = connect_loopback(port_, 20);
    ASSERT_GE(fd, 0) << when;
    ASSERT_TRUE(send_all(fd, "GET / HTTP/1.1\r\n" + host() + "Connection: close\r\n\r\n")) << when;
    EXPECT_EQ(read_answer(fd).status, 200) << when;
    ::close(fd);
    fd = connect_loopback(port_, 20);
    ASSERT_GE(fd, 0) << when;
    ASSERT_TRUE(send_all(fd, call(R"({"jobId":"x"})", "Connection: close\r\n"))) << when;
    EXPECT_EQ(read_answer(fd).body, R"({"ok":false})") << when;
    ::close(fd);
  }
  std::string host() const { return "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n"; }
  // The headers of a call as the shell's own page sends it.
  std::string own_page() const {
    return host() + "X-Sonvira-Token: " + shell_->token() +
           "\r\nOrigin: http://127.0.0.1:" + std::to_string(port_) + "\r\nContent-Type: application/json\r\n";
  }
  // A call from the shell's own page whose token header is written by `token_lines`.
  std::string without_token(const std::string& token_lines) const {
    return "POST /__sonvira/invoke/cancel_audio_analysis HTTP/1.1\r\n" + host() + token_lines +
           "Origin: http://127.0.0.1:" + std::to_string(port_) +
           "\r\nContent-Type: application/json\r\nContent-Length: 13\r\n\r\n{\"jobId\":\"x\"}";
  }
  std::string call(const std::string& body, const std::string& more = "") const {
    return "POST /__sonvira/invoke/cancel_audio_analysis HTTP/1.1\r\n" + own_page() +
           "Content-Length: " + std::to_string(body.size()) + "\r\n" + more + "\r\n" + body;
  }
  // A file of the interface other than the page, the largest there is.
  const lib::EmbeddedFile* largest_asset() const {
    const lib::EmbeddedFile* largest = nullptr;
    for (const lib::EmbeddedFile& f : config_.files) {
      if (f.path != "/index.html" && (largest == nullptr || f.size > largest->size)) largest = &f;
    }
    return largest;
  }

  lib::AppConfig config_ = *lib::build_app_config();
  commands::AppContext context_;
  std::unique_ptr<WebShell> shell_;
  int port_ = 0;
  std::filesystem::path data_home_;
};

// A head sent alone, its body promised and never sent: the shell answers and ends the connection, so the
// answer came before any of the body and nothing of the body was read.
TEST_F(WebShellBoundsTest, RequestsRefusedFromTheirHeadAreAnsweredBeforeTheBodyAndClosed) {
  const std::string token = "X-Sonvira-Token: " + shell_->token() + "\r\n";
  struct Case {
    const char* what;
    std::string head;
    int status;
  };
  const std::vector<Case> cases = {
      {"a brotli body to an unknown path",
       "POST /nowhere HTTP/1.1\r\n" + host() + "Content-Encoding: br\r\nContent-Length: 211\r\n", 415},
      {"a gzip body to a command",
       "POST /__sonvira/invoke/load_settings HTTP/1.1\r\n" + own_page() +
           "Content-Encoding: gzip\r\nContent-Length: 211\r\n",
       415},
      {"a deflate body to a test hook",
       "POST /__test/emit HTTP/1.1\r\n" + own_page() + "Content-Encoding: deflate\r\nContent-Length: 211\r\n",
       415},
      {"a coding that names br among others",
       "PUT / HTTP/1.1\r\n" + host() + "Content-Encoding: identity, x-br\r\nContent-Length: 211\r\n", 415},
      {"a chunked coded body on the page",
       "PATCH /index.html HTTP/1.1\r\n" + host() + "Content-Encoding: br\r\nTransfer-Encoding: chunked\r\n",
       415},
      {"a body to a file", "GET /index.html HTTP/1.1\r\n" + host() + "Content-Length: 1000000\r\n", 200},
      {"a body to an unknown path", "POST /nowhere HTTP/1.1\r\n" + host() + "Content-Length: 1000000\r\n",
       404},
      {"a body to the bridge, not posted",
       "PUT /__sonvira/invoke/load_settings HTTP/1.1\r\n" + own_page() + "Content-Length: 1000000\r\n", 403},
      {"a body to the bridge, read as the page",
       "GET /__sonvira/invoke/load_settings HTTP/1.1\r\n" + own_page() + "Content-Length: 1000000\r\n", 200},
      {"a chunked body to a deleted page",
       "DELETE / HTTP/1.1\r\n" + host() + "Transfer-Encoding: chunked\r\n", 413},
      {"an unknown method", "BREW / HTTP/1.1\r\n" + host() + "Content-Length: 1000000\r\n", 501},
      {"PRI without a length", "PRI / HTTP/1.1\r\n" + host(), 501},
      {"a command without the token",
       "POST /__sonvira/invoke/load_settings HTTP/1.1\r\n" + host() +
           "Content-Type: application/json\r\nContent-Length: 1000000\r\n",
       403},
      {"a length past the limit",
       "POST /__sonvira/invoke/load_settings HTTP/1.1\r\n" + own_page() + "Content-Length: 70000000\r\n",
       413},
      {"two Host headers",
       "POST /__sonvira/invoke/load_settings HTTP/1.1\r\n" + own_page() + host() +
           "Content-Length: 1000000\r\n",
       400},
  };
  for (const Case& c : cases) {
    const int fd = connect_loopback(port_, 20);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(send_all(fd, c.head + "Expect: 100-continue\r\n\r\n")) << c.what;
    const Answer a = read_answer(fd);
    EXPECT_EQ(a.status, c.status) << c.what << ": " << a.head;
    EXPECT_TRUE(ended_by_peer(fd)) << c.what;
    ::close(fd);
  }
  // Nothing a refused request carried reached a command.
  const int fd = connect_loopback(port_, 20);
  ASSERT_TRUE(send_all(fd, "POST /__sonvira/invoke/load_track_projects HTTP/1.1\r\n" + own_page() +
                               "Content-Length: 2\r\nConnection: close\r\n\r\n{}"));
  EXPECT_EQ(read_answer(fd).body, R"({"ok":[]})");
  ::close(fd);
}

// Lines and heads past the head limit: the shell answers while the client is still sending (it read no
// more than its limit's small multiple), and ends the connection. The first rows never end their line.
TEST_F(WebShellBoundsTest, AHeadPastItsLimitIsRefusedWhileItIsStillComing) {
  constexpr std::size_t kSent = std::size_t{256} << 20;
  const std::string get = "GET /__sonvira/host.js HTTP/1.1\r\n" + host() + "\r\n";
  struct Case {
    const char* what;
    std::string start;  // sent once
    std::string piece;  // then sent until the shell ends the connection
    int status;
  };
  const std::vector<Case> cases = {
      {"a 256 MiB address", "GET /", std::string(1 << 20, 'a'), 414},
      {"a 256 MiB header line", "GET / HTTP/1.1\r\n" + host() + "X-Long: ", std::string(1 << 20, 'a'), 431},
      {"millions of tiny headers", "GET / HTTP/1.1\r\n" + host(),
       [] {
         std::string many;
         for (int i = 0; i < 100000; ++i) many += "a:b\r\n";
         return many;
       }(),
       431},
      {"no newline after an answered request", get, std::string(1 << 20, 'x'), 414},
  };
  for (const Case& c : cases) {
    const int fd = connect_loopback(port_, 20);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(send_all(fd, c.start));
    const std::size_t sent = send_repeated(fd, c.piece, kSent);
    EXPECT_LT(sent, kSent) << c.what << ": the shell read all of it";
    const std::string all = read_until_closed(fd);
    ::close(fd);
    const std::string last = all.substr(std::min(all.size(), all.rfind("HTTP/1.1 ")));
    EXPECT_TRUE(last.starts_with("HTTP/1.1 " + std::to_string(c.status)))
        << c.what << ": " << all.substr(0, 300);
  }

  // A head past the limit in lines of ordinary length is refused the same way; a 12 KB cookie is not.
  std::string lines;
  for (int i = 0; i < 10; ++i)
    lines += "X-Line-" + std::to_string(i) + ": " + std::string(7000, 'v') + "\r\n";
  const std::string cookies = "Cookie: a=" + std::string(4000, '1') + "; b=" + std::string(4000, '2') +
                              "; c=" + std::string(4000, '3') + "\r\n";
  struct Head {
    const char* what;
    std::string text;
    int status;
    bool ends;
  };
  const std::vector<Head> heads = {
      {"70 KB of headers", "GET / HTTP/1.1\r\n" + host() + lines + "\r\n", 431, true},
      {"a 12 KB cookie on the page", "GET / HTTP/1.1\r\n" + host() + cookies + "\r\n", 200, false},
      {"a 12 KB cookie on a command", call(R"({"jobId":"x"})", cookies), 200, false},
  };
  for (const Head& h : heads) {
    const int fd = connect_loopback(port_, 20);
    ASSERT_TRUE(send_all(fd, h.text));
    EXPECT_EQ(read_answer(fd).status, h.status) << h.what;
    if (h.ends) {
      EXPECT_TRUE(ended_by_peer(fd)) << h.what;
    }
    ::close(fd);
  }
}

// Heads of every size around the shell's limit and the library's pool, as a request line or as headers, and
// heads of many short lines: each past a limit is answered at once (long before the head limit) in the
// shell's own words, never the library's, and its connection ends; those within it are served.
TEST_F(WebShellBoundsTest, EveryHeadPastTheLimitIsRefusedAtOnceInTheShellsWords) {
  constexpr std::size_t kLimit = 16 * 1024;  // the shell's head limit
  constexpr std::size_t kPool = 40 * 1024;   // the library's pool for it
  // A head of exactly `size` bytes, its length in the request line or in one header.
  const auto long_line = [&](std::size_t size) {
    const std::string rest = " HTTP/1.1\r\n" + host() + "\r\n";
    return "GET /" + std::string(size - rest.size() - 5, 'a') + rest;
  };
  const auto long_header = [&](std::size_t size) {
    const std::string start = "GET / HTTP/1.1\r\n" + host() + "X-Long: ";
    return start + std::string(size - start.size() - 4, 'v') + "\r\n\r\n";
  };
  const auto short_lines = [&](int count) {
    std::string head = "GET / HTTP/1.1\r\n" + host();
    for (int i = 1; i < count; ++i) head += "a:b\r\n";
    return head + "\r\n";
  };
  struct Case {
    std::string what;
    std::string head;
    int status;
    std::string text;  // how the shell's answer starts
  };
  std::vector<Case> cases = {
      {"a request line at the limit", long_line(kLimit), 200, ""},
      {"a header at the limit", long_header(kLimit), 200, ""},
      {"128 short header lines", short_lines(128), 200, ""},
      {"129 short header lines", short_lines(129), 431, "The request head has more than 128 header lines."},
      {"3,000 short header lines in 15 KB", short_lines(3000), 431,
       "The request head has more than 128 header lines."},
  };
  for (const std::size_t size :
       {kLimit + 1, kLimit + 100, kPool - 1, kPool, kPool + 1, std::size_t{65535}, std::size_t{65536},
        std::size_t{131071}, std::size_t{131072}, std::size_t{140000}}) {
    const bool line_past = long_line(size).find('\n') + 1 > kLimit;
    cases.push_back({"a request line in a head of " + std::to_string(size) + " bytes", long_line(size),
                     line_past ? 414 : 431,
                     line_past ? "The request line is longer than 16384 bytes."
                               : "The request head is larger than 16384 bytes."});
    cases.push_back({"a header in a head of " + std::to_string(size) + " bytes", long_header(size), 431,
                     "The request head is larger than 16384 bytes."});
  }
  for (const Case& c : cases) {
    const int fd = connect_loopback(port_, 20, 20);
    ASSERT_GE(fd, 0);
    send_all(fd, c.head);
    const Answer a = read_answer(fd);
    EXPECT_EQ(a.status, c.status) << c.what << ": " << a.head;
    if (c.status != 200) {
      EXPECT_TRUE(a.body.starts_with(c.text)) << c.what << ": " << a.body.substr(0, 200);
      EXPECT_TRUE(ended_by_peer(fd)) << c.what;
    }
    ::close(fd);
  }
  // On a connection kept open, a head past the limits that comes after an answered request is refused in
  // the shell's words too, however far past the library's pool it goes, and whether or not it ends (long
  // before the head limit: the read gives up after 20 s, the head limit is 30 s).
  const std::vector<Case> later = {
      {"a header in a head of 19,384 bytes", long_header(kLimit + 3000), 431,
       "The request head is larger than 16384 bytes."},
      {"a header in a head of 140,000 bytes", long_header(140000), 431,
       "The request head is larger than 16384 bytes."},
      {"a request line in a head of 40,959 bytes", long_line(kPool - 1), 414,
       "The request line is longer than 16384 bytes."},
      {"a request line in a head of 140,000 bytes", long_line(140000), 414,
       "The request line is longer than 16384 bytes."},
      {"3,000 short header lines", short_lines(3000), 431,
       "The request head has more than 128 header lines."},
      // Heads that fit the library's pool and stop unfinished, so the library waits for more.
      {"20,000 bytes of a request line, then nothing", "GET /" + std::string(20000, 'a'), 414,
       "The request line is longer than 16384 bytes."},
      {"20,000 bytes of a header, then nothing",
       "GET / HTTP/1.1\r\n" + host() + "X-Long: " + std::string(20000, 'v'), 431,
       "The request head is larger than 16384 bytes."},
  };
  for (const Case& c : later) {
    const int fd = connect_loopback(port_, 20, 20);
    ASSERT_TRUE(send_all(fd, "GET /__sonvira/host.js HTTP/1.1\r\n" + host() + "\r\n"));
    EXPECT_EQ(read_answer(fd).status, 200);
    send_all(fd, c.head);
    const Answer a = read_answer(fd);
    EXPECT_EQ(a.status, c.status) << "later, " << c.what << ": " << a.head;
    EXPECT_TRUE(a.body.starts_with(c.text)) << "later, " << c.what << ": " << a.body.substr(0, 200);
    EXPECT_TRUE(ended_by_peer(fd)) << "later, " << c.what;
    ::close(fd);
  }
  // The same heads sent in one burst with the request before them, so that the library may take some or
  // all of the later head off the socket while it reads the first. A head is counted from the end of the
  // body before it: a head within the limits after a body larger than a head, in one burst and left
  // unfinished for a second (four of the watch's looks), is answered once it ends.
  {
    const std::string emit =
        "{\"event\":\"analysis-progress\",\"payload\":\"" + std::string(3 * kLimit, 'e') + "\"}";
    const std::string next = long_header(kLimit);
    const int fd = connect_loopback(port_, 20, 20);
    ASSERT_TRUE(send_all(fd, "POST /__test/emit HTTP/1.1\r\n" + own_page() +
                                 "Content-Length: " + std::to_string(emit.size()) + "\r\n\r\n" + emit +
                                 next.substr(0, next.size() - 2)));
    EXPECT_EQ(read_answer(fd).status, 200) << "the body";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(send_all(fd, "\r\n"));
    EXPECT_EQ(read_answer(fd).status, 200) << "a header at the limit after a body, in one burst";
    ::close(fd);
  }
  for (const Case& c : later) {
    const int fd = connect_loopback(port_, 20, 20);
    ASSERT_TRUE(send_all(fd, "GET /__sonvira/host.js HTTP/1.1\r\n" + host() + "\r\n" + c.head));
    EXPECT_EQ(read_answer(fd).status, 200) << "in one burst, " << c.what;
    const Answer a = read_answer(fd);
    EXPECT_EQ(a.status, c.status) << "in one burst, " << c.what << ": " << a.head;
    EXPECT_TRUE(a.body.starts_with(c.text)) << "in one burst, " << c.what << ": " << a.body.substr(0, 200);
    EXPECT_TRUE(ended_by_peer(fd)) << "in one burst, " << c.what;
    ::close(fd);
  }
}

// A client that goes on sending a head past the limit, on a fresh connection or after an answered request,
// is cut off at once after its answer: its sending fails, it is not left waiting for room to send into
// (the send gives up after 10 s). Twenty rounds each, as the wait showed in about one connection in six.
TEST_F(WebShellBoundsTest, AClientFloodingAHeadPastTheLimitIsCutOffAtOnce) {
  const std::string piece(std::size_t{1} << 20, 'x');
  for (const bool after_an_answer : {false, true}) {
    for (int round = 0; round < 20; ++round) {
      const int fd = connect_loopback(port_, 20, 10);
      ASSERT_GE(fd, 0);
      ASSERT_TRUE(send_all(fd, after_an_answer ? "GET /__sonvira/host.js HTTP/1.1\r\n" + host() + "\r\n"
                                               : std::string("GET /")));
      errno = 0;
      const std::size_t sent = send_repeated(fd, piece, std::size_t{64} << 20);
      const int error = errno;
      EXPECT_LT(sent, std::size_t{64} << 20);
      EXPECT_TRUE(error == EPIPE || error == ECONNRESET)
          << (after_an_answer ? "after an answer" : "fresh") << ", round " << round << ": "
          << std::strerror(error);
      ::close(fd);
    }
  }
}

// Ranges are not served: a request for a part, or for thousands of parts, gets the whole file once.
TEST_F(WebShellBoundsTest, ARangeRequestGetsTheWholeFile) {
  const lib::EmbeddedFile* asset = largest_asset();
  if (asset == nullptr) GTEST_SKIP() << "the interface is not part of this build";
  std::string many = "bytes=0-";
  for (int i = 0; i < 2690; ++i) many += ",0-";
  for (const std::string& range : {std::string("bytes=0-9"), many, std::string("bytes=-1")}) {
    const int fd = connect_loopback(port_, 20);
    ASSERT_TRUE(send_all(fd, "GET " + std::string(asset->path) + " HTTP/1.1\r\n" + host() +
                                 "Range: " + range + "\r\nConnection: close\r\n\r\n"));
    const Answer a = read_answer(fd);
    ::close(fd);
    EXPECT_EQ(a.status, 200) << range.substr(0, 20);
    EXPECT_EQ(a.body.size(), asset->size) << range.substr(0, 20);
    EXPECT_EQ(header_of(a, "Content-Range"), "");
  }
}

// A page load as a browser makes it: each file goes out as stored, the brotli bytes unchanged, to a client
// that takes brotli; decompressed to one that does not. The page itself carries the host script.
TEST_F(WebShellBoundsTest, FilesGoOutAsTheyAreStored) {
  if (config_.files.empty()) GTEST_SKIP() << "the interface is not part of this build";
  for (const lib::EmbeddedFile& f : config_.files) {
    for (const std::string accept : {"gzip, deflate, br, zstd", "gzip, deflate", "br;q=0, gzip"}) {
      const int fd = connect_loopback(port_, 20);
      ASSERT_TRUE(send_all(fd, "GET " + std::string(f.path) + " HTTP/1.1\r\n" + host() +
                                   "Accept-Encoding: " + accept + "\r\nConnection: close\r\n\r\n"));
      const Answer a = read_answer(fd);
      ::close(fd);
      ASSERT_EQ(a.status, 200) << f.path;
      const bool brotli = accept.starts_with("gzip, deflate, br") && f.path != "/index.html";
      EXPECT_EQ(header_of(a, "Content-Encoding"), brotli ? "br" : "") << f.path << " " << accept;
      if (brotli) {
        EXPECT_EQ(a.body,
                  std::string(reinterpret_cast<const char*>(f.compressed.data()), f.compressed.size()))
            << f.path;
      } else if (f.path == "/index.html") {
        EXPECT_TRUE(a.body.starts_with("<script src=\"/__sonvira/host.js\"></script>") ||
                    a.body.find("<head><script src=\"/__sonvira/host.js\"></script>") != std::string::npos);
      } else {
        EXPECT_EQ(a.body, inflate(f.compressed, f.size)) << f.path;
      }
    }
  }
  // A bridge reply goes out as it is, whatever the client takes.
  const int fd = connect_loopback(port_, 20);
  ASSERT_TRUE(send_all(fd, call(R"({"jobId":"x"})", "Accept-Encoding: br, gzip\r\n")));
  const Answer a = read_answer(fd);
  ::close(fd);
  EXPECT_EQ(header_of(a, "Content-Encoding"), "");
  EXPECT_EQ(a.body, R"({"ok":false})");
}

// The receive buffer of a client that reads nothing: the shell can write little of a large answer to it and
// must hold the rest.
constexpr int kSmallReceiveBuffer = 4096;

// A thousand clients ask for the largest file, each three times on its connection, and never read, first
// without brotli, then with it: every one has its answer started, and the shell answers the page and a
// command once they have gone. That a file is decompressed once and shared is the page files' own test; the
// memory this load costs is measured by the web shell bench.
TEST_F(WebShellBoundsTest, ClientsThatNeverReadAreEachAnsweredAndTheShellGoesOn) {
  const lib::EmbeddedFile* asset = largest_asset();
  if (asset == nullptr) GTEST_SKIP() << "the interface is not part of this build";
  test_support::raise_descriptor_limit();
  constexpr std::size_t kClients = 1000;
  for (const std::string accept : {"gzip, deflate", "gzip, deflate, br"}) {
    restart(WebShellOptions{true});
    const std::string get = "GET " + std::string(asset->path) + " HTTP/1.1\r\n" + host() +
                            "Accept-Encoding: " + accept + "\r\n\r\n";
    // One answer read whole first, so what is made once is made before the count starts.
    const int first = connect_loopback(port_, 20);
    ASSERT_TRUE(send_all(first, get));
    ASSERT_EQ(read_answer(first).status, 200);
    ::close(first);
    std::vector<int> clients;
    for (std::size_t i = 0; i < kClients; ++i) {
      const int fd = connect_loopback(port_, 20, 0, kSmallReceiveBuffer);
      ASSERT_GE(fd, 0) << i;
      ASSERT_TRUE(send_all(fd, get + get + get));
      clients.push_back(fd);
    }
    // Every client has the start of its answer waiting (looked at, not read): the shell has taken every
    // first request and is holding what it could not write yet.
    for (int fd : clients) {
      char start[12];
      ASSERT_EQ(::recv(fd, start, sizeof start, MSG_PEEK | MSG_WAITALL), 12) << accept;
    }
    for (int fd : clients) ::close(fd);
    expect_page_and_command_answer("after the clients that never read went");
  }
}

// Large bodies at once: each reaches its command whole, and each connection goes on to its next request.
TEST_F(WebShellBoundsTest, ParallelLargeBodiesAreAllAnswered) {
  const std::string body = R"({"jobId":")" + std::string(std::size_t{8} << 20, 'j') + R"("})";
  std::vector<std::thread> clients;
  std::vector<int> statuses(8, -1);
  for (std::size_t i = 0; i < statuses.size(); ++i) {
    clients.emplace_back([&, i] {
      const int fd = connect_loopback(port_, 20);
      if (fd < 0 || !send_all(fd, call(body) + call(R"({"jobId":"x"})"))) return;
      const Answer first = read_answer(fd);
      const Answer second = read_answer(fd);
      ::close(fd);
      if (first.body == R"({"ok":false})" && second.body == R"({"ok":false})") statuses[i] = second.status;
    });
  }
  for (std::thread& t : clients) t.join();
  for (int status : statuses) EXPECT_EQ(status, 200);
}

// Two hundred clients that send a little now and then hold no thread: the page and a command still answer
// while all of them stay open.
TEST_F(WebShellBoundsTest, SlowClientsLeaveThePageAndCommandsAnswering) {
  std::vector<int> slow;
  for (int i = 0; i < 200; ++i) {
    const int fd = connect_loopback(port_, 20);
    ASSERT_GE(fd, 0);
    // Half of them are in their head, half in their body.
    ASSERT_TRUE(send_all(fd, i % 2 == 0 ? "GET / HTTP/1.1\r\n" + host() + "X-Slow: "
                                        : "POST /__sonvira/invoke/load_settings HTTP/1.1\r\n" + own_page() +
                                              "Content-Length: 100000\r\n\r\n{"));
    slow.push_back(fd);
  }
  for (int fd : slow) ASSERT_TRUE(send_all(fd, "a"));
  const int page = connect_loopback(port_, 20);
  ASSERT_TRUE(send_all(page, "GET / HTTP/1.1\r\n" + host() + "\r\n"));
  EXPECT_EQ(read_answer(page).status, 200);
  ASSERT_TRUE(send_all(page, call(R"({"jobId":"x"})")));
  EXPECT_EQ(read_answer(page).body, R"({"ok":false})");
  ::close(page);
  for (int fd : slow) ::close(fd);
}

// The smaller rules of framing and connections.
TEST_F(WebShellBoundsTest, FramingAndConnectionRules) {
  const std::string body = R"({"jobId":"x"})";
  const std::string chunked = "POST /__sonvira/invoke/cancel_audio_analysis HTTP/1.1\r\n" + own_page() +
                              "Transfer-Encoding: chunked\r\n\r\n";
  const std::string hex_size = [&] {
    char text[16];
    std::snprintf(text, sizeof text, "%zx", body.size());
    return std::string(text);
  }();
  struct Case {
    const char* what;
    std::string text;
    int status;
    bool ends;  // the shell ends the connection after the answer
  };
  const std::vector<Case> cases = {
      {"a chunked body with a trailer", chunked + hex_size + "\r\n" + body + "\r\n0\r\nX-Trailer: 1\r\n\r\n",
       200, false},
      {"a negative chunk size", chunked + "-5\r\nabcde\r\n0\r\n\r\n", 400, true},
      {"a chunk size that is no number", chunked + "zz\r\nabcde\r\n0\r\n\r\n", 400, true},
      {"Connection: close in capitals", call(body, "Connection: CLOSE\r\n"), 200, true},
      {"Connection: Close among options", call(body, "Connection: keep-alive, Close\r\n"), 200, true},
      {"two Host headers", "GET / HTTP/1.1\r\n" + host() + host() + "\r\n", 400, true},
      {"a folded header", call(body, "X-Folded: a;\r\n b=c\r\n"), 400, true},
      {"a header name that is no token", call(body, "X Spaced: a\r\n"), 400, true},
      {"a coding with a space after it",
       "POST /__sonvira/invoke/cancel_audio_analysis HTTP/1.1\r\n" + own_page() +
           "Transfer-Encoding: chunked \r\n\r\n" + hex_size + "\r\n" + body + "\r\n0\r\n\r\n",
       400, true},
      {"a coding with a tab after it",
       "POST /__sonvira/invoke/cancel_audio_analysis HTTP/1.1\r\n" + own_page() +
           "Transfer-Encoding: chunked\t\r\n\r\n" + hex_size + "\r\n" + body + "\r\n0\r\n\r\n",
       400, true},
      {"the token's name folded", without_token("X-Sonvira-\r\n Token: " + shell_->token() + "\r\n"), 400,
       true},
      {"the token's value folded",
       without_token("X-Sonvira-Token: " + shell_->token().substr(0, 32) + "\r\n " +
                     shell_->token().substr(32) + "\r\n"),
       400, true},
      {"a NUL in the target", std::string("GET /\0x HTTP/1.1\r\n", 18) + host() + "\r\n", 400, true},
      {"an escaped NUL in the target",
       "POST /__sonvira/invoke/cancel_audio_analysis%00x HTTP/1.1\r\n" + own_page() +
           "Content-Length: 13\r\n\r\n" + body,
       400, true},
      {"a NUL in a header value", call(body, std::string("X-Nul: a\0b\r\n", 12)), 400, true},
  };
  for (const Case& c : cases) {
    const int fd = connect_loopback(port_, 20);
    ASSERT_TRUE(send_all(fd, c.text));
    const Answer a = read_answer(fd);
    EXPECT_EQ(a.status, c.status) << c.what << ": " << a.head;
    if (c.ends) {
      EXPECT_TRUE(ended_by_peer(fd)) << c.what;
    } else {
      // The connection serves its next request.
      ASSERT_TRUE(send_all(fd, "GET /__sonvira/host.js HTTP/1.1\r\n" + host() + "Connection: close\r\n\r\n"));
      EXPECT_EQ(read_answer(fd).status, 200) << c.what;
    }
    ::close(fd);
  }

  // A command name is decoded once: an escaped "%" stays a "%".
  int fd0 = connect_loopback(port_, 20);
  ASSERT_TRUE(send_all(fd0, "POST /__sonvira/invoke/load%255fsettings HTTP/1.1\r\n" + own_page() +
                                "Content-Length: 2\r\nConnection: close\r\n\r\n{}"));
  EXPECT_EQ(read_answer(fd0).body, R"({"err":"Command load%5fsettings not found"})");
  ::close(fd0);
  // HEAD on the event stream gets the stream's head alone: the next bytes on the connection are the next
  // answer.
  fd0 = connect_loopback(port_, 20);
  ASSERT_TRUE(send_all(
      fd0, "HEAD /__sonvira/events HTTP/1.1\r\n" + host() + "X-Sonvira-Token: " + shell_->token() +
               "\r\n\r\nGET /__sonvira/host.js HTTP/1.1\r\n" + host() + "Connection: close\r\n\r\n"));
  const std::string both = read_until_closed(fd0);
  ::close(fd0);
  const std::size_t second = both.find("\r\n\r\n") + 4;
  EXPECT_TRUE(both.starts_with("HTTP/1.1 200")) << both.substr(0, 200);
  EXPECT_TRUE(both.compare(second, 12, "HTTP/1.1 200") == 0) << both.substr(0, 300);

  // 100 Continue comes only once the head passed every check that could refuse it.
  const std::string expect = "Expect: 100-continue\r\n";
  int fd = connect_loopback(port_, 20);
  ASSERT_TRUE(send_all(fd, "POST /__sonvira/invoke/cancel_audio_analysis HTTP/1.1\r\n" + host() +
                               "Content-Type: application/json\r\nContent-Length: 13\r\n" + expect + "\r\n"));
  EXPECT_EQ(read_answer(fd).status, 403);
  ::close(fd);
  fd = connect_loopback(port_, 20);
  ASSERT_TRUE(send_all(fd, "POST /__sonvira/invoke/cancel_audio_analysis HTTP/1.1\r\n" + own_page() +
                               "Content-Length: 13\r\n" + expect + "\r\n"));
  EXPECT_EQ(read_answer(fd).status, 100);
  ASSERT_TRUE(send_all(fd, body));
  const Answer a = read_answer(fd);
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, R"({"ok":false})");
  ::close(fd);

  // PRI with a request behind it: one answer, and the request behind is not taken.
  fd = connect_loopback(port_, 20);
  ASSERT_TRUE(send_all(fd, "PRI / HTTP/1.1\r\n" + host() + "\r\nSM\r\n\r\n" + call(body)));
  const std::string all = read_until_closed(fd);
  ::close(fd);
  EXPECT_TRUE(all.starts_with("HTTP/1.1 501")) << all;
  EXPECT_EQ(count_answers(all), 1u) << all;
}

// A client that shuts down its sending side has each request it sent answered, and then the connection
// closes: the answers are followed by the connection's end, not by a wait.
TEST_F(WebShellBoundsTest, AClientThatHalfClosesIsClosedOnceAnswered) {
  const std::string page = "GET / HTTP/1.1\r\n" + host() + "\r\n";
  const std::string command = call(R"({"jobId":"x"})");
  struct Case {
    const char* what;
    std::string before;  // sent, and its answers read, before the client ends its side
    std::string with;    // sent just before the client ends its side
    std::size_t answers;
  };
  const std::vector<Case> cases = {
      {"a page request", "", page, 1},
      {"a command", "", command, 1},
      {"three requests in a row", "", page + command + page, 3},
      {"after an answer already read", page, "", 1},
      {"a request after an answer read", command, command, 2},
  };
  for (const Case& c : cases) {
    const int fd = connect_loopback(port_, 20);
    ASSERT_GE(fd, 0);
    std::size_t read_before = 0;
    if (!c.before.empty()) {
      ASSERT_TRUE(send_all(fd, c.before));
      EXPECT_EQ(read_answer(fd).status, 200) << c.what;
      read_before = 1;
    }
    if (!c.with.empty()) {
      ASSERT_TRUE(send_all(fd, c.with));
    }
    ::shutdown(fd, SHUT_WR);
    std::string rest;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) rest.append(buffer, static_cast<std::size_t>(n));
    EXPECT_TRUE(n == 0 || (n < 0 && errno == ECONNRESET)) << c.what << ": the connection stayed open";
    EXPECT_EQ(read_before + count_answers(rest), c.answers) << c.what;
    ::close(fd);
  }
}

// Two values of a header the guard reads are refused, whichever of them is the shell's own and whichever
// comes first; one value of each is taken.
TEST_F(WebShellBoundsTest, AHeaderTheGuardReadsGivenTwiceIsRefused) {
  const std::string own_origin = "Origin: http://127.0.0.1:" + std::to_string(port_) + "\r\n";
  const std::string token = "X-Sonvira-Token: " + shell_->token() + "\r\n";
  const std::string body = R"({"jobId":"x"})";
  // A call with the given guard lines and the rest of an ordinary call from the shell's page.
  const auto call_with = [&](const std::string& guard) {
    return "POST /__sonvira/invoke/cancel_audio_analysis HTTP/1.1\r\n" + host() + guard +
           "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
  };
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  const std::vector<Case> cases = {
      {"one of each", call_with(token + own_origin + "Sec-Fetch-Site: same-origin\r\n"), 200},
      {"the own origin, then a foreign one", call_with(token + own_origin + "Origin: http://127.0.0.1:1\r\n"),
       403},
      {"a foreign origin, then the own one", call_with(token + "Origin: http://127.0.0.1:1\r\n" + own_origin),
       403},
      {"the own origin twice", call_with(token + own_origin + own_origin), 403},
      {"the token twice", call_with(token + token + own_origin), 403},
      {"the token, then another", call_with(token + "X-Sonvira-Token: 0\r\n" + own_origin), 403},
      {"the token under two spellings",
       call_with(token + "x-sonvira-token: " + shell_->token() + "\r\n" + own_origin), 403},
      {"the fetch site twice",
       call_with(token + own_origin + "Sec-Fetch-Site: same-origin\r\nSec-Fetch-Site: cross-site\r\n"), 403},
      {"the page with two origins",
       "GET / HTTP/1.1\r\n" + host() + own_origin + "Origin: http://127.0.0.1:1\r\nConnection: close\r\n\r\n",
       403},
      {"two Host headers", "GET / HTTP/1.1\r\n" + host() + host() + "Connection: close\r\n\r\n", 400},
  };
  for (const Case& c : cases) {
    const int fd = connect_loopback(port_, 20);
    ASSERT_TRUE(send_all(fd, c.request));
    const Answer a = read_answer(fd);
    EXPECT_EQ(a.status, c.status) << c.what << ": " << a.head;
    if (c.status == 200) {
      EXPECT_EQ(a.body, R"({"ok":false})") << c.what;
    }
    ::close(fd);
  }
}

// Sockets numbered past 1023 are served like any other.
TEST_F(WebShellBoundsTest, ConnectionsOnHighDescriptorsAreServed) {
  std::vector<int> held;
  while (held.size() < 1100) {
    const int fd = ::dup(0);
    if (fd < 0) break;
    held.push_back(fd);
  }
  const int fd = connect_loopback(port_, 20);
  ASSERT_GE(fd, 1024);
  ASSERT_TRUE(send_all(fd, "GET /__sonvira/host.js HTTP/1.1\r\n" + host() + "Connection: close\r\n\r\n"));
  EXPECT_EQ(read_answer(fd).status, 200);
  ::close(fd);
  for (int h : held) ::close(h);
}

// The process runs out of descriptors for a moment: the connection waits and is served once there are
// descriptors again, and the shell goes on listening.
TEST_F(WebShellBoundsTest, RunningOutOfDescriptorsForAMomentKeepsTheListener) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  // Every descriptor number below the lowest free one is taken, so a limit there leaves none to open.
  const int lowest_free = ::dup(0);
  ::close(lowest_free);
  rlimit none = before;
  none.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port_));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  const std::string get = "GET /__sonvira/host.js HTTP/1.1\r\n" + host() + "Connection: close\r\n\r\n";
  const bool sent = connected && send_all(fd, get);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
  ASSERT_TRUE(sent);
  timeval timeout{20, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  EXPECT_EQ(read_answer(fd).status, 200);
  ::close(fd);
  const int again = connect_loopback(port_, 20);
  ASSERT_TRUE(send_all(again, get));
  EXPECT_EQ(read_answer(again).status, 200);
  ::close(again);
}

// A shell with short limits, so that what they bound shows within a second.
WebShellOptions short_limits(bool hooks = true) {
  WebShellOptions options{hooks};
  options.head_timeout = std::chrono::milliseconds(500);
  options.max_event_queue_bytes = 1024 * 1024;
  return options;
}

// Connections that send part of a head and close at once, from ten clients side by side, more of them than
// the shell holds (the library's workers then take them faster than they are cleaned up): the page and a
// command answer after them, and the stop ends the shell.
TEST_F(WebShellBoundsTest, ABurstOfHalfHeadsLeavesItAnsweringAndItsStopEnds) {
  test_support::raise_descriptor_limit();
  restart(short_limits());
  for (const bool held : {false, true}) {
    std::vector<std::thread> clients;
    for (int t = 0; t < 10; ++t) {
      clients.emplace_back([this, held, t] {
        std::vector<int> burst;
        for (int i = 0; i < 110; ++i) {
          const int fd = connect_loopback(port_, 20);
          if (fd < 0) continue;
          send_all(fd, (t + i) % 2 == 0 ? "GET / HT" : "GET / HTTP/1.1\r\n" + host() + "Ho");
          if (held) {
            burst.push_back(fd);
          } else {
            ::close(fd);
          }
        }
        for (int fd : burst) ::close(fd);
      });
    }
    for (std::thread& client : clients) client.join();
    expect_page_and_command_answer(held ? "after a held burst" : "after a burst");
  }
  auto stopped = std::async(std::launch::async, [this] { shell_->stop(); });
  // Only a guard against a hang.
  ASSERT_EQ(stopped.wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

// A thousand idle connections and three hundred heads trickling in a byte at a time: the page and a
// command still answer (the oldest idle connections make room), every slow head is ended by the shell
// (408 once its head limit passed, or closed to make room), and the stop ends the shell.
TEST_F(WebShellBoundsTest, IdleAndSlowClientsDoNotKeepThePageOut) {
  test_support::raise_descriptor_limit();
  restart(short_limits());
  std::vector<int> idle;
  for (int i = 0; i < 1000; ++i) {
    const int fd = connect_loopback(port_, 20);
    ASSERT_GE(fd, 0) << i;
    idle.push_back(fd);
  }
  std::vector<int> slow;
  for (int i = 0; i < 300; ++i) {
    const int fd = connect_loopback(port_, 20);
    ASSERT_GE(fd, 0) << i;
    slow.push_back(fd);
  }
  const std::string head = "GET / HTTP/1.1\r\n" + host() + "X-Slow: " + std::string(100, 's') + "\r\n\r\n";
  // A byte to each slow client every 50 ms, 40 rounds at most: far past the head limit, never a pause
  // that any idle timeout would end.
  std::vector<bool> open(slow.size(), true);
  for (std::size_t round = 0; round < 40; ++round) {
    for (std::size_t i = 0; i < slow.size(); ++i) {
      if (open[i] && !send_all(slow[i], head.substr(round, 1))) open[i] = false;
    }
    if (round == 20) expect_page_and_command_answer("with idle and slow clients connected");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  for (int fd : slow) {
    const Answer a = read_answer(fd);
    EXPECT_TRUE(a.status == 408 || a.status == -1) << a.head;
    EXPECT_TRUE(ended_by_peer(fd));
  }
  for (int fd : slow) ::close(fd);
  for (int fd : idle) ::close(fd);
  auto stopped = std::async(std::launch::async, [this] { shell_->stop(); });
  ASSERT_EQ(stopped.wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

// A page that stops reading its event stream: past the bound on what may wait for it, the stream ends and
// its events are let go, and the other pages' streams go on.
TEST_F(WebShellBoundsTest, AnEventStreamThatIsNotReadIsClosedPastItsBound) {
  restart(short_limits());
  const std::string open_stream =
      "GET /__sonvira/events HTTP/1.1\r\n" + host() + "X-Sonvira-Token: " + shell_->token() + "\r\n\r\n";
  const int stalled = connect_loopback(port_, 20, 0, kSmallReceiveBuffer);
  ASSERT_GE(stalled, 0);
  ASSERT_TRUE(send_all(stalled, open_stream));
  const int reading = connect_loopback(port_, 20);
  ASSERT_TRUE(send_all(reading, open_stream));
  ASSERT_EQ(read_answer(stalled).status, 200);
  ASSERT_EQ(read_answer(reading).status, 200);
  std::atomic<std::size_t> read_by_page{0};
  std::thread page([&] {
    char buffer[65536];
    for (ssize_t n = 0; (n = ::read(reading, buffer, sizeof buffer)) > 0;)
      read_by_page += static_cast<std::size_t>(n);
  });

  // 256 events of 64 KiB each: 16 MiB in all, 16 times the bound.
  const std::string payload = "\"" + std::string(64 * 1024 - 64, 'e') + "\"";
  const std::string emit = "{\"event\":\"analysis-progress\",\"payload\":" + payload + "}";
  for (int i = 0; i < 256; ++i) {
    const int fd = connect_loopback(port_, 20);
    ASSERT_TRUE(send_all(fd, "POST /__test/emit HTTP/1.1\r\n" + own_page() + "Content-Length: " +
                                 std::to_string(emit.size()) + "\r\nConnection: close\r\n\r\n" + emit));
    ASSERT_EQ(read_answer(fd).status, 200);
    ::close(fd);
    // The reading page takes each event before the next is sent (a page that keeps up is never dropped).
    for (int wait = 0; wait < 1000 && read_by_page.load() < static_cast<std::size_t>(i + 1) * payload.size();
         ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The stalled stream ends: what reaches it is far less than what was sent.
  std::size_t received = 0;
  char buffer[65536];
  for (ssize_t n = 0; (n = ::read(stalled, buffer, sizeof buffer)) > 0;)
    received += static_cast<std::size_t>(n);
  EXPECT_LT(received, std::size_t{8} << 20);
  ::close(stalled);
  // The page that reads is still connected and was sent every event.
  const int fd = connect_loopback(port_, 20);
  ASSERT_TRUE(send_all(fd, "GET /__test/window HTTP/1.1\r\n" + own_page() + "Connection: close\r\n\r\n"));
  EXPECT_NE(read_answer(fd).body.find("\"eventClients\":1"), std::string::npos);
  ::close(fd);
  ::shutdown(reading, SHUT_RDWR);
  page.join();
  ::close(reading);
  EXPECT_GT(read_by_page.load(), std::size_t{16} * 1000 * 1000);
}

// Without test hooks nothing reads the dialog requests, so none is kept; with them each is kept for the
// hooks to read.
TEST_F(WebShellBoundsTest, DialogRequestsAreKeptOnlyForTheTestHooks) {
  const std::string options = "{\"filters\":\"" + std::string(64 * 1024, 'f') + "\"}";
  for (const bool hooks : {false, true}) {
    restart(WebShellOptions{hooks});
    for (int i = 0; i < 30; ++i) {
      const int fd = connect_loopback(port_, 20);
      ASSERT_TRUE(send_all(fd, "POST /__sonvira/shell/dialog:open HTTP/1.1\r\n" + own_page() +
                                   "Content-Length: " + std::to_string(options.size()) +
                                   "\r\nConnection: close\r\n\r\n" + options));
      EXPECT_EQ(read_answer(fd).body, R"({"err":"File dialog is unavailable in the web shell."})");
      ::close(fd);
    }
    EXPECT_EQ(shell_->dialog_requests_kept(), hooks ? 30u : 0u);
  }
}

// A call at the body limit that carries a long list the command does not take is answered as the same
// call without it, and the next call on its connection follows.
TEST_F(WebShellBoundsTest, ALongIgnoredListIsPassedOver) {
  std::string body = R"({"ignored":[0)";
  while (body.size() < std::size_t{60} << 20) body += ",0,0,0,0,0,0,0,0";
  body += R"(],"jobId":"x"})";
  const int fd = connect_loopback(port_, 60);
  ASSERT_TRUE(send_all(fd, call(body) + call(R"({"jobId":"y"})")));
  EXPECT_EQ(read_answer(fd).body, R"({"ok":false})");
  EXPECT_EQ(read_answer(fd).body, R"({"ok":false})");
  ::close(fd);
}

}  // namespace
}  // namespace sonvira::shell::web
