// A process that saves in a loop is killed at random moments; the store must read every time, and its
// backup must be a file of its own.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>

#include "mini_store_format.h"
#include "platform/temp_folder.h"
#include "store/app_store.h"
#include "store/store_file.h"
#include "store_fixtures.h"

namespace sonvira::store {
namespace {

// `make(round, i)` is the store of save i in a round; `round_of(store)` tells the round back.
template <class Format>
void kill_saving_child_repeatedly(const std::function<typename Format::Store(int, int)>& make,
                                  const std::function<int(const typename Format::Store&)>& round_of) {
  // Killing a process tests what a reader sees, not what a power cut leaves, so the flushes to the disk
  // are not what this measures; in memory they cost nothing and the test stays quick.
  platform::testing::TempFolder root = platform::testing::TempFolder::in_memory();
  const std::string folder = root / "data";
  const StoreIo io = system_store_io();

  // How long one save takes here (sanitizers make it slower), so that the kills spread over whole saves.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(save_store<Format>(io, folder, make(0, i)));
  const auto per_save = (std::chrono::steady_clock::now() - start) / 10;
  const auto max_delay_us = std::max<long>(
      50, static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(per_save).count() * 3));

  std::mt19937 random(20261215);
  std::uniform_int_distribution<long> delay_us(0, max_delay_us);
  const auto temporary_files_left = [&] {
    int left_over = 0;
    const auto names = io.fs.list_dir(folder);
    if (names) {
      for (const std::string& name : *names) left_over += name.ends_with(".tmp");
    }
    return left_over;
  };
  // 200 rounds always; then more, up to a bound, until a kill has landed inside a write (its temporary
  // file is left over and never read), since on a loaded machine the random moments can all miss writes.
  for (int round = 1; round <= 200 || (round <= 2000 && temporary_files_left() == 0); ++round) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_fds[0]);
      for (int i = 0;; ++i) {
        (void)save_store<Format>(io, folder, make(round, i));
        // The parent waits for the first save of the round, then kills at a random moment after it.
        if (i == 0) (void)!::write(pipe_fds[1], "s", 1);
      }
    }
    ::close(pipe_fds[1]);
    char byte = 0;
    ASSERT_EQ(::read(pipe_fds[0], &byte, 1), 1);
    ::close(pipe_fds[0]);
    ::usleep(static_cast<useconds_t>(delay_us(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    // The main file itself holds a whole store of this round, never a part of one; the backup reads too.
    const auto main = read_store_file<Format>(io, store_file_path(folder));
    ASSERT_TRUE(main && *main) << "round " << round << ": "
                               << (main ? "no store" : storage_error_message(main.error()));
    EXPECT_EQ(round_of(**main), round);
    const auto backup = read_store_file<Format>(io, backup_file_path(folder));
    ASSERT_TRUE(backup && *backup) << "round " << round;
    // Wherever the kill landed, the backup is a file of its own, not a second name of the main file (either
    // may still have a temporary second name that a killed save left, which the next command removes).
    struct stat main_st {};
    struct stat backup_st {};
    ASSERT_EQ(::stat(store_file_path(folder).c_str(), &main_st), 0);
    ASSERT_EQ(::stat(backup_file_path(folder).c_str(), &backup_st), 0);
    EXPECT_NE(main_st.st_ino, backup_st.st_ino) << "round " << round;
    ASSERT_TRUE(load_store<Format>(io, folder));
  }
  EXPECT_GT(temporary_files_left(), 0);
}

TEST(StoreCrash, MainFileReadsAfterEveryKill) {
  // Each save carries a long list, so that a write takes long enough to be cut in the middle.
  const std::vector<std::string> items(400, std::string(40, 'x'));
  kill_saving_child_repeatedly<testing::MiniFormat>(
      [&](int round, int i) {
        return testing::mini(std::to_string(round) + " save " + std::to_string(i), 10, items);
      },
      [](const testing::MiniStore& s) { return std::stoi(s.note); });
}

TEST(StoreCrash, RealStoreReadsAfterEveryKill) {
  codec::AppStorageData base = codec::default_app_storage_data();
  for (int i = 0; i < 2; ++i) {
    base.analysisHistory.push_back(testing::full_history_entry("analysis-1-" + std::to_string(i), i));
  }
  kill_saving_child_repeatedly<AppStoreFormat>(
      [&](int round, int i) {
        codec::AppStorageData store = base;
        store.settings.onboardingVersion = static_cast<std::uint32_t>(round);
        store.recentFiles.push_back({"/save/" + std::to_string(i), 1});
        return store;
      },
      [](const codec::AppStorageData& s) { return static_cast<int>(s.settings.onboardingVersion); });
}

}  // namespace
}  // namespace sonvira::store
