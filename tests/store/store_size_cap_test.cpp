// The size cap of the store file: how far above the largest store it stands, and what a command costs
// when the store file is far larger than any store (the built sonvira-invoke as a child process).

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "largest_store.h"
#include "platform/temp_folder.h"
#include "store/app_store.h"
#include "store/storage_error.h"
#include "store/store_validation.h"

namespace sonvira::store {
namespace {

using platform::testing::read_bytes;
using platform::testing::TempFolder;
using platform::testing::write_bytes;

std::uint64_t text_size(int projects) {
  const auto store = testing::largest_store(projects);
  const auto valid = validate_store(store);
  EXPECT_TRUE(valid) << storage_error_message(valid.error());
  const auto text = write_store_json(store);
  EXPECT_TRUE(text) << storage_error_message(text.error());
  return text ? text->size() : 0;
}

TEST(StoreSizeCap, StandsMoreThanFourTimesAboveTheLargestStore) {
  // All projects have the same length, so the text of 50 grows from that of one by 49 times the length
  // one more project adds (its separator included); a third project checks that the growth is even.
  const std::uint64_t one = text_size(1);
  const std::uint64_t two = text_size(2);
  const std::uint64_t three = text_size(3);
  ASSERT_GT(two, one);
  ASSERT_EQ(three - two, two - one);
  const std::uint64_t largest = one + (kMaxTrackProjects - 1) * (two - one);
  std::printf("largest store: %llu bytes, cap: %llu bytes (%.2f times)\n",
              static_cast<unsigned long long>(largest), static_cast<unsigned long long>(kMaxStoreFileBytes),
              static_cast<double>(kMaxStoreFileBytes) / static_cast<double>(largest));
  EXPECT_GE(kMaxStoreFileBytes, 4 * largest);
  // The largest store is what the commands' limits allow, and it reads back whole.
  const auto store = testing::largest_store(1);
  EXPECT_EQ(store.analysisHistory.size(), 100u);
  EXPECT_EQ(store.trackProjects.at(0).versions.size(), kMaxProjectVersions);
  EXPECT_EQ(store.trackProjects.at(0).linkedFiles.size(), kMaxLinkedFiles);
  const auto text = write_store_json(store);
  ASSERT_TRUE(text);
  const auto read = AppStoreFormat::read(*text);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, store);
}

// What one run of sonvira-invoke cost: its wall time and its peak resident memory.
struct ChildRun {
  int status = -1;
  double seconds = 0;
  long max_rss_kib = 0;
};

ChildRun run_invoke(const std::string& data_home, const std::string& input, const std::string& output) {
  const std::string tool = std::string(SONVIRA_BINARY_DIR) + "/sonvira-invoke";
  EXPECT_TRUE(std::filesystem::exists(tool)) << tool << " is built with the tests";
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
  ChildRun run;
  if (pid < 0) return run;
  struct rusage usage {};
  ::wait4(pid, &run.status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.max_rss_kib = usage.ru_maxrss;
  return run;
}

TEST(StoreSizeCap, CommandOnATwoGigabyteStoreFileAnswersAtOnceInLittleMemory) {
  TempFolder home;
  const std::string folder = home / "data/com.sonvira.desktop";
  const std::string main = folder + "/sonvira.storage.json";
  write_bytes(main, "");
  constexpr std::uint64_t kTwoGiB = 2ull << 30;
  std::filesystem::resize_file(main, kTwoGiB);
  write_bytes(home / "in.jsonl", "{\"cmd\":\"load_settings\",\"args\":{}}\n");

  const ChildRun run = run_invoke(home / "data", home / "in.jsonl", home / "out.jsonl");
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  EXPECT_EQ(
      read_bytes(home / "out.jsonl"),
      "{\"err\":\"Storage file size 2147483648 bytes is larger than supported size 2100000000 bytes.\"}\n");
  std::printf("answered in %.3f s with %ld KiB at most\n", run.seconds, run.max_rss_kib);
  EXPECT_LT(run.seconds, 1.0);
  EXPECT_LT(run.max_rss_kib, 100 * 1024);
  // The file is left as it was for the user to look at.
  EXPECT_EQ(std::filesystem::file_size(main), kTwoGiB);
}

}  // namespace
}  // namespace sonvira::store
