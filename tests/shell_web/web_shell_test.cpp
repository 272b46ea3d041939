#include "shell/web/web_shell.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/syscall.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "lib/app_config.h"
#include "support/child_process.h"
#include "support/loopback_client.h"
#include "support/loopback_socket.h"

namespace sonvira::shell::web {
namespace {

// The page "<!doctype html><title>t</title>", compressed with the brotli tool.
const std::string kPage = "<!doctype html><title>t</title>";
constexpr unsigned char kIndex[] = {0xa1, 0xf0, 0x00, 0xc0, 0x2f, 0xf9, 0xc2, 0x43, 0x97, 0x85,
                                    0x70, 0x22, 0x4c, 0x32, 0x80, 0x81, 0x0a, 0x97, 0x3b, 0x00};
const std::array<lib::EmbeddedFile, 1> kFiles{{{"/index.html", kIndex, 31}}};

int raw_status(int port, const std::string& request, int* keep_open = nullptr);

lib::AppConfig test_config() {
  lib::AppConfig config = *lib::build_app_config();
  config.files = kFiles;
  return config;
}

class WebShellTest : public ::testing::Test {
 protected:
  void start(bool hooks) {
    shell_ = std::make_unique<WebShell>(config_, context_, WebShellOptions{hooks});
    ASSERT_TRUE(shell_->start());
    client_ = std::make_unique<test_support::LoopbackClient>(shell_->port());
  }
  test_support::HttpHeaders auth() const { return {{"X-Sonvira-Token", shell_->token()}}; }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(shell_->port()); }
  // A POST as the shell's own page sends it: the token, its origin and JSON.
  std::optional<test_support::HttpAnswer> post(const std::string& path, const std::string& body,
                                               const std::string& type = "application/json") {
    test_support::HttpHeaders headers = auth();
    headers.emplace_back("Origin", origin());
    return client_->post(path, headers, body, type);
  }

  lib::AppConfig config_ = test_config();
  commands::AppContext context_;
  std::unique_ptr<WebShell> shell_;
  std::unique_ptr<test_support::LoopbackClient> client_;
};

// The page and its files hold nothing secret and are served without the token, and no answer sets a
// cookie (another port of 127.0.0.1 would receive it); every bridge and test route needs the token in its
// header, and only the event stream may name it in its address instead.
TEST_F(WebShellTest, TheBridgeRoutesNeedTheLaunchTokenAndThePageNone) {
  start(true);
  EXPECT_EQ(shell_->token().size(), 64u);
  EXPECT_EQ(shell_->url(), origin() + "/#token=" + shell_->token());
  for (const std::string& path : {std::string("/"), "/?token=" + shell_->token(),
                                  std::string("/__sonvira/host.js"), std::string("/assets/anything.js")}) {
    auto res = client_->get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 200) << path;
    EXPECT_FALSE(res->has_header("Set-Cookie")) << path;
  }
  auto page = client_->get("/");
  EXPECT_EQ(page->header("Content-Security-Policy"), config_.content_security_policy);
  // The host script is the first script of the page.
  EXPECT_EQ(page->body, "<script src=\"/__sonvira/host.js\"></script>" + kPage);
  EXPECT_NE(client_->get("/assets/anything.js")->body.find("<title>t</title>"), std::string::npos);

  const std::string wrong = (shell_->token()[0] == '0' ? "1" : "0") + shell_->token().substr(1);
  const test_support::HttpHeaders own_page = {{"Origin", origin()}};
  struct Case {
    const char* what;
    std::string path;
    test_support::HttpHeaders headers;
  };
  const std::vector<Case> refused = {
      {"no token", "/__sonvira/invoke/cancel_audio_analysis", own_page},
      {"a wrong token",
       "/__sonvira/invoke/cancel_audio_analysis",
       {{"Origin", origin()}, {"X-Sonvira-Token", wrong}}},
      {"the token as a cookie",
       "/__sonvira/invoke/cancel_audio_analysis",
       {{"Origin", origin()}, {"Cookie", "sonvira_token=" + shell_->token()}}},
      {"the token in a command's address", "/__sonvira/invoke/cancel_audio_analysis?token=" + shell_->token(),
       own_page},
      {"a shell operation without the token", "/__sonvira/shell/window%3Adestroy", own_page},
      {"a test hook without the token", "/__test/close-request", own_page},
  };
  for (const Case& c : refused) {
    auto res = client_->post(c.path, c.headers, R"({"jobId":"x"})", "application/json");
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, 403) << c.what;
  }
  EXPECT_EQ(client_->get("/__test/window")->status, 403);
  EXPECT_EQ(client_->get("/__sonvira/events")->status, 403);
  EXPECT_EQ(client_->get("/__sonvira/events?token=" + wrong)->status, 403);

  const std::string stream = "GET /__sonvira/events?token=" + shell_->token() +
                             " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(shell_->port()) +
                             "\r\nSec-Fetch-Site: same-origin\r\n\r\n";
  EXPECT_EQ(raw_status(shell_->port(), stream), 200);
  EXPECT_EQ(post("/__sonvira/invoke/cancel_audio_analysis", R"({"jobId":"x"})")->body, R"({"ok":false})");
  EXPECT_NE(client_->get("/__test/window", auth())->body.find("\"destroyed\":false"), std::string::npos);
}

