// The largest PDF save on the two roads into the backend, each through the built program: one JSON line into
// sonvira-invoke (as scripts and tests drive it), and one POST to the web shell (as the page in a browser
// sends it). A fresh child serves each round, so the counters are one request's: the line's size, the
// backend's processor time for it, the child's peak resident size (getrusage of the ended child) and that
// peak over the line's size (sonvira-invoke holds the line once: about 1.3 times the line at its peak).
//
// The time is the request's wall time: for sonvira-invoke from the start of the child to its reply, for the
// web shell from the first byte of the request to the last of the answer. The PDF is 16 MiB of random bytes
// after its signature, its bytes a JSON array of numbers as JSON.stringify writes it; the line is also sent
// with a space after every comma, as Python's json.dumps writes it (77 MB), to sonvira-invoke only: it is
// larger than the web shell takes in one request. A last benchmark follows the web shell's resident memory
// through many large bodies.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench_folder.h"
#include "codec/json_writer.h"

namespace {

namespace codec = sonvira::codec;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kPdfBytes = std::size_t{16} << 20;

// The bench's files (see bench_folder.h).
const std::filesystem::path& bench_folder() {
  const std::filesystem::path& folder = sonvira::bench::bench_folder_named("command-line-bench");
  // The programs' data folder inside it, made once.
  static const bool data_made = (std::filesystem::create_directories(folder / "data"), true);
  (void)data_made;
  return folder;
}

std::string program(const char* name) {
  return std::string(SONVIRA_BINARY_DIR) + "/" + name;
}

// The arguments of save_pdf_report, with `comma` between the numbers of the byte array.
std::string pdf_arguments(const std::string& path, std::string_view comma) {
  std::mt19937 random(2026);
  std::string text;
  text.reserve(kPdfBytes * (3 + comma.size()) + path.size() + 64);
  text += "{\"path\":";
  codec::append_json_text(text, path);
  text += ",\"bytes\":[37";
  for (int signature_byte : {80, 68, 70, 45}) {
    text += comma;
    text += std::to_string(signature_byte);
  }
  for (std::size_t i = 5; i < kPdfBytes; ++i) {
    text += comma;
    text += std::to_string(random() & 0xFF);
  }
  text += "]}";
  return text;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

std::string read_all(int fd) {
  std::string out;
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return out;
    out.append(buffer, static_cast<std::size_t>(got));
  }
}

// One line of the child's output, read a byte at a time (the URL line of the web shell, a few dozen bytes).
std::string read_line(int fd) {
  std::string line;
  char c = 0;
  while (::read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
  return line;
}

// A child with its standard input and output on pipes and XDG_DATA_HOME in the bench folder.
struct Child {
  pid_t pid = -1;
  int input = -1;   // the child's standard input
  int output = -1;  // the child's standard output

  static Child start(const std::string& path) {
    int in[2];
    int out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return {};
    const std::string data_home = (bench_folder() / "data").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      ::close(in[0]);
      ::close(in[1]);
      ::close(out[0]);
      ::close(out[1]);
      ::setenv("XDG_DATA_HOME", data_home.c_str(), 1);
      ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    return {pid, in[1], out[0]};
  }

  void close_input() {
    if (input >= 0) ::close(input);
    input = -1;
  }

  // Waits for the child to end: its processor time (user and system) in seconds and peak resident size
  // in MB, or nothing when it did not end well.
  bool finish(double& cpu_seconds, double& peak_mb) {
    close_input();
    int status = 0;
    rusage usage{};
    const bool waited = ::wait4(pid, &status, 0, &usage) == pid;
    if (output >= 0) ::close(output);
    output = -1;
    if (!waited) return false;
    cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
};

// Processor time (user and system) the process has used so far, from /proc, in seconds.
double process_cpu_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the command name, which is in parentheses and may hold spaces.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);
    if (i == 15) break;
  }
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct Figures {
  double line_mb = 0;
  double cpu_seconds = 0;
  double peak_mb = 0;
  std::int64_t rounds = 0;

  void add(double cpu, double peak) {
    cpu_seconds += cpu;
    peak_mb = std::max(peak_mb, peak);
    ++rounds;
  }
  void report(benchmark::State& state) const {
    state.counters["line_MB"] = line_mb;
    state.counters["backend_cpu_s"] = rounds > 0 ? cpu_seconds / static_cast<double>(rounds) : 0;
    state.counters["child_peak_MB"] = peak_mb;
    // The peak (MiB, as the kernel counts it) over the line's size in the same unit.
    state.counters["peak_per_line"] = line_mb > 0 ? peak_mb * 1.048576 / line_mb : 0;
  }
};

void BM_SavePdfThroughInvoke(benchmark::State& state) {
  const std::string pdf = (bench_folder() / "invoke.pdf").string();
  std::string line = "{\"cmd\":\"save_pdf_report\",\"args\":";
  line += pdf_arguments(pdf, state.range(0) == 0 ? "," : ", ");
  line += "}\n";
  Figures figures;
  figures.line_mb = static_cast<double>(line.size()) / 1e6;
  for (auto _ : state) {
    const auto start = Clock::now();
    Child child = Child::start(program("sonvira-invoke"));
    if (child.pid < 0 || !write_all(child.input, line)) {
      state.SkipWithError("sonvira-invoke did not take the line");
      break;
    }
    child.close_input();
    const std::string reply = read_all(child.output);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    double cpu = 0;
    double peak = 0;
    if (!child.finish(cpu, peak) || reply.rfind("{\"ok\":", 0) != 0) {
      state.SkipWithError(("save_pdf_report failed: " + reply.substr(0, 200)).c_str());
      break;
    }
    figures.add(cpu, peak);
  }
  figures.report(state);
}
BENCHMARK(BM_SavePdfThroughInvoke)
    ->ArgName("spaced")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A plain HTTP/1.1 request on a fresh loopback connection; the whole answer, or an empty one on a failure.
std::string post(int port, const std::string& token, const std::string& target, const std::string& body) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return {};
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    const std::string head =
        "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
        "\r\nOrigin: http://127.0.0.1:" + std::to_string(port) + "\r\nX-Sonvira-Token: " + token +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n\r\n";
    if (write_all(fd, head) && write_all(fd, body)) answer = read_all(fd);
  }
  ::close(fd);
  return answer;
}

