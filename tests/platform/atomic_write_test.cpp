#include "platform/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/fault_injecting_file_system.h"
#include "platform/temp_folder.h"

namespace sonvira::platform {
namespace {

using testing::FaultInjectingFileSystem;
using testing::FsStep;
using testing::read_bytes;
using testing::snapshot;
using testing::TempFolder;
using testing::write_bytes;
using Files = std::map<std::string, std::string>;

FixedClock clock_at_ns(std::uint64_t ns) {
  return FixedClock(std::chrono::system_clock::time_point(std::chrono::nanoseconds(ns)));
}

TEST(AtomicWrite, TempNameLiesBesideTheTarget) {
  EXPECT_EQ(atomic_write_temp_path("/d/sonvira.storage.json", 1765812345123456789u),
            "/d/.sonvira.storage.json.1765812345123456789.tmp");
  EXPECT_EQ(atomic_write_temp_path("rel.json", 5), ".rel.json.5.tmp");
  EXPECT_EQ(atomic_write_temp_path("/d/\xFF.json", 5), "/d/.sonvira.storage.5.tmp");
  EXPECT_EQ(atomic_write_temp_path("/d/..", 5), "/d/../.sonvira.storage.5.tmp");
}

TEST(AtomicWrite, CreatesAndReplacesLeavingOnlyTheTarget) {
  TempFolder dir;
  FixedClock clock = clock_at_ns(1000);
  ASSERT_TRUE(write_file_atomically(system_file_system(), clock, dir / "t.json", "first"));
  EXPECT_EQ(snapshot(dir.path()), (Files{{"t.json", "first"}}));
  ASSERT_TRUE(write_file_atomically(system_file_system(), clock, dir / "t.json", "second, longer"));
  EXPECT_EQ(snapshot(dir.path()), (Files{{"t.json", "second, longer"}}));
  ASSERT_TRUE(write_file_atomically(system_file_system(), clock, dir / "t.json", ""));
  EXPECT_EQ(snapshot(dir.path()), (Files{{"t.json", ""}}));
}

TEST(AtomicWrite, NeverTouchesAFileLeftUnderTheTempName) {
  TempFolder dir;
  FixedClock clock = clock_at_ns(42);
  write_bytes(dir / ".t.json.42.tmp", "left by a crash");
  ASSERT_TRUE(write_file_atomically(system_file_system(), clock, dir / "t.json", "new"));
  EXPECT_EQ(snapshot(dir.path()), (Files{{".t.json.42.tmp", "left by a crash"}, {"t.json", "new"}}));
}

TEST(AtomicWrite, EachFailingStepKeepsTheOldTargetAndNoTempFile) {
  struct Case {
    FsStep step;
    int errnum;
    const char* text;
  };
  const Case cases[] = {
      {FsStep::open, EACCES, "Permission denied (os error 13)"},
      {FsStep::write, ENOSPC, "No space left on device (os error 28)"},
      {FsStep::flush, EIO, "Input/output error (os error 5)"},
      {FsStep::close, EIO, "Input/output error (os error 5)"},
      {FsStep::rename, EXDEV, "Invalid cross-device link (os error 18)"},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    write_bytes(dir / "t.json", "old");
    FaultInjectingFileSystem fs;
    fs.fail(c.step, c.errnum);
    FixedClock clock = clock_at_ns(7);
    const auto result = write_file_atomically(fs, clock, dir / "t.json", "new content");
    ASSERT_FALSE(result) << FaultInjectingFileSystem::step_name(c.step);
    EXPECT_EQ(result.error().text, c.text);
    EXPECT_TRUE(fs.all_faults_hit());
    EXPECT_EQ(snapshot(dir.path()), (Files{{"t.json", "old"}}))
        << FaultInjectingFileSystem::step_name(c.step);
  }
}

// Once renamed, the new content is what every reader sees: a folder that cannot be flushed afterwards does
// not fail the write, which would tell the caller the old content is still there.
TEST(AtomicWrite, FolderSyncFailureAfterTheReplaceIsNoFailure) {
  TempFolder dir;
  write_bytes(dir / "t.json", "old");
  FaultInjectingFileSystem fs;
  fs.fail(FsStep::sync_dir, EIO);
  FixedClock clock = clock_at_ns(7);
  const auto result = write_file_atomically(fs, clock, dir / "t.json", "new");
  ASSERT_TRUE(result) << result.error().text;
  EXPECT_TRUE(fs.all_faults_hit());
  EXPECT_EQ(snapshot(dir.path()), (Files{{"t.json", "new"}}));
}

// A caller may give the new file permission bits of its own (the umask does not narrow them), and may
// flush the folder itself once for several renames into it.
TEST(AtomicWrite, OptionsSetPermissionsAndTheFolderMayBeFlushedByTheCaller) {
  TempFolder dir;
  write_bytes(dir / "t.json", "old");
  FaultInjectingFileSystem fs;
  FixedClock clock = clock_at_ns(8);
  const mode_t before = ::umask(077);
  auto prepared =
      prepare_atomic_write(fs, clock, dir / "t.json", "new", AtomicWriteOptions{.permissions = 0644});
  ::umask(before);
  ASSERT_TRUE(prepared);
  ASSERT_TRUE(prepared->commit(FolderFlush::by_caller));
  EXPECT_EQ(fs.calls(FsStep::sync_dir), 0);
  flush_folder_of(fs, dir / "t.json");
  EXPECT_EQ(fs.log().back(), "sync_dir " + dir.path());
  EXPECT_EQ(snapshot(dir.path()), (Files{{"t.json", "new"}}));
  EXPECT_EQ(std::filesystem::status(dir / "t.json").permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0644));
}

TEST(AtomicWrite, OrderOfSteps) {
  TempFolder dir;
  FaultInjectingFileSystem fs;
  FixedClock clock = clock_at_ns(9);
  ASSERT_TRUE(write_file_atomically(fs, clock, dir / "t.json", "x"));
  const std::string temp = dir / ".t.json.9.tmp";
  EXPECT_EQ(fs.log(),
            (std::vector<std::string>{"open " + temp, "write " + temp, "flush " + temp, "close " + temp,
                                      "rename " + temp, "sync_dir " + dir.path()}));
}

TEST(AtomicWrite, MissingFolderFailsAtOpen) {
  TempFolder dir;
  FixedClock clock = clock_at_ns(1);
  const auto result = write_file_atomically(system_file_system(), clock, dir / "none/t.json", "x");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text, "No such file or directory (os error 2)");
}

