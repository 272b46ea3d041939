// The cost of one storage command on a store at the commands' limits: 100 history entries with complete
// analyses, 50 projects with one or two analysed versions each (the argument), 200 references, 20 recent
// files and 24 ear-training sessions. A storage command loads (read, parse, validate), changes and saves
// (validate, write, back up the previous file, replace); the target is under 50 ms per command.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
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

// The benchmark's argument is the number of versions per project.
StoreOnDisk& on_disk(const benchmark::State& state) {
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

}  // namespace
