#include "platform/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/fault_injecting_file_system.h"
#include "platform/temp_folder.h"

namespace sonvira::platform {
namespace {

using testing::read_bytes;
using testing::snapshot;
using testing::TempFolder;
using testing::write_bytes;
using Files = std::map<std::string, std::string>;

FileSystem& fs() {
  return system_file_system();
}

TEST(FileSystem, MetadataTellsKindSizeAndNotFound) {
  TempFolder dir;
  write_bytes(dir / "f", "12345");
  EXPECT_EQ(fs().metadata(dir / "f")->kind, FileKind::regular);
  EXPECT_EQ(fs().metadata(dir / "f")->size, 5u);
  EXPECT_EQ(fs().metadata(dir.path())->kind, FileKind::directory);
  const auto missing = fs().metadata(dir / "none");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(is_not_found(missing.error()));
  const auto under_file = fs().metadata(dir / "f/x");
  ASSERT_FALSE(under_file);
  EXPECT_EQ(under_file.error().text, "Not a directory (os error 20)");
  EXPECT_FALSE(is_not_found(under_file.error()));
}

TEST(FileSystem, ReadsBytesAndCheckedText) {
  TempFolder dir;
  const std::string bytes("a\0b\xFF", 4);
  write_bytes(dir / "bin", bytes);
  EXPECT_EQ(*fs().read_file(dir / "bin"), bytes);
  EXPECT_EQ(read_text_file(fs(), dir / "bin").error().text, "stream did not contain valid UTF-8");
  write_bytes(dir / "text", "\xCE\x9F\xCE\x94");
  EXPECT_EQ(*read_text_file(fs(), dir / "text"), "\xCE\x9F\xCE\x94");
  EXPECT_EQ(fs().read_file(dir.path()).error().text, "Is a directory (os error 21)");
  EXPECT_EQ(fs().read_file(dir / "none").error().text, "No such file or directory (os error 2)");
}

TEST(FileSystem, CreatesFoldersWithParents) {
  TempFolder dir;
  ASSERT_TRUE(fs().create_dir_all(dir / "a/b/c"));
  ASSERT_TRUE(fs().create_dir_all(dir / "a/b/c"));
  EXPECT_EQ(fs().metadata(dir / "a/b/c")->kind, FileKind::directory);
  write_bytes(dir / "file", "x");
  EXPECT_EQ(fs().create_dir_all(dir / "file").error().os_code, EEXIST);
  EXPECT_EQ(fs().create_dir_all(dir / "file/sub").error().os_code, ENOTDIR);
}

// Each folder made gets its entry flushed, top down, after the folders are made; an existing folder is
// neither made nor flushed.
TEST(FileSystem, CreatesFoldersDurablyByFlushingTheirParents) {
  TempFolder dir;
  testing::FaultInjectingFileSystem logged;
  ASSERT_TRUE(create_dir_all_durably(logged, dir / "a/b/c"));
  std::vector<std::string> after_made;
  const auto& log = logged.log();
  const auto made = std::find(log.begin(), log.end(), "create_dir " + (dir / "a/b/c"));
  ASSERT_NE(made, log.end());
  after_made.assign(made + 1, log.end());
  EXPECT_EQ(after_made, (std::vector<std::string>{"sync_dir " + dir.path(), "sync_dir " + (dir / "a"),
                                                  "sync_dir " + (dir / "a/b")}));
  EXPECT_EQ(fs().metadata(dir / "a/b/c")->kind, FileKind::directory);

  testing::FaultInjectingFileSystem again;
  ASSERT_TRUE(create_dir_all_durably(again, dir / "a/b/c"));
  EXPECT_EQ(again.calls(testing::FsStep::sync_dir), 0);

  // A parent that cannot be flushed fails the creation: what is written into the folder could vanish.
  testing::FaultInjectingFileSystem failing;
  failing.fail(testing::FsStep::sync_dir, EIO);
  EXPECT_EQ(create_dir_all_durably(failing, dir / "d").error().text, "Input/output error (os error 5)");
}

TEST(FileSystem, OpensExclusivelyOrTruncating) {
  TempFolder dir;
  write_bytes(dir / "f", "old content");
  EXPECT_EQ(fs().open_for_write(dir / "f", CreateMode::create_new).error().text, "File exists (os error 17)");
  {
    auto file = fs().open_for_write(dir / "f", CreateMode::create_or_truncate);
    ASSERT_TRUE(file);
    ASSERT_TRUE((*file)->write_all("new"));
    ASSERT_TRUE((*file)->flush());
    ASSERT_TRUE((*file)->close());
  }
  EXPECT_EQ(read_bytes(dir / "f"), "new");
}

TEST(FileSystem, RenameReplaceAndRenameNoReplace) {
  TempFolder dir;
  write_bytes(dir / "a", "A");
  write_bytes(dir / "b", "B");
  write_bytes(dir / "c", "C");
  ASSERT_TRUE(fs().rename_replace(dir / "a", dir / "b"));
  EXPECT_EQ(snapshot(dir.path()), (Files{{"b", "A"}, {"c", "C"}}));

  const auto refused = fs().rename_no_replace(dir / "c", dir / "b");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "File exists (os error 17)");
  EXPECT_EQ(snapshot(dir.path()), (Files{{"b", "A"}, {"c", "C"}}));

