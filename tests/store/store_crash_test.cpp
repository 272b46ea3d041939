// A process that saves in a loop is killed at random moments; the store must read every time.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "mini_store_format.h"
#include "platform/temp_folder.h"
#include "store/store_file.h"

namespace sonvira::store {
namespace {

using testing::mini;
using testing::MiniFormat;

TEST(StoreCrash, MainFileReadsAfterEveryKill) {
  platform::testing::TempFolder root;
  const std::string folder = root / "data";
  const StoreIo io = system_store_io();
  ASSERT_TRUE(save_store<MiniFormat>(io, folder, mini("round 0")));

  // Each save carries a long list, so that a write takes long enough to be cut in the middle.
  const std::vector<std::string> items(400, std::string(40, 'x'));
  // How long one save takes here (sanitizers make it slower), so that the kills spread over whole saves.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(save_store<MiniFormat>(io, folder, mini("round 0", 10, items)));
  const auto per_save = (std::chrono::steady_clock::now() - start) / 10;
  const auto max_delay_us = std::max<long>(
      50, static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(per_save).count() * 3));

  std::mt19937 random(20261215);
  std::uniform_int_distribution<long> delay_us(0, max_delay_us);
  int previous = 0;
  for (int round = 1; round <= 200; ++round) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_fds[0]);
      for (int i = 0;; ++i) {
        (void)save_store<MiniFormat>(
            io, folder, mini("round " + std::to_string(round) + " save " + std::to_string(i), 10, items));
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

    // The main file itself holds a whole store, never a part of one; so does the backup.
    const auto main = read_store_file<MiniFormat>(io, store_file_path(folder));
    ASSERT_TRUE(main && *main) << "round " << round << ": "
                               << (main ? "no store" : storage_error_message(main.error()));
    const auto backup = read_store_file<MiniFormat>(io, backup_file_path(folder));
    ASSERT_TRUE(backup) << "round " << round << ": " << storage_error_message(backup.error());
    ASSERT_TRUE(load_store<MiniFormat>(io, folder));
    // The child got at least one save of this round through.
    const std::string& note = (*main)->note;
    const int saved_round = std::stoi(note.substr(6));
    EXPECT_EQ(saved_round, round);
    previous = saved_round;
  }
  EXPECT_EQ(previous, 200);
  // Kills landed inside writes: their temporary files are left over (and never read).
  int left_over = 0;
  const auto names = io.fs.list_dir(folder);
  ASSERT_TRUE(names);
  for (const std::string& name : *names) left_over += name.ends_with(".tmp");
  EXPECT_GT(left_over, 0);
}

}  // namespace
}  // namespace sonvira::store