TEST_F(WebShellTest, AForeignHostHeaderIsRefusedEvenWithTheToken) {
  start(false);
  for (const std::string& host :
       {std::string("localhost:") + std::to_string(shell_->port()),
        std::string("evil.example:") + std::to_string(shell_->port()), std::string("127.0.0.1")}) {
    test_support::HttpHeaders headers = auth();
    headers.emplace_back("Host", host);
    auto res = client_->get("/", headers);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 403) << host;
  }
}

TEST_F(WebShellTest, CommandsAnswerWithTheSameDispatcher) {
  start(false);
  auto cancel = post("/__sonvira/invoke/cancel_audio_analysis", R"({"jobId":"x"})");
  ASSERT_TRUE(cancel);
  EXPECT_EQ(cancel->body, R"({"ok":false})");
  auto unknown = post("/__sonvira/invoke/Load_settings", "{}");
  EXPECT_EQ(unknown->body, R"({"err":"Command Load_settings not found"})");
  auto bad = post("/__sonvira/invoke/add_recent_file", R"({"path":5})");
  EXPECT_EQ(
      bad->body,
      R"({"err":"invalid args `path` for command `add_recent_file`: invalid type: integer `5`, expected a string"})");
  // Text that is no JSON reaches the dispatcher as a bytes payload; a body that is not sent as JSON does
  // not reach it at all.
  auto bytes = post("/__sonvira/invoke/add_recent_file", "\x01\x02");
  EXPECT_NE(bytes->body.find("the IPC call used a bytes payload"), std::string::npos);
  EXPECT_EQ(post("/__sonvira/invoke/add_recent_file", "\x01\x02", "application/octet-stream")->status, 403);
  // An asynchronous command answers through the same request once its task has ended.
  auto async = post("/__sonvira/invoke/scan_audio_folder", R"({"path":"/music"})");
  EXPECT_EQ(async->body, R"({"err":"The selected path is not an available folder."})");
}

// The largest PDF the save command takes, each byte written as the page writes it: a number of up to three
// digits and a comma. Bytes of 255 make the longest body such a PDF can take.
TEST_F(WebShellTest, TheLargestPdfInItsLongestFormReachesTheCommand) {
  start(false);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("sonvira-web-pdf-" + shell_->token());
  std::filesystem::create_directories(folder);
  const std::string target = (folder / "largest.pdf").string();
  std::string body = R"({"path":")" + target + R"(","bytes":[37,80,68,70,45)";
  constexpr std::size_t kLargestPdf = 16u * 1024u * 1024u;
  body.reserve(body.size() + 4 * kLargestPdf);
  for (std::size_t i = 5; i < kLargestPdf; ++i) body += ",255";
  body += "]}";
  ASSERT_GT(body.size(), 64u * 1024u * 1024u);
  client_->set_timeout(120);
  auto saved = post("/__sonvira/invoke/save_pdf_report", body);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->status, 200);
  EXPECT_EQ(saved->body, "{\"ok\":" + std::string("\"") + target + "\"}");
  EXPECT_EQ(std::filesystem::file_size(target), kLargestPdf);
  std::filesystem::remove_all(folder);
}

TEST_F(WebShellTest, ShellOperationsFollowThePermissionSet) {
  start(false);
  EXPECT_EQ(post("/__sonvira/shell/window%3Ascale_factor", "null")->body, R"({"ok":1.0})");
  EXPECT_NE(post("/__sonvira/shell/fs:read", "null")->body.find("not allowed"), std::string::npos);
  // Without test hooks there is no dialog to answer.
  EXPECT_EQ(post("/__sonvira/shell/dialog:open", "{}")->body,
            R"({"err":"File dialog is unavailable in the web shell."})");
  EXPECT_EQ(post("/__test/dialog", R"({"kind":"open","answer":"/a.wav"})")->status, 404);
}

TEST_F(WebShellTest, TestHooksAnswerDialogsInOrderAndRecordTheRequests) {
  start(true);
  ASSERT_EQ(post("/__test/dialog", R"({"kind":"open","answer":"/music/a.wav"})")->status, 200);
  ASSERT_EQ(post("/__test/dialog", R"({"kind":"open","answer":null})")->status, 200);
  ASSERT_EQ(post("/__test/dialog", R"({"kind":"save","answer":"/out/report.html"})")->status, 200);
  EXPECT_EQ(post("/__test/dialog", R"({"kind":"message","answer":null})")->status, 400);
  EXPECT_EQ(post("/__sonvira/shell/dialog:open", R"({"multiple":false})")->body, R"({"ok":"/music/a.wav"})");
  EXPECT_EQ(post("/__sonvira/shell/dialog:open", "{}")->body, R"({"ok":null})");
  EXPECT_EQ(post("/__sonvira/shell/dialog:save", R"({"defaultPath":"report.html"})")->body,
            R"({"ok":"/out/report.html"})");
  auto requests = client_->get("/__test/dialog-requests", auth());
  EXPECT_EQ(requests->body, R"([{"kind":"open","options":{"multiple":false}},{"kind":"open","options":{}},)"
                            R"({"kind":"save","options":{"defaultPath":"report.html"}}])");
  ASSERT_EQ(post("/__test/scale-factor", "2")->status, 200);
  EXPECT_EQ(post("/__sonvira/shell/window:scale_factor", "null")->body, R"({"ok":2.0})");
}

