// The cost of one storage command on a store at the commands' limits: 100 history entries with complete
// analyses, 50 projects with one or two analysed versions each (the argument), 200 references, 20 recent
// files and 24 ear-training sessions; and a save of the store with every project at its 100 versions. A
// storage command loads (read, parse, validate), changes and saves (validate, write, back up the previous
// file, replace); the target is under 50 ms per command.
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

// A store folder that holds the store at the limits, saved twice so that the backup exists as well.
struct StoreOnDisk {
  std::string folder;
  AppStorageData store;
  std::size_t text_bytes = 0;

  explicit StoreOnDisk(int versions_per_project) : store(testing::store_at_limits(versions_per_project)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "sonvira-bench-XXXXXX").string();
    folder = std::string(::mkdtemp(pattern.data())) + "/com.sonvira.desktop";
    if (!save_store(folder, store) || !save_store(folder, store)) std::abort();
    text_bytes = write_store_json(store)->size();
  }
  ~StoreOnDisk() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(folder).parent_path(), ignored);
  }
};

// The benchmark's argument is the number of versions per project. Each store is made when first asked for.
StoreOnDisk& on_disk(const benchmark::State& state) {
  if (state.range(0) == 100) {
    static StoreOnDisk full(100);
    return full;
  }
  static StoreOnDisk one(1);
  static StoreOnDisk two(2);
  return state.range(0) == 1 ? one : two;
}

void report(benchmark::State& state) {
  state.counters["store_MiB"] = static_cast<double>(on_disk(state).text_bytes) / (1024.0 * 1024.0);
}

// What every storage command pays: load, change one field, save.
void BM_StorageCommand(benchmark::State& state) {
  StoreOnDisk& disk = on_disk(state);
  std::uint32_t onboarding = 0;
  for (auto _ : state) {
    auto store = load_store(disk.folder);
    if (!store) state.SkipWithError(storage_error_message(store.error()).c_str());
    store->settings.onboardingVersion = ++onboarding % 5;
    if (auto saved = save_store(disk.folder, *store); !saved) {
      state.SkipWithError(storage_error_message(saved.error()).c_str());
    }
  }
  report(state);
}
// The machine may be shared: the command is timed in several repetitions, and their median and fastest
// are reported next to the mean.
BENCHMARK(BM_StorageCommand)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

// A command that only reads.
void BM_LoadStore(benchmark::State& state) {
  StoreOnDisk& disk = on_disk(state);
  for (auto _ : state) benchmark::DoNotOptimize(load_store(disk.folder));
  report(state);
}
BENCHMARK(BM_LoadStore)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_SaveStore(benchmark::State& state) {
  StoreOnDisk& disk = on_disk(state);
  for (auto _ : state) benchmark::DoNotOptimize(save_store(disk.folder, disk.store));
  report(state);
}
BENCHMARK(BM_SaveStore)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
// The store at every cap (50 projects with 100 versions each): the save writes the whole text, keeps the
// previous main file as the backup and replaces the main file.
BENCHMARK(BM_SaveStore)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(8)->Repetitions(3);

// The pieces, without the file system.
void BM_ParseStoreText(benchmark::State& state) {
  const std::string text = *write_store_json(on_disk(state).store);
  for (auto _ : state) benchmark::DoNotOptimize(AppStoreFormat::read(text));
  report(state);
}
BENCHMARK(BM_ParseStoreText)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_WriteStoreText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(write_store_json(on_disk(state).store));
  report(state);
}
BENCHMARK(BM_WriteStoreText)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ValidateStore(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(validate_store(on_disk(state).store));
}
BENCHMARK(BM_ValidateStore)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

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