TEST(AtomicWrite, TargetThatIsAFolderIsRefusedAndCleanedUp) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "t.json/inner");
  FixedClock clock = clock_at_ns(1);
  const auto result = write_file_atomically(system_file_system(), clock, dir / "t.json", "x");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text, "Is a directory (os error 21)");
  EXPECT_EQ(snapshot(dir.path()), (Files{{"t.json/", ""}, {"t.json/inner/", ""}}));
}

// A prepared replacement touches the target only when committed; one abandoned or dropped leaves no
// temporary file. Linked, the target becomes a second name of the source, whose bytes it then keeps when
// the source is replaced; a name taken already moves on to the next nanosecond.
TEST(AtomicWrite, PreparedReplacementsByBytesAndByLink) {
  TempFolder dir;
  FixedClock clock = clock_at_ns(7);
  FileSystem& fs = system_file_system();
  write_bytes(dir / "main", "current");
  write_bytes(dir / "backup", "older");
  {
    auto dropped = prepare_atomic_write(fs, clock, dir / "backup", "never");
    ASSERT_TRUE(dropped);
    auto abandoned = prepare_atomic_link(fs, clock, dir / "backup", dir / "main");
    ASSERT_TRUE(abandoned);
    abandoned->abandon();
  }
  EXPECT_EQ(snapshot(dir.path()), (Files{{"backup", "older"}, {"main", "current"}}));

  write_bytes(dir / ".backup.7.tmp", "left by a crash");
  auto linked = prepare_atomic_link(fs, clock, dir / "backup", dir / "main");
  ASSERT_TRUE(linked);
  ASSERT_TRUE(linked->commit());
  ASSERT_TRUE(write_file_atomically(fs, clock, dir / "main", "new"));
  EXPECT_EQ(snapshot(dir.path()),
            (Files{{".backup.7.tmp", "left by a crash"}, {"backup", "current"}, {"main", "new"}}));

  // Linking a file to a name it already has (a backup that is still the main file) leaves one name.
  auto again = prepare_atomic_link(fs, clock, dir / "main", dir / "main");
  ASSERT_TRUE(again);
  ASSERT_TRUE(again->commit());
  EXPECT_EQ(snapshot(dir.path()),
            (Files{{".backup.7.tmp", "left by a crash"}, {"backup", "current"}, {"main", "new"}}));
}

}  // namespace
}  // namespace sonvira::platform