TEST_F(WebShellTest, EventsReachThePageAsServerSentEventsAndACloseRequestIsHeldForIt) {
  start(true);
  std::atomic<bool> seen_close{false};
  std::atomic<bool> seen_drop{false};
  std::string received;
  std::thread reader([&] {
    test_support::read_stream(shell_->port(), "/__sonvira/events", auth(), [&](std::string_view data) {
      received.append(data);
      if (received.find("window:close-requested") != std::string::npos) seen_close = true;
      if (received.find(R"("paths":["/music/a.wav"])") != std::string::npos) seen_drop = true;
      return !(seen_close && seen_drop);
    });
  });
  for (int i = 0; i < 100 && client_->get("/__test/window", auth())->body.find("\"eventClients\":1") ==
                                 std::string::npos;
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(
      post("/__test/drag-drop", R"({"type":"drop","paths":["/music/a.wav"],"position":{"x":10,"y":20}})")
          ->status,
      200);
  ASSERT_EQ(post("/__sonvira/shell/window:close_listener", R"({"enabled":true})")->body, R"({"ok":null})");
  EXPECT_EQ(post("/__test/close-request", "")->body, "\"held\"");
  reader.join();
  EXPECT_TRUE(seen_drop);
  EXPECT_TRUE(seen_close);
  EXPECT_NE(
      received.find(
          R"(data: {"name":"window:drag-drop","payload":{"paths":["/music/a.wav"],"position":{"x":10,"y":20},"type":"drop"}})"),
      std::string::npos)
      << received;
  // The page decides: it destroys the window, and the shell's wait ends.
  EXPECT_EQ(post("/__sonvira/shell/window:destroy", "null")->body, R"({"ok":null})");
  shell_->wait();
  EXPECT_NE(client_->get("/__test/window", auth())->body.find("\"destroyed\":true"), std::string::npos);
}

TEST_F(WebShellTest, WithoutACloseListenerACloseRequestClosesAtOnce) {
  start(true);
  EXPECT_EQ(post("/__test/close-request", "")->body, "\"closed\"");
  shell_->wait();
}

// A request whose body is still on its way: the headers promise more bytes than ever come.
int open_half_sent_request(int port, const std::string& token) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  const std::string head =
      "POST /__sonvira/invoke/load_settings HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
      "\r\nX-Sonvira-Token: " + token + "\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n{";
  (void)!::write(fd, head.data(), head.size());
  return fd;
}

// Stopping ends in order and soon whatever the shell is doing: right after the start (before the server
// thread may have begun to listen), with a page's event stream open, with a request half sent and with a
// command still on its way. The bound only guards the test against a hang; a stop takes a fraction of it.
TEST_F(WebShellTest, StartedAndStoppedRepeatedlyTheStopAlwaysEnds) {
  for (int round = 0; round < 12; ++round) {
    start(true);
    std::thread reader;
    int half_sent = -1;
    std::future<std::optional<test_support::HttpAnswer>> pending;
    if (round % 3 != 0) {
      reader = std::thread([this, port = shell_->port()] {
        test_support::read_stream(
            port, "/__sonvira/events", auth(), [](std::string_view) { return true; }, 30);
      });
      for (int i = 0; i < 200 && client_->get("/__test/window", auth())->body.find("\"eventClients\":1") ==
                                     std::string::npos;
           ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      half_sent = open_half_sent_request(shell_->port(), shell_->token());
      pending = std::async(std::launch::async, [this, port = shell_->port()] {
        test_support::LoopbackClient client(port, 30);
        return client.post("/__sonvira/invoke/scan_audio_folder", auth(), R"({"path":"/proc/self/task"})",
                           "application/json");
      });
    }
    auto stopped = std::async(std::launch::async, [this] { shell_->stop(); });
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "round " << round;
    if (reader.joinable()) reader.join();
    if (pending.valid()) pending.wait();
    if (half_sent >= 0) ::close(half_sent);
    shell_.reset();
  }
}

// Whether `fd` is a socket listening on the loopback `port`.
bool listens_on(int fd, int port) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  int listening = 0;
  socklen_t flag_size = sizeof listening;
  return ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
         address.sin_family == AF_INET && ntohs(address.sin_port) == port &&
         ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &flag_size) == 0 && listening == 1;
}

