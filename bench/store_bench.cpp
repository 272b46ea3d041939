// The pieces of a storage command without the file system (parsing, writing and validating the whole
// store) on the two stores of storage_commands_bench.cpp: a typical one (50 projects with 2 versions each,
// about 9 MB) and one at the caps (100 versions each, about 138 MB). The commands themselves, with what
// they read, write and flush, are timed there.
//
// And what a command costs when the store file is far larger than any store (2 GiB, above the size cap):
// the built sonvira-invoke answers with the size error; the targets are 0.015 s for the whole run of the
// program and 9 MB of peak resident memory (measured with the release build on an idle machine).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/store/store_fixtures.h"
#include "store/app_store.h"
#include "store/store_validation.h"

namespace {

using sonvira::codec::AppStorageData;
using namespace sonvira::store;

// The store of the benchmark's argument (versions per project), made when first asked for.
const AppStorageData& store_of(const benchmark::State& state) {
  if (state.range(0) == 100) {
    static const AppStorageData caps = testing::store_at_limits(100);
    return caps;
  }
  static const AppStorageData typical = testing::store_at_limits(2);
  return typical;
}

void report(benchmark::State& state) {
  state.counters["store_MB"] = static_cast<double>(write_store_json(store_of(state))->size()) / 1e6;
}

// The pieces, without the file system.
void BM_ParseStoreText(benchmark::State& state) {
  const std::string text = *write_store_json(store_of(state));
  for (auto _ : state) benchmark::DoNotOptimize(AppStoreFormat::read(text));
  report(state);
}
BENCHMARK(BM_ParseStoreText)->Arg(2)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_WriteStoreText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(write_store_json(store_of(state)));
  report(state);
}
BENCHMARK(BM_WriteStoreText)->Arg(2)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ValidateStore(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(validate_store(store_of(state)));
}
BENCHMARK(BM_ValidateStore)->Arg(2)->Arg(100)->Unit(benchmark::kMicrosecond);

// A data folder whose store file is a sparse 2 GiB file, and the one command line the runs read.
struct OversizedStoreFile {
  std::string home;
  OversizedStoreFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sonvira-bench-XXXXXX").string();
    home = ::mkdtemp(pattern.data());
    const std::filesystem::path folder = std::filesystem::path(home) / "data/com.sonvira.desktop";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "sonvira.storage.json").close();
    std::filesystem::resize_file(folder / "sonvira.storage.json", 2ull << 30);
    std::ofstream(home + "/in.jsonl") << "{\"cmd\":\"load_settings\",\"args\":{}}\n";
  }
  ~OversizedStoreFile() {
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
};

// One run of sonvira-invoke from its start to its end: the time is the whole run's, the counters the
// largest peak resident size of the runs and whether every run answered with the size error.
void BM_CommandOnATwoGigabyteStoreFile(benchmark::State& state) {
  static const OversizedStoreFile files;
  const std::string tool = std::string(SONVIRA_BINARY_DIR) + "/sonvira-invoke";
  const std::string input = files.home + "/in.jsonl";
  const std::string output = files.home + "/out.jsonl";
  const std::string data_home = files.home + "/data";
  long peak_kib = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int in = ::open(input.c_str(), O_RDONLY);
      const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0) ::_exit(126);
      ::setenv("XDG_DATA_HOME", data_home.c_str(), 1);
      ::execl(tool.c_str(), tool.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      state.SkipWithError("sonvira-invoke did not run to its end");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    peak_kib = std::max(peak_kib, usage.ru_maxrss);
    std::ifstream answer(output);
    const std::string line((std::istreambuf_iterator<char>(answer)), std::istreambuf_iterator<char>());
    if (line.find("is larger than supported size") == std::string::npos) {
      state.SkipWithError(("no size error: " + line.substr(0, 200)).c_str());
      break;
    }
  }
  state.counters["child_peak_MB"] = static_cast<double>(peak_kib) / 1024.0;
}
BENCHMARK(BM_CommandOnATwoGigabyteStoreFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