void BM_SavePdfThroughWebShell(benchmark::State& state) {
  const std::string pdf = (bench_folder() / "web.pdf").string();
  const std::string body = pdf_arguments(pdf, ",");
  Figures figures;
  figures.line_mb = static_cast<double>(body.size()) / 1e6;
  for (auto _ : state) {
    // The shell prints its address with the launch token, http://127.0.0.1:PORT/#token=TOKEN, and serves
    // until its standard input ends.
    Child child = Child::start(program("sonvira-web"));
    const std::string url = child.pid < 0 ? std::string() : read_line(child.output);
    const std::size_t colon = url.rfind(':');
    const std::size_t token_at = url.find("token=");
    if (colon == std::string::npos || token_at == std::string::npos) {
      state.SkipWithError(("sonvira-web gave no address: " + url).c_str());
      break;
    }
    const int port = std::atoi(url.c_str() + colon + 1);
    const std::string token = url.substr(token_at + 6);

    const double cpu_before = process_cpu_seconds(child.pid);
    const auto start = Clock::now();
    const std::string answer = post(port, token, "/__sonvira/invoke/save_pdf_report", body);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    const double cpu = process_cpu_seconds(child.pid) - cpu_before;
    double whole_cpu = 0;
    double peak = 0;
    const bool ended = child.finish(whole_cpu, peak);
    if (answer.find("\r\n\r\n{\"ok\":") == std::string::npos || !ended) {
      state.SkipWithError(("save_pdf_report failed: " + answer.substr(0, 300)).c_str());
      break;
    }
    figures.add(cpu, peak);
  }
  figures.report(state);
}
BENCHMARK(BM_SavePdfThroughWebShell)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The web shell's resident memory as large bodies come and go: after two chunked bodies refused past the
// limit (150 MiB sent at most, in 1 MiB chunks) and one accepted 32 MiB body, and again after twenty more
// of each. Memory a body took and kept would show in the second figure.
std::string connect_and_send_chunked(int port, const std::string& head, std::size_t most) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return {};
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      write_all(fd, head + "Transfer-Encoding: chunked\r\n\r\n")) {
    const std::string chunk = "100000\r\n" + std::string(std::size_t{1} << 20, '7') + "\r\n";
    for (std::size_t sent = 0; sent < most; sent += chunk.size()) {
      if (::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) break;
    }
    answer = read_all(fd);
  }
  ::close(fd);
  return answer;
}

double resident_mb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

void BM_WebShellMemoryAfterLargeBodies(benchmark::State& state) {
  double first = 0;
  double twenty = 0;
  for (auto _ : state) {
    Child child = Child::start(program("sonvira-web"));
    const std::string url = child.pid < 0 ? std::string() : read_line(child.output);
    const std::size_t colon = url.rfind(':');
    const std::size_t token_at = url.find("token=");
    if (colon == std::string::npos || token_at == std::string::npos) {
      state.SkipWithError(("sonvira-web gave no address: " + url).c_str());
      break;
    }
    const int port = std::atoi(url.c_str() + colon + 1);
    const std::string token = url.substr(token_at + 6);
    const std::string target = "/__sonvira/invoke/cancel_audio_analysis";
    const std::string head = "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                             "\r\nOrigin: http://127.0.0.1:" + std::to_string(port) +
                             "\r\nX-Sonvira-Token: " + token + "\r\nContent-Type: application/json\r\n";
    const std::string accepted = "{\"jobId\":\"" + std::string(std::size_t{32} << 20, 'j') + "\"}";
    bool failed = false;
    const auto round = [&] {
      failed |= connect_and_send_chunked(port, head, std::size_t{150} << 20).rfind("HTTP/1.1 413", 0) != 0;
      failed |= post(port, token, target, accepted).find("{\"ok\":false}") == std::string::npos;
    };
    // A small call answered after a large one shows that the main loop's task giving memory back ran.
    const auto settled = [&] {
      post(port, token, target, "{\"jobId\":\"x\"}");
      return resident_mb(child.pid);
    };
    const auto start = Clock::now();
    connect_and_send_chunked(port, head, std::size_t{150} << 20);
    round();
    first = settled();
    for (int i = 0; i < 20; ++i) round();
    twenty = settled();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    double cpu = 0;
    double peak = 0;
    child.close_input();
    child.finish(cpu, peak);
    if (failed) {
      state.SkipWithError("a large body was not answered as it should be");
      break;
    }
  }
  state.counters["rss_after_first_MB"] = first;
  state.counters["rss_after_twenty_MB"] = twenty;
}
BENCHMARK(BM_WebShellMemoryAfterLargeBodies)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