// The program itself: a stop signal ends it with code 0, whether it comes at once or while a page holds
// its event stream open; so does the end of its standard input.
TEST(WebShellProgram, EndsOnAStopSignalAndOnTheEndOfItsInput) {
  for (int round = 0; round < 4; ++round) {
    test_support::ChildOptions options;
    options.args = {"--test-hooks"};
    test_support::ChildProcess program(test_support::built_program("sonvira-web"), options);
    const std::string line = program.next_line().value_or("");
    program.close_output();
    ASSERT_TRUE(line.starts_with("http://127.0.0.1:")) << line;
    const int port = std::stoi(line.substr(17));
    const std::string token = line.substr(line.find("token=") + 6);
    std::thread reader;
    if (round % 2 == 1) {
      reader = std::thread([port, token] {
        test_support::read_stream(
            port, "/__sonvira/events", {{"X-Sonvira-Token", token}}, [](std::string_view) { return true; },
            30);
      });
      test_support::LoopbackClient client(port);
      for (int i = 0; i < 200; ++i) {
        auto window = client.get("/__test/window", {{"X-Sonvira-Token", token}});
        if (window && window->body.find("\"eventClients\":1") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    if (round < 2) {
      program.signal(SIGTERM);
    }
    program.close_input();  // rounds 2 and 3 end by their input alone
    const auto end = program.wait_for(std::chrono::seconds(20));
    if (!end) program.kill();
    if (reader.joinable()) reader.join();
    ASSERT_TRUE(end) << "round " << round << ": still running 20 s after the stop";
    ASSERT_TRUE(end->exited()) << "round " << round;
    EXPECT_EQ(end->exit_code(), 0) << "round " << round;
  }
}

// The program whose listener ends while it runs (its listening socket is shut down from outside, through a
// copy taken with pidfd_getfd) says so on standard error and exits with 1, instead of living on unreachable.
TEST(WebShellProgram, ALostListenerIsReportedAndEndsTheProgramWithAnError) {
  test_support::ChildOptions options;
  options.errors = test_support::Stream::pipe;
  test_support::ChildProcess program(test_support::built_program("sonvira-web"), options);
  const std::string line = program.next_line().value_or("");
  ASSERT_TRUE(line.starts_with("http://127.0.0.1:")) << line;
  const int port = std::stoi(line.substr(17));

  const pid_t child = program.pid();
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  int copy = -1;
  if (pidfd >= 0) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(child) + "/fd")) {
      const int target = std::atoi(entry.path().filename().c_str());
      const int fd = static_cast<int>(::syscall(SYS_pidfd_getfd, pidfd, target, 0));
      if (fd < 0) continue;
      if (listens_on(fd, port)) {
        copy = fd;
        break;
      }
      ::close(fd);
    }
  }
  if (copy < 0) {
    program.kill();
    GTEST_SKIP() << "cannot take the program's listening socket here (pidfd_getfd: " << std::strerror(errno)
                 << ")";
  }
  ASSERT_EQ(::shutdown(copy, SHUT_RDWR), 0);
  ::close(copy);
  ::close(pidfd);

  const auto end = program.wait_for(std::chrono::seconds(20));
  if (!end) program.kill();
  const std::string errors = program.communicate().errors;
  ASSERT_TRUE(end) << "still running 20 s after its listener ended";
  ASSERT_TRUE(end->exited());
  EXPECT_EQ(end->exit_code(), 1);
  EXPECT_NE(errors.find("stopped listening"), std::string::npos) << errors;
}

// A browser keeps idle connections open; stopping closes them rather than waiting for them to time out
// (the shell keeps an idle connection for minutes): the stop ends while the connection is still open, and
// the client then reads its end.
TEST_F(WebShellTest, StopClosesAnIdleConnection) {
  start(false);
  const int fd = test_support::connect_loopback(shell_->port(), 20);
  const std::string get =
      "GET /__sonvira/host.js HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(shell_->port()) + "\r\n\r\n";
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(test_support::send_all(fd, get));
    ASSERT_EQ(test_support::read_http_answer(fd).status, 200);
  }
  auto stopped = std::async(std::launch::async, [this] { shell_->stop(); });
  // Only a guard against a hang: the idle timeout it would otherwise wait for is minutes.
  ASSERT_EQ(stopped.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_TRUE(test_support::ended_by_peer(fd));
  ::close(fd);
}

using test_support::connect_loopback;

std::string fmt_hex(std::size_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "%zx", n);
  return text;
}

// One request written by hand, as a browser would send it; gives the status of the answer and leaves the
// connection open in `fd` when asked (an event stream), else closes it.
int raw_status(int port, const std::string& request, int* keep_open) {
  const int fd = connect_loopback(port, 10);
  if (fd < 0) return -1;
  (void)!::write(fd, request.data(), request.size());
  std::string line;
  char c = 0;
  while (line.size() < 200 && ::read(fd, &c, 1) == 1 && c != '\n') line += c;
  if (keep_open != nullptr) {
    *keep_open = fd;
  } else {
    ::close(fd);
  }
  // "HTTP/1.1 200 OK"
  return line.size() >= 12 ? std::atoi(line.c_str() + 9) : -1;
}

