// The size cap of the store file: how far above the largest store it stands, and that a command on a store
// file far larger than any store refuses it without reading it (the built sonvira-invoke as a child process).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "largest_store.h"
#include "platform/temp_folder.h"
#include "store/app_store.h"
#include "store/storage_error.h"
#include "store/store_validation.h"
#include "support/child_process.h"

namespace sonvira::store {
namespace {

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

// A store file of 2 GiB (sparse, so it costs no disk) is refused by its size before a byte of it is read:
// the command answers with the size error and the program's read calls took in a few kilobytes (its input
// line, the files a start reads), nowhere near the file. Its time and memory are measured by
// bench/store_bench.cpp.
TEST(StoreSizeCap, CommandOnATwoGigabyteStoreFileIsRefusedWithoutReadingIt) {
  TempFolder home;
  const std::string folder = home / "data/com.sonvira.desktop";
  const std::string main = folder + "/sonvira.storage.json";
  write_bytes(main, "");
  constexpr std::uint64_t kTwoGiB = 2ull << 30;
  std::filesystem::resize_file(main, kTwoGiB);

  test_support::ChildOptions options;
  options.set_env = {{"XDG_DATA_HOME", home / "data"}};
  const auto run = test_support::run_program(test_support::built_program("sonvira-invoke"), options,
                                             "{\"cmd\":\"load_settings\",\"args\":{}}\n");
  ASSERT_TRUE(run.end.exited() && run.end.exit_code() == 0) << run.end.status;
  EXPECT_EQ(
      run.output,
      "{\"err\":\"Storage file size 2147483648 bytes is larger than supported size 2100000000 bytes.\"}\n");
  ASSERT_TRUE(run.end.bytes_read) << "/proc/<pid>/io is readable";
  std::printf("read %llu bytes\n", static_cast<unsigned long long>(*run.end.bytes_read));
  EXPECT_LT(*run.end.bytes_read, kTwoGiB / 1024);
  // The file is left as it was for the user to look at.
  EXPECT_EQ(std::filesystem::file_size(main), kTwoGiB);
}

}  // namespace
}  // namespace sonvira::store