  ASSERT_TRUE(fs().rename_no_replace(dir / "c", dir / "d"));
  EXPECT_EQ(snapshot(dir.path()), (Files{{"b", "A"}, {"d", "C"}}));
  EXPECT_EQ(fs().rename_no_replace(dir / "none", dir / "e").error().os_code, ENOENT);
}

TEST(FileSystem, RenameNoReplaceByLinkBehavesTheSame) {
  TempFolder dir;
  write_bytes(dir / "a", "A");
  write_bytes(dir / "b", "B");
  EXPECT_EQ(rename_no_replace_by_link(dir / "a", dir / "b").error().os_code, EEXIST);
  EXPECT_EQ(snapshot(dir.path()), (Files{{"a", "A"}, {"b", "B"}}));
  ASSERT_TRUE(rename_no_replace_by_link(dir / "a", dir / "c"));
  EXPECT_EQ(snapshot(dir.path()), (Files{{"b", "B"}, {"c", "A"}}));
}

TEST(FileSystem, CopiesOverAnExistingFile) {
  TempFolder dir;
  write_bytes(dir / "src", std::string(200000, 'x') + "end");
  write_bytes(dir / "dst", "a much longer old content that must not survive");
  ASSERT_TRUE(fs().copy_file(dir / "src", dir / "dst"));
  EXPECT_EQ(read_bytes(dir / "dst"), read_bytes(dir / "src"));
  EXPECT_EQ(fs().copy_file(dir / "none", dir / "dst").error().os_code, ENOENT);
  EXPECT_FALSE(fs().copy_file(dir.path(), dir / "dst2"));
  EXPECT_EQ(fs().metadata(dir / "dst2").error().os_code, ENOENT);
}

// A second name for a regular file only, never over an existing name, and never for a symbolic link
// (that would name the link, not the bytes).
TEST(FileSystem, HardLinksARegularFileOnly) {
  TempFolder dir;
  write_bytes(dir / "file", "bytes");
  write_bytes(dir / "taken", "other");
  ASSERT_EQ(::symlink((dir / "file").c_str(), (dir / "link").c_str()), 0);
  ASSERT_TRUE(fs().hard_link(dir / "file", dir / "second"));
  EXPECT_EQ(read_bytes(dir / "second"), "bytes");
  EXPECT_EQ(fs().hard_link(dir / "file", dir / "taken").error().os_code, EEXIST);
  EXPECT_EQ(fs().hard_link(dir / "link", dir / "third").error().os_code, EPERM);
  EXPECT_EQ(fs().hard_link(dir.path(), dir / "fourth").error().os_code, EPERM);
  EXPECT_EQ(fs().hard_link(dir / "none", dir / "fifth").error().os_code, ENOENT);
  // (The listing leaves the symbolic link out.)
  EXPECT_EQ(snapshot(dir.path()), (Files{{"file", "bytes"}, {"second", "bytes"}, {"taken", "other"}}));
}

TEST(FileSystem, RemovesListsAndSyncs) {
  TempFolder dir;
  write_bytes(dir / "b", "");
  write_bytes(dir / "a", "");
  ASSERT_TRUE(fs().create_dir_all(dir / "c"));
  EXPECT_EQ(*fs().list_dir(dir.path()), (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_TRUE(fs().remove_file(dir / "a"));
  EXPECT_EQ(fs().remove_file(dir / "a").error().os_code, ENOENT);
  EXPECT_TRUE(fs().sync_dir(dir.path()));
  EXPECT_EQ(fs().sync_dir(dir / "none").error().os_code, ENOENT);
}

TEST(FileSystem, UnreadableFileGivesPermissionError) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempFolder dir;
  write_bytes(dir / "locked", "x");
  ::chmod((dir / "locked").c_str(), 0);
  EXPECT_EQ(fs().read_file(dir / "locked").error().text, "Permission denied (os error 13)");
}

TEST(FileSystem, PathWithNulNamesNoFile) {
  // The system would read "{dir}/real" and stop at U+0000; the text as a whole names no file.
  TempFolder dir;
  write_bytes(dir / "real", "bytes");
  const std::string with_nul = dir / "real" + std::string(1, '\0') + "tail";
  EXPECT_FALSE(names_a_file(with_nul));
  EXPECT_TRUE(names_a_file(dir / "real"));
  EXPECT_EQ(fs().metadata(with_nul).error().text, kNulInPathText);
  EXPECT_FALSE(fs().read_file(with_nul));
  EXPECT_FALSE(fs().open_for_write(with_nul, CreateMode::create_or_truncate));
  EXPECT_FALSE(fs().rename_replace(dir / "real", with_nul));
  EXPECT_FALSE(fs().copy_file(with_nul, dir / "copy"));
  EXPECT_FALSE(fs().remove_file(with_nul));
  EXPECT_FALSE(fs().create_dir_all(with_nul));
  EXPECT_EQ(read_bytes(dir / "real"), "bytes");
  EXPECT_EQ(snapshot(dir.path()), (Files{{"real", "bytes"}}));
}

}  // namespace
}  // namespace sonvira::platform
