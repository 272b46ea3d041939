// The child-process driver the other tests start programs through: how a child's end is reported (its peak
// memory and the bytes it read included), what it gets as environment, that large output on two streams does
// not stall it, that the time limits hold and that no child outlives its driver.

#include "support/child_process.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/temp_folder.h"
#include "support/invoke_driver.h"

namespace sonvira::test_support {
namespace {

ChildOptions script(const std::string& text, ChildOptions options = {}) {
  options.args = {"-c", text};
  return options;
}
ChildRun shell(const std::string& text, const ChildOptions& options = {}, std::string_view input = {}) {
  return run_program("/bin/sh", script(text, options), input);
}

TEST(ChildProcess, ReportsHowTheChildEnded) {
  struct Case {
    const char* script;
    bool exited;
    int exit_code;
    int signal;
  };
  for (const Case& c :
       {Case{"exit 0", true, 0, 0}, Case{"exit 3", true, 3, 0}, Case{"kill -TERM $$", false, -1, SIGTERM},
        Case{"kill -KILL $$", false, -1, SIGKILL}}) {
    SCOPED_TRACE(c.script);
    const ChildEnd end = shell(c.script).end;
    EXPECT_EQ(end.exited(), c.exited);
    EXPECT_EQ(end.signalled(), !c.exited);
    EXPECT_EQ(end.exit_code(), c.exit_code);
    EXPECT_EQ(end.signal(), c.signal);
  }
}

TEST(ChildProcess, TheEnvironmentIsTheTestsWithTheChangesAsked) {
  ::setenv("SONVIRA_DRIVER_KEPT", "kept", 1);
  ::setenv("SONVIRA_DRIVER_GONE", "there", 1);
  ::setenv("SONVIRA_DRIVER_CHANGED", "old", 1);
  ChildOptions options;
  options.unset_env = {"SONVIRA_DRIVER_GONE"};
  options.set_env = {{"SONVIRA_DRIVER_CHANGED", "new value"}, {"SONVIRA_DRIVER_ADDED", "it's 'quoted'"}};
  const ChildRun run = shell(
      R"(echo "${SONVIRA_DRIVER_KEPT-unset}|${SONVIRA_DRIVER_GONE-unset}|$SONVIRA_DRIVER_CHANGED|$SONVIRA_DRIVER_ADDED";)"
      R"( env | grep -c '^SONVIRA_DRIVER_CHANGED=')",
      options);
  EXPECT_EQ(run.output, "kept|unset|new value|it's 'quoted'\n1\n");
  ::unsetenv("SONVIRA_DRIVER_KEPT");
  ::unsetenv("SONVIRA_DRIVER_GONE");
  ::unsetenv("SONVIRA_DRIVER_CHANGED");
}

TEST(ChildProcess, AChildWritingMuchToBothStreamsBeforeReadingItsInputDoesNotStall) {
  // Each stream is well past a pipe's buffer, so a driver that serves one stream at a time waits forever.
  ChildOptions options;
  options.errors = Stream::pipe;
  const std::string input(1 << 20, 'i');
  const ChildRun run = shell("head -c 300000 /dev/zero >&2; head -c 300000 /dev/zero; cat", options, input);
  EXPECT_EQ(run.end.exit_code(), 0);
  EXPECT_EQ(run.errors.size(), 300000u);
  EXPECT_EQ(run.output.size(), 300000u + input.size());
  EXPECT_EQ(run.output.substr(300000), input);
}

TEST(ChildProcess, AChildThatStopsReadingEndsTheWriteInsteadOfTheTest) {
  ChildProcess child("/bin/sh", script("exit 0"));
  EXPECT_EQ(child.wait().exit_code(), 0);
  EXPECT_FALSE(child.write(std::string(1 << 16, 'x')));
  EXPECT_EQ(shell("exit 0", {}, std::string(1 << 20, 'x')).end.exit_code(), 0);
}

TEST(ChildProcess, LinesComeOneByOneAndTheTimeLimitsHold) {
  ChildProcess child("/bin/sh", script("printf 'one\\ntwo\\nthr'; read line; echo \"ee $line\"; sleep 30"));
  EXPECT_EQ(child.next_line(), "one");
  EXPECT_EQ(child.next_line(), "two");
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(child.next_line(std::chrono::milliseconds(200)), std::nullopt);  // "thr" has no newline yet
  EXPECT_EQ(child.wait_for(std::chrono::milliseconds(200)), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
  ASSERT_TRUE(child.write("x\n"));
  EXPECT_EQ(child.next_line(), "three x");
  child.signal(SIGTERM);
  const auto end = child.wait_for(std::chrono::seconds(20));
  ASSERT_TRUE(end);
  EXPECT_EQ(end->signal(), SIGTERM);
  EXPECT_EQ(child.next_line(), std::nullopt);  // the end of the output
}

TEST(ChildProcess, NoChildOutlivesItsDriver) {
  pid_t pid = -1;
  {
    ChildProcess child("/bin/sh", script("sleep 60"));
    pid = child.pid();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(child.running());
  }
  // Killed and reaped: the pid names no process of ours any more.
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

TEST(ChildProcess, AProgramThatCannotStartIsATestFailure) {
  EXPECT_NONFATAL_FAILURE(
      {
        ChildProcess child("/nonexistent/program", {});
        EXPECT_FALSE(child.running());
        EXPECT_EQ(child.next_line(), std::nullopt);
      },
      "cannot start /nonexistent/program");
  EXPECT_NONFATAL_FAILURE(run_program("sonvira-no-such-program", {}), "cannot start sonvira-no-such-program");
}

TEST(ChildProcess, ThePeakMemoryIsTheChildsOwn) {
  // The shell holds a 32 MB text; a child that only exits holds a few. A child's peak counts what it had
  // before its program started, a share of the test's own (larger under the sanitizers), so the two are
  // told apart by the 32 MB between them.
  const ChildEnd large = shell("x=$(head -c 32000000 /dev/zero | tr '\\0' a); echo ${#x}").end;
  const ChildEnd small = shell("exit 0").end;
  EXPECT_GT(large.peak_memory_kib, 32000);
  EXPECT_GT(small.peak_memory_kib, 0);
  EXPECT_GT(large.peak_memory_kib, small.peak_memory_kib + 24000);
}

TEST(ChildProcess, AChildsPeakLeavesOutTheTestsOwnEarlierPeak) {
  // The test touches 384 MB and gives them back; a child started afterwards runs in the test's memory until
  // its program starts, and its peak leaves out the test's own peak of a moment before: the child's is the
  // smaller of the two.
  constexpr std::size_t kBytes = std::size_t{384} << 20;
  void* block = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  std::memset(block, 1, kBytes);
  ::munmap(block, kBytes);
  rusage own{};
  ASSERT_EQ(::getrusage(RUSAGE_SELF, &own), 0);
  const ChildEnd small = shell("exit 0").end;
  EXPECT_GT(small.peak_memory_kib, 0);
  EXPECT_LT(small.peak_memory_kib, own.ru_maxrss);
}

TEST(ChildProcess, TheBytesReadAreTheChildsOwn) {
  // cat reads its 3 MB file whole, and head only its first kilobyte; what a program reads to start is a
  // few kilobytes, so each is told apart from the file's size. The bytes the test's own process read do
  // not count.
  const platform::testing::TempFolder folder;
  const std::string file = folder / "three-megabytes";
  platform::testing::write_bytes(file, std::string(3'000'000, 'a'));
  ChildOptions quiet;
  quiet.input = Stream::null;
  quiet.output = Stream::null;
  ChildOptions whole = quiet;
  whole.args = {file};
  ChildOptions first = quiet;
  first.args = {"-c", "1024", file};
  const ChildEnd read_whole = run_program("cat", whole).end;
  const ChildEnd read_first = run_program("head", first).end;
  ASSERT_TRUE(read_whole.bytes_read && read_first.bytes_read) << "/proc/<pid>/io is readable";
  EXPECT_GE(*read_whole.bytes_read, 3'000'000u);
  EXPECT_LT(*read_first.bytes_read, 1'000'000u);
}

TEST(InvokeDriver, EventLinesAreKeptOrDropped) {
  const platform::testing::TempFolder folder;
  const std::string file = folder / "track.wav";
  platform::testing::write_bytes(file, "RIFF");
  const std::string input = R"({"cmd":"reveal_in_finder","args":{"path":")" + file + "\"}}\n" +
                            R"({"cmd":"cancel_audio_analysis","args":{"jobId":"x"}})" + "\n";
  const std::string event = R"({"event":"sonvira-invoke:reveal-path","payload":{"path":")" + file + "\"}}";
  const InvokeRun kept = run_invoke(folder / "data", input, Events::keep);
  EXPECT_EQ(kept.end.status, 0);
  EXPECT_EQ(kept.lines, (std::vector<std::string>{event, R"({"ok":null})", R"({"ok":false})"}));
  const InvokeRun dropped = run_invoke(folder / "data", input, Events::drop);
  EXPECT_EQ(dropped.lines, (std::vector<std::string>{R"({"ok":null})", R"({"ok":false})"}));
}

TEST(InvokeDriver, ASessionWaitsForTheLineItIsAskedFor) {
  const platform::testing::TempFolder folder;
  const std::string file = folder / "track.wav";
  platform::testing::write_bytes(file, "RIFF");
  InvokeSession tool(folder / "data");
  tool.send(R"({"cmd":"reveal_in_finder","args":{"path":")" + file + "\"}}");
  tool.send(R"({"cmd":"Load_settings","args":{}})");
  EXPECT_EQ(tool.next_reply(), R"({"ok":null})");
  EXPECT_EQ(tool.next_reply(), R"({"err":"Command Load_settings not found"})");
  ASSERT_EQ(tool.seen.size(), 3u);
  EXPECT_TRUE(is_event_line(tool.seen[0])) << tool.seen[0];
  EXPECT_EQ(tool.next_line(std::chrono::milliseconds(100)), std::nullopt);
  tool.close_input();
  EXPECT_EQ(tool.next_line(), std::nullopt);
}

}  // namespace
}  // namespace sonvira::test_support
