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

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench_folder.h"
#include "codec/json_writer.h"
#include "support/child_process.h"
#include "support/loopback_client.h"
#include "support/loopback_socket.h"

namespace {

namespace codec = sonvira::codec;
namespace support = sonvira::test_support;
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

// A program of this build with its standard input and output on pipes and XDG_DATA_HOME in the bench folder.
support::ChildOptions child_options() {
  support::ChildOptions options;
  options.set_env = {{"XDG_DATA_HOME", (bench_folder() / "data").string()}};
  return options;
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

  // One round: the backend's processor time for the request and the child's end.
  void add(double cpu, const support::ChildEnd& end) {
    cpu_seconds += cpu;
    peak_mb = std::max(peak_mb, static_cast<double>(end.peak_memory_kib) / 1024.0);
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

bool ended_well(const support::ChildEnd& end) {
  return end.exited() && end.exit_code() == 0;
}

void BM_SavePdfThroughInvoke(benchmark::State& state) {
  const std::string pdf = (bench_folder() / "invoke.pdf").string();
  std::string line = "{\"cmd\":\"save_pdf_report\",\"args\":";
  line += pdf_arguments(pdf, state.range(0) == 0 ? "," : ", ");
  line += "}\n";
  Figures figures;
  figures.line_mb = static_cast<double>(line.size()) / 1e6;
  for (auto _ : state) {
    const auto start = Clock::now();
    support::ChildProcess child(support::built_program("sonvira-invoke"), child_options());
    const support::ChildRun run = child.communicate(line);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!ended_well(run.end) || !run.output.starts_with("{\"ok\":")) {
      state.SkipWithError(("save_pdf_report failed: " + run.output.substr(0, 200)).c_str());
      break;
    }
    figures.add(run.end.cpu_seconds, run.end);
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

// The web shell as a bench child, and where it serves: it prints its address with the launch token,
// http://127.0.0.1:PORT/#token=TOKEN, and serves until its standard input ends.
struct WebShell {
  support::ChildProcess child{support::built_program("sonvira-web"), child_options()};
  int port = 0;
  std::string token;

  // Reads the address; false, with the benchmark skipped on the line it printed, when it gave none.
  bool serving(benchmark::State& state) {
    const std::string url = child.next_line().value_or("");
    const std::size_t colon = url.rfind(':');
    const std::size_t token_at = url.find("token=");
    if (colon == std::string::npos || token_at == std::string::npos) {
      state.SkipWithError(("sonvira-web gave no address: " + url).c_str());
      return false;
    }
    port = std::atoi(url.c_str() + colon + 1);
    token = url.substr(token_at + 6);
    return true;
  }

  // A request as the page sends it: its origin, its token and a JSON body; the connection closes after it.
  std::string request(const std::string& target, const support::HttpHeaders& more,
                      std::optional<std::string_view> body) const {
    support::HttpHeaders headers{{"Origin", "http://127.0.0.1:" + std::to_string(port)},
                                 {"X-Sonvira-Token", token},
                                 {"Content-Type", "application/json"}};
    headers.insert(headers.end(), more.begin(), more.end());
    return support::LoopbackClient(port).request("POST", target, headers, body);
  }
  support::HttpAnswer post(const std::string& target, std::string_view body, int timeout_seconds = 20) const {
    return support::http_exchange(port, request(target, {}, body), timeout_seconds);
  }

  // Ends its input and waits for it.
  support::ChildEnd finish() {
    child.close_input();
    return child.wait();
  }
};

void BM_SavePdfThroughWebShell(benchmark::State& state) {
  const std::string pdf = (bench_folder() / "web.pdf").string();
  const std::string body = pdf_arguments(pdf, ",");
  Figures figures;
  figures.line_mb = static_cast<double>(body.size()) / 1e6;
  for (auto _ : state) {
    WebShell shell;
    if (!shell.serving(state)) break;
    const std::string request = shell.request("/__sonvira/invoke/save_pdf_report", {}, body);
    const double cpu_before = process_cpu_seconds(shell.child.pid());
    const auto start = Clock::now();
    const support::HttpAnswer answer = support::http_exchange(shell.port, request, 300);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    const double cpu = process_cpu_seconds(shell.child.pid()) - cpu_before;
    const support::ChildEnd end = shell.finish();
    if (answer.status != 200 || !answer.body.starts_with("{\"ok\":") || !ended_well(end)) {
      state.SkipWithError(("save_pdf_report failed: " + answer.head + answer.body.substr(0, 300)).c_str());
      break;
    }
    figures.add(cpu, end);
  }
  figures.report(state);
}
BENCHMARK(BM_SavePdfThroughWebShell)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The web shell's resident memory as large bodies come and go: after two chunked bodies refused past the
// limit (150 MiB sent at most, in 1 MiB chunks) and one accepted 32 MiB body, and again after twenty more
// of each. Memory a body took and kept would show in the second figure.
int send_chunked(const WebShell& shell, const std::string& target, std::size_t most) {
  const int fd = support::connect_loopback(shell.port);
  if (fd < 0) return -1;
  int status = -1;
  if (support::send_all(fd, shell.request(target, {{"Transfer-Encoding", "chunked"}}, std::nullopt))) {
    const std::string chunk = "100000\r\n" + std::string(std::size_t{1} << 20, '7') + "\r\n";
    support::send_repeated(fd, chunk, most);
    status = support::read_http_answer(fd).status;
  }
  ::close(fd);
  return status;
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
    WebShell shell;
    if (!shell.serving(state)) break;
    const std::string target = "/__sonvira/invoke/cancel_audio_analysis";
    const std::string accepted = "{\"jobId\":\"" + std::string(std::size_t{32} << 20, 'j') + "\"}";
    bool failed = false;
    const auto round = [&] {
      failed |= send_chunked(shell, target, std::size_t{150} << 20) != 413;
      failed |= shell.post(target, accepted).body.find("{\"ok\":false}") == std::string::npos;
    };
    // A small call answered after a large one shows that the main loop's task giving memory back ran.
    const auto settled = [&] {
      shell.post(target, "{\"jobId\":\"x\"}");
      return resident_mb(shell.child.pid());
    };
    const auto start = Clock::now();
    send_chunked(shell, target, std::size_t{150} << 20);
    round();
    first = settled();
    for (int i = 0; i < 20; ++i) round();
    twenty = settled();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    shell.finish();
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
