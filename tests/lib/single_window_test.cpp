#include "lib/single_window.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "lib/command_channel.h"

namespace sonvira::lib {
namespace {

using namespace std::chrono_literals;

class SingleWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("sonvira-single-window-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(folder_, ec);
  }
  std::filesystem::path folder_;
};

// One claim per data folder: a second is refused while the first is held (in this process or another), a
// claim of another folder is not, and the claim is free again once its holder lets it go or its process
// ends without letting it go.
TEST_F(SingleWindowTest, OneClaimPerDataFolderUntilItsHolderGoes) {
  auto first = claim_single_window(folder_ / "runtime", "com.sonvira.desktop", 0ms);
  ASSERT_TRUE(first) << first.error();
  EXPECT_TRUE(first->held());
  const auto second = claim_single_window(folder_ / "runtime", "com.sonvira.desktop", 50ms);
  ASSERT_FALSE(second);
  EXPECT_NE(second.error().find("already open"), std::string::npos) << second.error();
  const auto other = claim_single_window(folder_ / "runtime", "com.sonvira.desktop.FolderAb12", 0ms);
  ASSERT_TRUE(other);
  EXPECT_TRUE(other->held());
  *first = WindowClaim();
  const auto after = claim_single_window(folder_ / "runtime", "com.sonvira.desktop", 0ms);
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->held());

  // A process that holds the claim and is killed leaves it free.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto held = claim_single_window(folder_ / "runtime", "com.sonvira.desktop.Killed", 0ms);
    const char taken = held && held->held() ? '1' : '0';
    (void)!::write(ready[1], &taken, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char taken = 0;
  ASSERT_EQ(::read(ready[0], &taken, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(taken, '1');
  EXPECT_FALSE(claim_single_window(folder_ / "runtime", "com.sonvira.desktop.Killed", 0ms));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(claim_single_window(folder_ / "runtime", "com.sonvira.desktop.Killed", 0ms));
}

// A window that is closing is waited for: its claim let go while another start waits for it is taken.
TEST_F(SingleWindowTest, AClaimLetGoWithinTheWaitIsTaken) {
  auto closing = claim_single_window(folder_, "com.sonvira.desktop", 0ms);
  ASSERT_TRUE(closing);
  int waiting[2];
  ASSERT_EQ(::pipe(waiting), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child's copy of the descriptor shares the lock; it lets its copy go and waits for the parent's.
    *closing = WindowClaim();
    (void)!::write(waiting[1], "w", 1);
    const auto taken = claim_single_window(folder_, "com.sonvira.desktop", 120s);
    ::_exit(taken && taken->held() ? 0 : 1);
  }
  ::close(waiting[1]);
  char byte = 0;
  ASSERT_EQ(::read(waiting[0], &byte, 1), 1);
  ::close(waiting[0]);
  // Most likely the child is in its wait by now; the claim is taken either way.
  ::usleep(100 * 1000);
  *closing = WindowClaim();
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// What keeps the lock from being made claims nothing and keeps no window out: a runtime folder that
// cannot be made or written, a name that is no file name.
TEST_F(SingleWindowTest, WhereNoLockCanBeMadeTheClaimHoldsNothing) {
  std::filesystem::create_directories(folder_);
  std::filesystem::permissions(folder_,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool privileged = ::geteuid() == 0;
  for (const auto& [runtime, name] :
       {std::pair{folder_ / "inside", std::string("com.sonvira.desktop")},
        std::pair{folder_, std::string("com.sonvira.desktop")}, std::pair{folder_, std::string("../escape")},
        std::pair{folder_, std::string()}}) {
    if (privileged && !name.empty() && name.find('/') == std::string::npos) continue;
    const auto claim = claim_single_window(runtime, name, 0ms);
    ASSERT_TRUE(claim) << runtime << " " << name;
    EXPECT_FALSE(claim->held()) << runtime << " " << name;
  }
}

// What a start says before any page is shown is in the stored interface language: the interface's own
// default where nothing is stored, the stored one once the user has chosen it.
TEST_F(SingleWindowTest, TheStoredInterfaceLanguageIsRead) {
  std::filesystem::create_directories(folder_);
  ::setenv("XDG_DATA_HOME", folder_.c_str(), 1);
  AppContext context;
  AppHandle app;
  app.app_data_dir = &default_app_data_dir;
  CommandEnv env{context, app};
  EXPECT_EQ(stored_interface_language(env), "ru");
  std::string settings;
  invoke_command(env, "load_settings", "{}", [&](CommandReply reply) { settings = reply.text; });
  const auto at = settings.find(R"("language":"ru")");
  ASSERT_NE(at, std::string::npos) << settings;
  settings.replace(at, 15, R"("language":"en")");
  bool saved = false;
  invoke_command(env, "save_settings", R"({"settings":)" + settings + "}", [&](CommandReply reply) {
    saved = reply.ok;
    EXPECT_TRUE(reply.ok) << reply.text;
  });
  ASSERT_TRUE(saved);
  EXPECT_EQ(stored_interface_language(env), "en");
  ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace sonvira::lib
