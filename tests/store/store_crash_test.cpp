// A process that saves in a loop is killed at random moments; the store must read every time.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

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

  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> delay_us(0, 3000);
  int previous = 0;
  for (int round = 1; round <= 200; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each save carries a long list, so that a write takes long enough to be cut in the middle.
      std::vector<std::string> items(400, std::string(40, 'x'));
      for (int i = 0;; ++i) {
        (void)save_store<MiniFormat>(
            io, folder, mini("round " + std::to_string(round) + " save " + std::to_string(i), 10, items));
      }
    }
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
    // The note names this round once the child got a save through, else an earlier one.
    const std::string& note = (*main)->note;
    const int saved_round = std::stoi(note.substr(6));
    EXPECT_GE(saved_round, previous);
    previous = saved_round;
  }
  EXPECT_GT(previous, 100) << "most rounds should get a save through before the kill";
}

}  // namespace
}  // namespace sonvira::store
