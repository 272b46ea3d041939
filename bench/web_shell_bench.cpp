// The web shell under what a hostile neighbour sends it: for each kind of request, a fresh sonvira-web
// serves it and its peak resident memory (VmHWM) and CPU time are read from /proc afterwards, beside what the
// client saw (the status, how much of what it sent the shell took, how long the page waited).
//
// SONVIRA_WEB names the program to measure (by default this build's); run it on two builds to compare.

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "lib/ui_files.h"
#include "support/loopback_socket.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Shell {
  pid_t pid = -1;
  int input = -1;
  int port = 0;
  std::string token;

  explicit Shell(bool test_hooks = false) {
    const char* given = std::getenv("SONVIRA_WEB");
    const std::string program = given ? given : std::string(SONVIRA_BINARY_DIR) + "/sonvira-web";
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char hooks[] = "--test-hooks";
    char* argv[] = {const_cast<char*>(program.c_str()), test_hooks ? hooks : nullptr, nullptr};
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input = in[1];
    std::string line;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    if (line.starts_with("http://127.0.0.1:")) {
      port = std::atoi(line.c_str() + 17);
      token = line.substr(line.find("token=") + 6);
    }
  }
  ~Shell() { stop(); }

  // Stops the program with SIGTERM; one that has not ended 10 s later is killed. The seconds the stop
  // took, or -1 when it had to be killed.
  double stop() {
    if (pid <= 0) return 0;
    ::close(input);
    const auto start = Clock::now();
    ::kill(pid, SIGTERM);
    int status = 0;
    double took = -1;
    while (Clock::now() - start < std::chrono::seconds(10)) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        took = std::chrono::duration<double>(Clock::now() - start).count();
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (took < 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    pid = -1;
    return took;
  }

  // VmHWM or VmRSS in MB.
  double memory(const char* key) const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with(key)) return std::stod(line.substr(std::strlen(key))) / 1024.0;
    }
    return 0;
  }
  // User and system CPU time in seconds.
  double cpu() const {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::size_t at = all.rfind(')') + 2;
    std::vector<std::string> fields;
    for (std::size_t next; (next = all.find(' ', at)) != std::string::npos; at = next + 1) {
      fields.push_back(all.substr(at, next - at));
    }
    // Fields 14 and 15 of the line (utime, stime), counted from the state field as 3.
    return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  }
  std::string host() const { return "Host: 127.0.0.1:" + std::to_string(port) + "\r\n"; }
  std::string own_page() const {
    return host() + "X-Sonvira-Token: " + token + "\r\nOrigin: http://127.0.0.1:" + std::to_string(port) +
           "\r\nContent-Type: application/json\r\n";
  }
};

// A connection to the shell; a read or a send that waits longer than `timeout_seconds` fails.
int connect_to(int port, int timeout_seconds = 120) {
  return sonvira::test_support::connect_loopback(port, timeout_seconds, timeout_seconds);
}

// Reads until the shell ends the connection or the timeout; the status of the first answer.
int read_status(int fd, std::size_t* total = nullptr) {
  std::string first;
  char buffer[65536];
  std::size_t all = 0;
  for (ssize_t n = 0; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    if (first.size() < 16) first.append(buffer, static_cast<std::size_t>(std::min<ssize_t>(n, 16)));
    all += static_cast<std::size_t>(n);
  }
  if (total != nullptr) *total = all;
  return first.size() >= 12 ? std::atoi(first.c_str() + 9) : -1;
}

int send_and_read(const Shell& shell, const std::string& head, const std::string& piece, std::size_t limit,
                  double* taken_mb = nullptr) {
  const int fd = connect_to(shell.port);
  sonvira::test_support::send_all(fd, head);
  const std::size_t sent = piece.empty() ? 0 : sonvira::test_support::send_repeated(fd, piece, limit);
  ::shutdown(fd, SHUT_WR);
  const int status = read_status(fd);
  ::close(fd);
  if (taken_mb != nullptr) *taken_mb = static_cast<double>(sent) / 1e6;
  return status;
}

void report(benchmark::State& state, const Shell& shell, int status) {
  state.counters["peak_MB"] = shell.memory("VmHWM:");
  state.counters["cpu_s"] = shell.cpu();
  state.counters["status"] = status;
}