struct BridgeRequest {
  const char* what;
  const char* method;
  std::string path;
  // Header lines, each ending in CRLF; {origin} is the shell's own origin, {other} another port's.
  std::string headers;
  int status;
};

std::string fill(std::string text, const std::string& origin, const std::string& other, int port) {
  for (auto [key, value] : {std::pair<std::string, std::string>{"{origin}", origin},
                            {"{other}", other},
                            {"{port}", std::to_string(port)}}) {
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
      text.replace(at, key.size(), value);
    }
  }
  return text;
}

class WebShellOriginTest : public WebShellTest {
 protected:
  void SetUp() override {
    data_home_ =
        std::filesystem::temp_directory_path() / ("sonvira-web-origin-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_home_);
    std::filesystem::create_directories(data_home_);
    ::setenv("XDG_DATA_HOME", data_home_.c_str(), 1);
  }
  void TearDown() override {
    shell_.reset();
    ::unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(data_home_);
  }
  std::string request(const BridgeRequest& r, const std::string& body) const {
    const std::string other =
        "http://127.0.0.1:" + std::to_string(shell_->port() == 65535 ? 1 : shell_->port() + 1);
    std::string text = std::string(r.method) + " " + r.path +
                       " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(shell_->port()) +
                       "\r\nX-Sonvira-Token: " + shell_->token() + "\r\n" +
                       fill(r.headers, origin(), other, shell_->port());
    if (std::string(r.method) == "POST") text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return text + "Connection: close\r\n\r\n" + (std::string(r.method) == "POST" ? body : "");
  }

  std::filesystem::path data_home_;
};

// Even with the token, what a page of another origin sends (another port of 127.0.0.1 is the same site) is
// told apart from the shell's own page by the origin the browser names, on the bridge routes and the test
// hooks alike. Nothing a refused request asks happens.
TEST_F(WebShellOriginTest, TheBridgeRoutesAnswerOnlyTheShellsOwnPage) {
  start(true);
  const std::string create = "/__sonvira/invoke/create_track_project";
  const std::string json = "Content-Type: application/json\r\n";
  const std::vector<BridgeRequest> refused = {
      {"no origin", "POST", create, json, 403},
      {"another port", "POST", create, "Origin: {other}\r\n" + json, 403},
      {"an opaque origin", "POST", create, "Origin: null\r\n" + json, 403},
      {"localhost for 127.0.0.1", "POST", create, "Origin: http://localhost:{port}\r\n" + json, 403},
      {"the origin with a path", "POST", create, "Origin: {origin}/\r\n" + json, 403},
      {"a same-site fetch", "POST", create, "Origin: {origin}\r\nSec-Fetch-Site: same-site\r\n" + json, 403},
      {"a cross-site fetch", "POST", create, "Origin: {origin}\r\nSec-Fetch-Site: cross-site\r\n" + json,
       403},
      {"a no-cors text body", "POST", create, "Origin: {origin}\r\nContent-Type: text/plain\r\n", 403},
      {"a form", "POST", create, "Origin: {origin}\r\nContent-Type: application/x-www-form-urlencoded\r\n",
       403},
      {"no content type", "POST", create, "Origin: {origin}\r\n", 403},
      {"JSON as a parameter", "POST", create,
       "Origin: {origin}\r\nContent-Type: text/plain; a=application/json\r\n", 403},
      {"a preflight", "OPTIONS", create, "Origin: {other}\r\nAccess-Control-Request-Method: POST\r\n", 403},
      {"a shell operation from another port", "POST", "/__sonvira/shell/window%3Adestroy",
       "Origin: {other}\r\n" + json, 403},
      {"a shell operation with no origin", "POST", "/__sonvira/shell/window%3Adestroy", json, 403},
      {"the event stream from another port", "GET", "/__sonvira/events", "Origin: {other}\r\n", 403},
      {"the event stream, same site", "GET", "/__sonvira/events", "Sec-Fetch-Site: same-site\r\n", 403},
      {"the event stream, cross site", "GET", "/__sonvira/events", "Sec-Fetch-Site: cross-site\r\n", 403},
      {"a close request from another port", "POST", "/__test/close-request", "Origin: {other}\r\n" + json,
       403},
      {"a dialog answer sent as text", "POST", "/__test/dialog",
       "Origin: {origin}\r\nContent-Type: text/plain\r\n", 403},
      {"an event with no origin", "POST", "/__test/emit", json, 403},
      {"a test hook read from another port", "GET", "/__test/dialog-requests", "Origin: {other}\r\n", 403},
      {"a test hook read, same site", "GET", "/__test/launches", "Sec-Fetch-Site: same-site\r\n", 403},
  };
  for (const BridgeRequest& r : refused) {
    EXPECT_EQ(raw_status(shell_->port(), request(r, R"({"name":"Stolen"})")), r.status) << r.what;
  }
  EXPECT_EQ(post("/__sonvira/invoke/load_track_projects", "{}")->body, R"({"ok":[]})");
  EXPECT_NE(client_->get("/__test/window", auth())->body.find("\"destroyed\":false"), std::string::npos);

  // The shell's own page: its POSTs name its origin (a type parameter is fine), its event stream names
  // none or calls itself same-origin; an address opened by hand is "none".
  const std::vector<BridgeRequest> answered = {
      {"the page's command", "POST", create, "Origin: {origin}\r\nSec-Fetch-Site: same-origin\r\n" + json,
       200},
      {"JSON with a charset", "POST", create,
       "Origin: {origin}\r\nContent-Type: Application/JSON; charset=utf-8\r\n", 200},
      {"the page's event stream", "GET", "/__sonvira/events", "Sec-Fetch-Site: same-origin\r\n", 200},
      {"an event stream opened by a program", "GET", "/__sonvira/events", "", 200},
      {"an event stream naming the own origin", "GET", "/__sonvira/events", "Origin: {origin}\r\n", 200},
      {"an address opened by hand", "GET", "/__sonvira/events", "Sec-Fetch-Site: none\r\n", 200},
  };
  for (const BridgeRequest& r : answered) {
    EXPECT_EQ(raw_status(shell_->port(), request(r, R"({"name":"Own"})")), r.status) << r.what;
  }
  const std::string projects = post("/__sonvira/invoke/load_track_projects", "{}")->body;
  const std::size_t first = projects.find("\"Own\"");
  ASSERT_NE(first, std::string::npos) << projects;
  EXPECT_NE(projects.find("\"Own\"", first + 1), std::string::npos) << projects;
  EXPECT_EQ(projects.find("Stolen"), std::string::npos);
}

// A refused request's body is never read, so it cannot be taken for the next request on its connection.
TEST_F(WebShellOriginTest, ARefusedBodyIsNotReadAsAnotherRequest) {
  start(false);
  const std::string host = "Host: 127.0.0.1:" + std::to_string(shell_->port()) + "\r\n";
  const std::string inner =
      "POST /__sonvira/invoke/create_track_project HTTP/1.1\r\n" + host +
      "X-Sonvira-Token: " + shell_->token() + "\r\nOrigin: " + origin() +
      "\r\nContent-Type: application/json\r\nContent-Length: 17\r\n\r\n{\"name\":\"Stolen\"}";
  const std::string outer =
      "POST /__sonvira/invoke/create_track_project HTTP/1.1\r\n" + host +
      "X-Sonvira-Token: " + shell_->token() +
      "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(inner.size()) + "\r\n\r\n" + inner;
  const int fd = connect_loopback(shell_->port());
  ASSERT_GE(fd, 0);
  timeval timeout{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ASSERT_EQ(::write(fd, outer.data(), outer.size()), static_cast<ssize_t>(outer.size()));
  std::string answer;
  char buffer[4096];
  for (ssize_t n = 0; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    answer.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 403")) << answer;
  EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << answer;
  EXPECT_EQ(post("/__sonvira/invoke/load_track_projects", "{}")->body, R"({"ok":[]})");
}

// Open event streams hold connections for as long as their pages live; they never take the threads that
// commands need, and past the limit a stream is refused with a status of its own.
TEST_F(WebShellTest, SixtyFourOpenEventStreamsLeaveCommandsAnswering) {
  start(true);
  const std::string stream =
      "GET /__sonvira/events HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(shell_->port()) +
      "\r\nX-Sonvira-Token: " + shell_->token() + "\r\n\r\n";
  std::vector<int> open;
  for (int i = 0; i < 64; ++i) {
    int fd = -1;
    ASSERT_EQ(raw_status(shell_->port(), stream, &fd), 200) << "stream " << i;
    open.push_back(fd);
  }
  EXPECT_EQ(raw_status(shell_->port(), stream), 429);
  EXPECT_NE(client_->get("/__test/window", auth())->body.find("\"eventClients\":64"), std::string::npos);

  // A command still answers (a shell whose threads the streams took would leave it unanswered past the
  // client's read timeout).
  auto settings = post("/__sonvira/invoke/load_settings", "{}");
  ASSERT_TRUE(settings);
  EXPECT_TRUE(settings->body.starts_with(R"({"ok":{"language":)")) << settings->body;

  // Events still reach every stream.
  ASSERT_EQ(
      post("/__test/emit", R"({"event":"analysis-progress","payload":{"jobId":"j","progress":0.5}})")->status,
      200);
  for (int fd : open) {
    std::string received;
    char buffer[1024];
    while (received.find("\"jobId\":\"j\"") == std::string::npos) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_NE(received.find(R"("name":"analysis-progress")"), std::string::npos) << received;
  }

  // A closed page gives its place back once the shell notices (at its next keep-alive write).
  for (int fd : open) ::close(fd);
  bool freed = false;
  for (int i = 0; i < 100 && !freed; ++i) {
    freed = client_->get("/__test/window", auth())->body.find("\"eventClients\":0") != std::string::npos;
    if (!freed) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(freed);
  EXPECT_EQ(raw_status(shell_->port(), stream), 200);
}

// Everything the shell writes on `fd` until it closes the connection (or ten seconds pass).
std::string read_to_end(int fd) {
  timeval timeout{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  return test_support::read_until_closed(fd);
}

// Reads one answer (head and a Content-Length body) from `fd`.
std::string read_one_answer(int fd) {
  timeval timeout{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string answer;
  char c = 0;
  while (answer.find("\r\n\r\n") == std::string::npos && ::read(fd, &c, 1) == 1) answer += c;
  const std::size_t at = answer.find("Content-Length: ");
  std::size_t length = at == std::string::npos ? 0 : std::stoul(answer.substr(at + 16));
  while (length > 0 && ::read(fd, &c, 1) == 1) {
    answer += c;
    --length;
  }
  return answer;
}

class WebShellConnectionTest : public WebShellOriginTest {
 protected:
  std::string head(const std::string& method, const std::string& path) const {
    return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(shell_->port()) +
           "\r\nX-Sonvira-Token: " + shell_->token() + "\r\nOrigin: " + origin() +
           "\r\nContent-Type: application/json\r\n";
  }
  std::string post_text(const std::string& path, const std::string& body,
                        const std::string& more = "") const {
    return head("POST", path) + "Content-Length: " + std::to_string(body.size()) + "\r\n" + more + "\r\n" +
           body;
  }
};

// A busy machine pauses a page between the bytes of one request and between its requests on one
// connection; neither pause (here longer than a second) ends the request or the connection.
TEST_F(WebShellConnectionTest, PausesBetweenBytesAndBetweenRequestsEndNothing) {
  start(false);
  const int fd = connect_loopback(shell_->port());
  ASSERT_GE(fd, 0);
  const std::string request = post_text("/__sonvira/invoke/create_track_project", R"({"name":"Paused"})");
  const std::size_t half = request.size() - 8;
  ASSERT_EQ(::write(fd, request.data(), half), static_cast<ssize_t>(half));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_EQ(::write(fd, request.data() + half, request.size() - half),
            static_cast<ssize_t>(request.size() - half));
  const std::string first = read_one_answer(fd);
  EXPECT_TRUE(first.starts_with("HTTP/1.1 200")) << first;
  EXPECT_NE(first.find("\"Paused\""), std::string::npos) << first;

  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const std::string again = head("GET", "/__sonvira/host.js") + "\r\n";
  ASSERT_EQ(::write(fd, again.data(), again.size()), static_cast<ssize_t>(again.size()));
  EXPECT_TRUE(read_one_answer(fd).starts_with("HTTP/1.1 200"));

  // The stop closes the idle connection: the client reads its end at once.
  shell_->stop();
  char c = 0;
  EXPECT_EQ(::read(fd, &c, 1), 0);
  ::close(fd);
}

// Requests written at once on one connection are all answered, in the order they were written.
TEST_F(WebShellConnectionTest, PipelinedRequestsAreAllAnsweredInOrder) {
  start(false);
  const std::string create = "/__sonvira/invoke/create_track_project";
  const std::string posts = post_text(create, R"({"name":"First"})") +
                            post_text(create, R"({"name":"Second"})") +
                            post_text(create, R"({"name":"Third"})", "Connection: close\r\n");
  std::string gets;
  for (int i = 0; i < 5; ++i)
    gets += head("GET", "/__sonvira/host.js") + (i == 4 ? "Connection: close\r\n" : "") + "\r\n";
  for (const std::string& written : {posts, gets}) {
    const int fd = connect_loopback(shell_->port());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, written.data(), written.size()), static_cast<ssize_t>(written.size()));
    const std::string answers = read_to_end(fd);
    ::close(fd);
    std::vector<std::size_t> at;
    for (std::size_t p = answers.find("HTTP/1.1 200"); p != std::string::npos;
         p = answers.find("HTTP/1.1 200", p + 1))
      at.push_back(p);
    EXPECT_EQ(at.size(), written == posts ? 3u : 5u) << answers;
    if (written == posts && at.size() == 3) {
      // Each answer holds the whole list so far: the first knows one project, the last all three.
      EXPECT_EQ(answers.substr(at[0], at[1] - at[0]).find("Second"), std::string::npos);
      EXPECT_NE(answers.substr(at[1], at[2] - at[1]).find("Second"), std::string::npos);
      EXPECT_NE(answers.substr(at[2]).find("Third"), std::string::npos);
    }
  }
  const std::string projects = post("/__sonvira/invoke/load_track_projects", "{}")->body;
  for (const char* name : {"First", "Second", "Third"})
    EXPECT_NE(projects.find(name), std::string::npos) << name;
}

// A body whose length is unclear is refused before it is read, and nothing behind it is taken for a
// request of its own.
TEST_F(WebShellConnectionTest, AnUnclearBodyLengthIsRefusedBeforeTheBodyIsRead) {
  start(false);
  const std::string create = "/__sonvira/invoke/create_track_project";
  const std::string smuggled = post_text(create, R"({"name":"Smuggled"})");
  struct Case {
    const char* what;
    std::string framing;
    int status;
  };
  const std::vector<Case> cases = {
      {"two lengths that disagree", "Content-Length: 2\r\nContent-Length: 40\r\n", 400},
      {"a list of lengths", "Content-Length: 2, 40\r\n", 400},
      {"a length that is no number", "Content-Length: 2x\r\n", 400},
      {"a negative length", "Content-Length: -1\r\n", 400},
      {"a length beside chunks", "Content-Length: 40\r\nTransfer-Encoding: chunked\r\n", 400},
      {"chunks beside a length", "Transfer-Encoding: chunked\r\nContent-Length: 40\r\n", 400},
      {"an unknown coding", "Transfer-Encoding: gzip, chunked\r\n", 501},
      {"two codings", "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", 501},
      {"no length at all", "", 411},
      {"a length past the limit", "Content-Length: 999999999999\r\n", 413},
  };
  for (const Case& c : cases) {
    const int fd = connect_loopback(shell_->port());
    ASSERT_GE(fd, 0);
    const std::string text = head("POST", create) + c.framing + "\r\n" + R"({"name":"Outer"})" + smuggled;
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    const std::string answer = read_to_end(fd);
    ::close(fd);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 " + std::to_string(c.status))) << c.what << ": " << answer;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos) << c.what;
    // Nothing behind the refusal is answered. The HTTP library writes its own refusal of a length it cannot
    // read twice over before it closes; a repeated refusal is no answer to the request smuggled behind it.
    const std::string refusal = "HTTP/1.1 " + std::to_string(c.status);
    for (std::size_t at = answer.find("HTTP/1.1", 1); at != std::string::npos;
         at = answer.find("HTTP/1.1", at + 1))
      EXPECT_EQ(answer.compare(at, refusal.size(), refusal), 0) << c.what << ": " << answer;
  }
  const std::string projects = post("/__sonvira/invoke/load_track_projects", "{}")->body;
  EXPECT_EQ(projects, R"({"ok":[]})");
  // Equal lengths given twice say one thing and are read.
  const int fd = connect_loopback(shell_->port());
  const std::string body = R"({"name":"Twice"})";
  const std::string twice =
      head("POST", create) + "Content-Length: 16\r\nContent-Length: 16\r\nConnection: close\r\n\r\n" + body;
  ASSERT_EQ(::write(fd, twice.data(), twice.size()), static_cast<ssize_t>(twice.size()));
  EXPECT_TRUE(read_to_end(fd).starts_with("HTTP/1.1 200"));
  ::close(fd);
}

// The shell hands the server its own body limit (room for the largest PDF): a length at it is taken (100
// Continue), one past it refused before the body comes; and a chunked body within it reaches its command.
// (The server's rules themselves are tested at small limits in http_server_test.cpp.)
TEST_F(WebShellConnectionTest, TheShellsOwnBodyLimitHolds) {
  start(true);
  constexpr std::size_t kLimit = 4u * 16u * 1024u * 1024u + 64u * 1024u;
  for (const auto& [length, status] : {std::pair{kLimit, 100}, std::pair{kLimit + 1, 413}}) {
    const int fd = connect_loopback(shell_->port(), 20);
    const std::string text = head("POST", "/__sonvira/invoke/cancel_audio_analysis") +
                             "Content-Length: " + std::to_string(length) + "\r\nExpect: 100-continue\r\n\r\n";
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    EXPECT_TRUE(read_one_answer(fd).starts_with("HTTP/1.1 " + std::to_string(status))) << length;
    ::close(fd);
  }
  // A chunked body within the limit reaches its command.
  const int fd = connect_loopback(shell_->port());
  const std::string body = R"({"jobId":"chunked"})";
  const std::string text = head("POST", "/__sonvira/invoke/cancel_audio_analysis") +
                           "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + fmt_hex(body.size()) +
                           "\r\n" + body + "\r\n0\r\n\r\n";
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  const std::string answer = read_to_end(fd);
  ::close(fd);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer;
  EXPECT_NE(answer.find(R"({"ok":false})"), std::string::npos) << answer;
}

// The listening socket of this process bound to `port`.
int listening_socket(int port) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::atoi(entry.path().filename().c_str());
    if (listens_on(fd, port)) return fd;
  }
  return -1;
}

// Accepting fails for good (here the listening socket is shut down under the server): the shell's wait ends
// and says so, rather than the shell living on unreachable.
TEST_F(WebShellTest, AListenerThatEndsByItselfEndsTheWait) {
  start(false);
  const int fd = listening_socket(shell_->port());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::shutdown(fd, SHUT_RDWR), 0);
  auto waited = std::async(std::launch::async, [this] { return shell_->wait(); });
  ASSERT_EQ(waited.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(waited.get(), WebShell::End::listener_lost);
  shell_->stop();

  // A planned stop is not a lost listener.
  start(false);
  shell_->stop();
  EXPECT_EQ(shell_->wait(), WebShell::End::stopped);
}

}  // namespace
}  // namespace sonvira::shell::web
