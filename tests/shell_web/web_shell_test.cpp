#include "shell/web/web_shell.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "lib/app_config.h"

namespace sonvira::shell::web {
namespace {

// The page "<!doctype html><title>t</title>", compressed with the brotli tool.
const std::string kPage = "<!doctype html><title>t</title>";
constexpr unsigned char kIndex[] = {0xa1, 0xf0, 0x00, 0xc0, 0x2f, 0xf9, 0xc2, 0x43, 0x97, 0x85,
                                    0x70, 0x22, 0x4c, 0x32, 0x80, 0x81, 0x0a, 0x97, 0x3b, 0x00};
const std::array<lib::EmbeddedFile, 1> kFiles{{{"/index.html", kIndex, 31}}};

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
    client_ = std::make_unique<httplib::Client>("127.0.0.1", shell_->port());
    client_->set_read_timeout(10);
  }
  httplib::Headers auth() const { return {{"X-Sonvira-Token", shell_->token()}}; }
  httplib::Result post(const std::string& path, const std::string& body,
                       const std::string& type = "application/json") {
    return client_->Post(path, auth(), body, type);
  }

  lib::AppConfig config_ = test_config();
  commands::AppContext context_;
  std::unique_ptr<WebShell> shell_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(WebShellTest, EveryRequestNeedsTheLaunchToken) {
  start(false);
  EXPECT_EQ(shell_->token().size(), 64u);
  EXPECT_EQ(client_->Get("/")->status, 403);
  EXPECT_EQ(client_->Get("/?token=wrong")->status, 403);
  EXPECT_EQ(client_->Get("/__sonvira/host.js")->status, 403);
  EXPECT_EQ(client_->Post("/__sonvira/invoke/cancel_audio_analysis", "{\"jobId\":\"x\"}", "application/json")
                ->status,
            403);
  EXPECT_EQ(client_->Get("/", {{"Cookie", "sonvira_token=" + shell_->token().substr(1)}})->status, 403);

  auto page = client_->Get("/?token=" + shell_->token());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  std::string cookie = page->get_header_value("Set-Cookie");
  EXPECT_NE(cookie.find("sonvira_token=" + shell_->token()), std::string::npos);
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
  EXPECT_EQ(page->get_header_value("Content-Security-Policy"), config_.content_security_policy);
  // The host script is the first script of the page.
  EXPECT_EQ(page->body, "<script src=\"/__sonvira/host.js\"></script>" + kPage);

  auto with_cookie =
      client_->Get("/assets/anything.js", {{"Cookie", "a=b; sonvira_token=" + shell_->token()}});
  ASSERT_TRUE(with_cookie);
  EXPECT_EQ(with_cookie->status, 200);
  EXPECT_NE(with_cookie->body.find("<title>t</title>"), std::string::npos);  // unknown paths give the page
}

TEST_F(WebShellTest, AForeignHostHeaderIsRefusedEvenWithTheToken) {
  start(false);
  for (const std::string& host :
       {std::string("localhost:") + std::to_string(shell_->port()),
        std::string("evil.example:") + std::to_string(shell_->port()), std::string("127.0.0.1")}) {
    httplib::Headers headers = auth();
    headers.emplace("Host", host);
    auto res = client_->Get("/", headers);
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
  auto bytes = post("/__sonvira/invoke/add_recent_file", "\x01\x02", "application/octet-stream");
  EXPECT_NE(bytes->body.find("the IPC call used a bytes payload"), std::string::npos);
  // An asynchronous command answers through the same request once its task has ended.
  auto async = post("/__sonvira/invoke/scan_audio_folder", R"({"path":"/music"})");
  EXPECT_EQ(async->body, R"({"err":"The selected path is not an available folder."})");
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
  auto requests = client_->Get("/__test/dialog-requests", auth());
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
    httplib::Client events("127.0.0.1", shell_->port());
    events.set_read_timeout(10);
    events.Get("/__sonvira/events", auth(), [&](const char* data, std::size_t size) {
      received.append(data, size);
      if (received.find("window:close-requested") != std::string::npos) seen_close = true;
      if (received.find(R"("paths":["/music/a.wav"])") != std::string::npos) seen_drop = true;
      return !(seen_close && seen_drop);
    });
  });
  for (int i = 0; i < 100 && client_->Get("/__test/window", auth())->body.find("\"eventClients\":1") ==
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
  EXPECT_NE(client_->Get("/__test/window", auth())->body.find("\"destroyed\":true"), std::string::npos);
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
    std::future<httplib::Result> pending;
    if (round % 3 != 0) {
      reader = std::thread([this, port = shell_->port()] {
        httplib::Client events("127.0.0.1", port);
        events.set_read_timeout(30);
        events.Get("/__sonvira/events", auth(), [](const char*, std::size_t) { return true; });
      });
      for (int i = 0; i < 200 && client_->Get("/__test/window", auth())->body.find("\"eventClients\":1") ==
                                     std::string::npos;
           ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      half_sent = open_half_sent_request(shell_->port(), shell_->token());
      pending = std::async(std::launch::async, [this, port = shell_->port()] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(30);
        return client.Post("/__sonvira/invoke/scan_audio_folder", auth(), R"({"path":"/proc/self/task"})",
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

// The program itself: a stop signal ends it with code 0, whether it comes at once or while a page holds
// its event stream open; so does the end of its standard input.
TEST(WebShellProgram, EndsOnAStopSignalAndOnTheEndOfItsInput) {
  for (int round = 0; round < 4; ++round) {
    int out[2];
    int in[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(in), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::dup2(out[1], 1);
      ::dup2(in[0], 0);
      ::close(out[0]);
      ::close(in[1]);
      const std::string program = std::string(SONVIRA_BINARY_DIR) + "/sonvira-web";
      ::execl(program.c_str(), program.c_str(), "--test-hooks", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(in[0]);
    std::string line;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    ASSERT_TRUE(line.starts_with("http://127.0.0.1:")) << line;
    const int port = std::stoi(line.substr(17));
    const std::string token = line.substr(line.find("token=") + 6);
    std::thread reader;
    if (round % 2 == 1) {
      reader = std::thread([port, token] {
        httplib::Client events("127.0.0.1", port);
        events.set_read_timeout(30);
        events.Get("/__sonvira/events", {{"X-Sonvira-Token", token}},
                   [](const char*, std::size_t) { return true; });
      });
      httplib::Client client("127.0.0.1", port);
      for (int i = 0; i < 200; ++i) {
        auto window = client.Get("/__test/window", {{"X-Sonvira-Token", token}});
        if (window && window->body.find("\"eventClients\":1") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    if (round < 2) {
      ::kill(child, SIGTERM);
    }
    ::close(in[1]);  // rounds 2 and 3 end by their input alone
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 2000 && ended == 0; ++i) {
      ended = ::waitpid(child, &status, WNOHANG);
      if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
    if (reader.joinable()) reader.join();
    ASSERT_EQ(ended, child) << "round " << round << ": still running 20 s after the stop";
    ASSERT_TRUE(WIFEXITED(status)) << "round " << round;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round;
  }
}

// A browser keeps idle connections open; stopping must not wait long for them to time out. The bound
// is generous against the one second the shell grants an idle connection (it used to be five).
TEST_F(WebShellTest, StopDoesNotWaitLongForAnIdleConnection) {
  start(false);
  client_->set_keep_alive(true);
  ASSERT_EQ(client_->Get("/__sonvira/host.js", auth())->status, 200);
  ASSERT_EQ(client_->Get("/__sonvira/host.js", auth())->status, 200);
  const auto before = std::chrono::steady_clock::now();
  shell_->stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
}

}  // namespace
}  // namespace sonvira::shell::web