std::string brotli_zeros(std::size_t size) {
  const std::string command = "head -c " + std::to_string(size) + " /dev/zero | brotli -c -q 5";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

const sonvira::lib::EmbeddedFile* largest_file() {
  const sonvira::lib::EmbeddedFile* largest = nullptr;
  for (const auto& f : sonvira::lib::embedded_ui_files()) {
    if (largest == nullptr || f.size > largest->size) largest = &f;
  }
  return largest;
}

constexpr std::size_t kMiB = std::size_t{1} << 20;

// A row that sends `head` (the shell's Host line in place of "{host}") and then `piece` again and again,
// `limit` bytes at most, until the shell ends the connection: the status it answered and what it took first.
void flood_row(benchmark::State& state, const std::string& head, const std::string& piece,
               std::size_t limit) {
  for (auto _ : state) {
    Shell shell;
    std::string request = head;
    if (const std::size_t at = request.find("{host}"); at != std::string::npos)
      request.replace(at, 6, shell.host());
    double taken = 0;
    const int status = send_and_read(shell, request, piece, limit, &taken);
    report(state, shell, status);
    state.counters["sent_MB"] = taken;
  }
}

void Row1_CodedBodyToNowhere(benchmark::State& state) {
  for (auto _ : state) {
    Shell shell;
    const std::string body = brotli_zeros(256 * kMiB);
    const std::string head = "POST /nowhere HTTP/1.1\r\n" + shell.host() +
                             "Content-Encoding: br\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body;
    report(state, shell, send_and_read(shell, head, "", 0));
  }
}

void Row2a_LongAddress(benchmark::State& state) {
  flood_row(state, "GET /", std::string(kMiB, 'a'), 256 * kMiB);
}

void Row2b_LongHeaderLine(benchmark::State& state) {
  flood_row(state, "GET / HTTP/1.1\r\n{host}X-Long: ", std::string(kMiB, 'a'), 256 * kMiB);
}

void Row2c_ManyTinyHeaders(benchmark::State& state) {
  std::string many;
  for (int i = 0; i < 200000; ++i) many += "a:b\r\n";
  flood_row(state, "GET / HTTP/1.1\r\n{host}", many, 8'000'000u * 5);
}

void Row2d_NoNewlineAfterAnAnswer(benchmark::State& state) {
  flood_row(state, "GET /__sonvira/host.js HTTP/1.1\r\n{host}\r\n", std::string(kMiB, 'x'), 512 * kMiB);
}

// 600 ranges (the row as seen had 2,690; fewer keep the run short on the old server, which builds the
// whole multipart answer first).
void Row3_ManyRanges(benchmark::State& state) {
  const auto* file = largest_file();
  for (auto _ : state) {
    Shell shell;
    std::string ranges = "bytes=0-";
    for (int i = 0; i < 600; ++i) ranges += ",0-";
    std::size_t total = 0;
    const int fd = connect_to(shell.port, 300);
    const std::string head = "GET " + std::string(file ? file->path : "/") + " HTTP/1.1\r\n" + shell.host() +
                             "Range: " + ranges + "\r\nConnection: close\r\n\r\n";
    sonvira::test_support::send_all(fd, head);
    const int status = read_status(fd, &total);
    ::close(fd);
    report(state, shell, status);
    state.counters["answer_MB"] = static_cast<double>(total) / 1e6;
  }
}

void Row4_OneRange(benchmark::State& state) {
  const auto* file = largest_file();
  for (auto _ : state) {
    Shell shell;
    std::size_t total = 0;
    const int fd = connect_to(shell.port);
    const std::string head = "GET " + std::string(file ? file->path : "/") + " HTTP/1.1\r\n" + shell.host() +
                             "Range: bytes=0-9\r\nConnection: close\r\n\r\n";
    sonvira::test_support::send_all(fd, head);
    const int status = read_status(fd, &total);
    ::close(fd);
    report(state, shell, status);
    state.counters["answer_KB"] = static_cast<double>(total) / 1e3;
  }
}

void Row5_PageLoadTakingBrotli(benchmark::State& state) {
  for (auto _ : state) {
    Shell shell;
    int status = 0;
    std::size_t total = 0;
    for (const auto& f : sonvira::lib::embedded_ui_files()) {
      const int fd = connect_to(shell.port);
      const std::string head = "GET " + std::string(f.path) + " HTTP/1.1\r\n" + shell.host() +
                               "Accept-Encoding: gzip, deflate, br, zstd\r\nConnection: close\r\n\r\n";
      sonvira::test_support::send_all(fd, head);
      std::size_t n = 0;
      status = std::max(status, read_status(fd, &n));
      total += n;
      ::close(fd);
    }
    report(state, shell, status);
    state.counters["answers_MB"] = static_cast<double>(total) / 1e6;
  }
}

void Row6_TwelveKilobyteCookie(benchmark::State& state) {
  for (auto _ : state) {
    Shell shell;
    const std::string cookie = "Cookie: a=" + std::string(4000, '1') + "; b=" + std::string(4000, '2') +
                               "; c=" + std::string(4000, '3') + "\r\n";
    report(state, shell,
           send_and_read(shell, "GET / HTTP/1.1\r\n" + shell.host() + cookie + "Connection: close\r\n\r\n",
                         "", 0));
  }
}

void Row7_ParallelLargeBodies(benchmark::State& state) {
  for (auto _ : state) {
    Shell shell;
    const std::string body = R"({"jobId":")" + std::string(60 * kMiB, 'j') + R"("})";
    const std::string request = "POST /__sonvira/invoke/cancel_audio_analysis HTTP/1.1\r\n" +
                                shell.own_page() + "Content-Length: " + std::to_string(body.size()) +
                                "\r\nConnection: close\r\n\r\n" + body;
    std::atomic<int> worst{200};
    std::vector<std::thread> clients;
    for (int i = 0; i < 32; ++i) {
      clients.emplace_back([&] {
        const int status = send_and_read(shell, request, "", 0);
        if (status != 200) worst = status;
      });
    }
    for (auto& t : clients) t.join();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    send_and_read(shell,
                  "POST /__sonvira/invoke/cancel_audio_analysis HTTP/1.1\r\n" + shell.own_page() +
                      "Content-Length: 12\r\nConnection: close\r\n\r\n{\"jobId\":\"\"}",
                  "", 0);
    report(state, shell, worst);
    state.counters["rss_after_MB"] = shell.memory("VmRSS:");
  }
}

void Row8_SlowClients(benchmark::State& state) {
  for (auto _ : state) {
    Shell shell;
    std::atomic<bool> done{false};
    std::vector<std::thread> slow;
    for (int i = 0; i < 200; ++i) {
      slow.emplace_back([&] {
        const int fd = connect_to(shell.port, 5);
        const std::string head = "POST /__sonvira/invoke/cancel_audio_analysis HTTP/1.1\r\n" +
                                 shell.own_page() + "Content-Length: 10000000\r\n\r\n";
        sonvira::test_support::send_all(fd, head);
        const std::string piece(6554, 'x');  // 64 KiB/s in tenths of a second
        while (!done && sonvira::test_support::send_all(fd, piece)) {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::close(fd);
      });
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto start = Clock::now();
    const int status =
        send_and_read(shell, "GET / HTTP/1.1\r\n" + shell.host() + "Connection: close\r\n\r\n", "", 0);
    const double waited = std::chrono::duration<double>(Clock::now() - start).count();
    done = true;
    for (auto& t : slow) t.join();
    report(state, shell, status);
    state.counters["page_wait_s"] = waited;
  }
}

void Row9_PriThenBytes(benchmark::State& state) {
  flood_row(state, "PRI / HTTP/1.1\r\n{host}\r\n", std::string(kMiB, 'p'), 512 * kMiB);
}

// How long the page takes to answer on a fresh connection (its status beside), 10 s at most.
std::pair<int, double> page_wait(const Shell& shell) {
  const auto start = Clock::now();
  const int fd = connect_to(shell.port, 10);
  sonvira::test_support::send_all(fd, "GET / HTTP/1.1\r\n" + shell.host() + "Connection: close\r\n\r\n");
  const int status = read_status(fd);
  ::close(fd);
  return {status, std::chrono::duration<double>(Clock::now() - start).count()};
}

// 1,100 connections from ten clients side by side, each sending part of a head and closing at once: does
// the page answer after them, and does a stop end the program (stop_s -1: it had to be killed)?
void Row10_BurstOfHalfHeads(benchmark::State& state) {
  for (auto _ : state) {
    Shell shell;
    std::vector<std::thread> clients;
    for (int t = 0; t < 10; ++t) {
      clients.emplace_back([&shell] {
        for (int i = 0; i < 110; ++i) {
          const int fd = connect_to(shell.port, 5);
          sonvira::test_support::send_all(fd, "GET / HTTP/1.1\r\nHo");
          ::close(fd);
        }
      });
    }
    for (auto& t : clients) t.join();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto [status, waited] = page_wait(shell);
    report(state, shell, status);
    state.counters["page_wait_s"] = waited;
    state.counters["stop_s"] = shell.stop();
  }
}

// 1,024 idle connections held open: the page's wait while they are.
void Row11_IdleClients(benchmark::State& state) {
  for (auto _ : state) {
    Shell shell;
    std::vector<int> idle;
    for (int i = 0; i < 1024; ++i) idle.push_back(connect_to(shell.port, 5));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto [status, waited] = page_wait(shell);
    for (int fd : idle) ::close(fd);
    report(state, shell, status);
    state.counters["page_wait_s"] = waited;
  }
}

// 500 heads trickling a byte every 2 s for 40 s: how many the program still holds at the end (a head
// should be whole in 30 s), and the page's wait while they trickle.
void Row12_SlowHeads(benchmark::State& state) {
  for (auto _ : state) {
    Shell shell;
    std::vector<int> slow;
    for (int i = 0; i < 500; ++i) slow.push_back(connect_to(shell.port, 5));
    const std::string head = "GET / HTTP/1.1\r\n" + shell.host() + "X-Slow: " + std::string(200, 's');
    std::vector<bool> alive(slow.size(), true);
    double waited = 0;
    int status = 0;
    for (std::size_t round = 0; round < 20; ++round) {
      for (std::size_t i = 0; i < slow.size(); ++i) {
        if (alive[i] && ::send(slow[i], head.data() + round, 1, MSG_NOSIGNAL) != 1) alive[i] = false;
      }
      if (round == 10) std::tie(status, waited) = page_wait(shell);
      std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    // A connection the program ended reads its end (or its 408) at once.
    std::size_t held = 0;
    for (int fd : slow) {
      char c = 0;
      if (::recv(fd, &c, 1, MSG_DONTWAIT) < 0 && errno == EAGAIN) ++held;
      ::close(fd);
    }
    report(state, shell, status);
    state.counters["page_wait_s"] = waited;
    state.counters["held_after_40s"] = static_cast<double>(held);
  }
}

// An event stream that never reads while 160 MiB of events are sent: the program's memory then.
void Row13_StalledEventStream(benchmark::State& state) {
  for (auto _ : state) {
    Shell shell(true);
    const int stalled = connect_to(shell.port, 5);
    sonvira::test_support::send_all(stalled, "GET /__sonvira/events HTTP/1.1\r\n" + shell.host() +
                                                 "X-Sonvira-Token: " + shell.token + "\r\n\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string emit =
        R"({"event":"analysis-progress","payload":")" + std::string(kMiB - 64, 'e') + R"("})";
    int status = 0;
    for (int i = 0; i < 160; ++i) {
      status = send_and_read(shell,
                             "POST /__test/emit HTTP/1.1\r\n" + shell.own_page() + "Content-Length: " +
                                 std::to_string(emit.size()) + "\r\nConnection: close\r\n\r\n" + emit,
                             "", 0);
    }
    report(state, shell, status);
    state.counters["rss_after_MB"] = shell.memory("VmRSS:");
    ::close(stalled);
  }
}

// Large bodies, refused (chunked, past the limit) and taken (32 MiB), twenty of each after the first two:
// the program's resident memory after the first and after all (it should stay where it was).
void Row14_LargeBodiesLeaveMemory(benchmark::State& state) {
  for (auto _ : state) {
    Shell shell;
    const std::string call = "POST /__sonvira/invoke/cancel_audio_analysis HTTP/1.1\r\n" + shell.own_page();
    const std::string chunk = "100000\r\n" + std::string(kMiB, '7') + "\r\n";
    const std::string body = R"({"jobId":")" + std::string(32 * kMiB, 'j') + R"("})";
    const auto refuse = [&] {
      send_and_read(shell, call + "Transfer-Encoding: chunked\r\n\r\n", chunk, 150 * kMiB);
    };
    const auto accept = [&] {
      send_and_read(
          shell,
          call + "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body,
          "", 0);
    };
    const auto settled = [&] {
      send_and_read(shell, call + "Content-Length: 12\r\nConnection: close\r\n\r\n{\"jobId\":\"\"}", "", 0);
      return shell.memory("VmRSS:");
    };
    refuse();
    refuse();
    accept();
    const double first = settled();
    for (int i = 0; i < 20; ++i) {
      refuse();
      accept();
    }
    report(state, shell, 200);
    state.counters["rss_after_first_MB"] = first;
    state.counters["rss_after_all_MB"] = settled();
  }
}

// One call at the body limit holding a long list that the command does not take, and a load_settings sent
// 3 s later: the program's peak memory, how long the big call took, and how long the small one waited.
void Row15_IgnoredListAtTheLimit(benchmark::State& state) {
  for (auto _ : state) {
    Shell shell;
    std::string body = R"({"ignored":[0)";
    while (body.size() < 64 * kMiB - 64) body += ",0";
    body += R"(],"jobId":"x"})";
    const std::string call = "POST /__sonvira/invoke/cancel_audio_analysis HTTP/1.1\r\n" + shell.own_page() +
                             "Content-Length: " + std::to_string(body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body;
    const auto start = Clock::now();
    std::atomic<double> big{0};
    std::thread large([&] {
      send_and_read(shell, call, "", 0);
      big = std::chrono::duration<double>(Clock::now() - start).count();
    });
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const auto asked = Clock::now();
    const int status = send_and_read(shell,
                                     "POST /__sonvira/invoke/load_settings HTTP/1.1\r\n" + shell.own_page() +
                                         "Content-Length: 2\r\nConnection: close\r\n\r\n{}",
                                     "", 0);
    const double waited = std::chrono::duration<double>(Clock::now() - asked).count();
    large.join();
    report(state, shell, status);
    state.counters["big_call_s"] = big.load();
    state.counters["load_settings_wait_s"] = waited;
  }
}

// A thousand clients that ask for the largest page file three times on one connection each and never read
// (a 4 KiB receive buffer), without brotli (argument 0) or with it (1): the program's resident memory before
// them, its peak while they are connected, and what it still holds 3 s after they have gone.
void Row16_NeverReadingClients(benchmark::State& state) {
  const auto* file = largest_file();
  const bool brotli = state.range(0) != 0;
  sonvira::test_support::raise_descriptor_limit();
  for (auto _ : state) {
    Shell shell;
    const std::string get = "GET " + std::string(file ? file->path : "/") + " HTTP/1.1\r\n" + shell.host() +
                            "Accept-Encoding: " + (brotli ? "gzip, deflate, br" : "gzip, deflate") +
                            "\r\n\r\n";
    const double before = shell.memory("VmRSS:");
    std::vector<int> clients;
    int answered = 0;
    for (int i = 0; i < 1000; ++i) {
      const int fd = sonvira::test_support::connect_loopback(shell.port, 60, 60, 4096);
      if (fd < 0) break;
      sonvira::test_support::send_all(fd, get + get + get);
      clients.push_back(fd);
    }
    for (int fd : clients) {
      char start[12];
      if (::recv(fd, start, sizeof start, MSG_PEEK | MSG_WAITALL) == 12) ++answered;
    }
    const double held = shell.memory("VmRSS:");
    for (int fd : clients) ::close(fd);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    report(state, shell, answered == static_cast<int>(clients.size()) ? 200 : -1);
    state.counters["rss_before_MB"] = before;
    state.counters["rss_with_clients_MB"] = held;
    state.counters["rss_3s_after_MB"] = shell.memory("VmRSS:");
    state.counters["clients"] = static_cast<double>(clients.size());
  }
}

}  // namespace

BENCHMARK(Row1_CodedBodyToNowhere)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Row2a_LongAddress)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Row2b_LongHeaderLine)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Row2c_ManyTinyHeaders)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Row2d_NoNewlineAfterAnAnswer)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Row3_ManyRanges)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Row4_OneRange)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Row5_PageLoadTakingBrotli)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Row6_TwelveKilobyteCookie)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Row7_ParallelLargeBodies)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Row8_SlowClients)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Row9_PriThenBytes)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Row10_BurstOfHalfHeads)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Row11_IdleClients)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Row12_SlowHeads)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Row13_StalledEventStream)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Row14_LargeBodiesLeaveMemory)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Row15_IgnoredListAtTheLimit)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Row16_NeverReadingClients)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
