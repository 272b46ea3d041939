#include "commands/export_rename.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/temp_folder.h"

namespace sonvira::commands {
namespace {

using platform::testing::read_bytes;
using platform::testing::TempFolder;
using platform::testing::write_bytes;

std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(ExportFileName, RulesInTheirOrder) {
  const std::string unsupported = "Export file name contains unsupported characters.";
  const std::string reserved = "Export file name is reserved by Windows.";
  struct Case {
    std::string name;
    std::string error;  // empty: passes
  };
  const std::vector<Case> cases{
      {"", "Export file name is empty."},
      {repeat("\xD1\x8F", 200) + ".wav", "Export file name is too long."},
      {repeat("\xD1\x8F", 196) + ".wav", ""},
      {"   ", unsupported},
      {" mix.wav", unsupported},
      {"mix.wav ", unsupported},
      {"mix.wav\xC2\xA0", unsupported},
      {"mix.", unsupported},
      {"mi\tx.wav", unsupported},
      {"mix:1.wav", unsupported},
      {"mix?.wav", unsupported},
      {"a|b.wav", unsupported},
      {"a/b.wav", unsupported},
      {"a\\b.wav", unsupported},
      {"a*b.wav", unsupported},
      {"a\"b.wav", unsupported},
      {"a<b>.wav", unsupported},
      {std::string("a\0b.wav", 7), unsupported},
      {"a\xC2\x85"
       "b.wav",
       unsupported},
      {"a\x7F"
       "b.wav",
       unsupported},
      {"con.wav", reserved},
      {"Com1.mp3", reserved},
      {"lpt9.flac", reserved},
      {"clock$.wav", reserved},
      {"CONIN$.wav", reserved},
      {"conout$.aiff", reserved},
      {"NUL", reserved},
      {"com0.wav", ""},
      {"com10.wav", ""},
      {"console.wav", ""},
      {"con .wav", ""},
      {".wav", ""},
      {"Master v2 (final).wav", ""},
  };
  for (const Case& c : cases) {
    auto result = check_export_file_name(c.name);
    if (c.error.empty()) {
      EXPECT_TRUE(result) << c.name << ": " << result.error();
    } else {
      ASSERT_FALSE(result) << c.name;
      EXPECT_EQ(result.error(), c.error) << c.name;
    }
  }
}

class ExportRename : public ::testing::Test {
 protected:
  ExportRename() {
    write_bytes(source, "mix bytes");
    std::filesystem::create_directory(folder / "x.wav");
  }
  TempFolder folder;
  std::string source = folder / "Mix.WAV";
};

TEST_F(ExportRename, CheckAnswersWhereTheFileWouldGo) {
  auto check = check_export_name_destination(source, "master.wav");
  ASSERT_TRUE(check) << check.error();
  EXPECT_EQ(check->sourcePath, source);
  EXPECT_EQ(check->destinationPath, folder / "master.wav");
  EXPECT_FALSE(check->conflict);
  EXPECT_FALSE(check->samePath);
  EXPECT_EQ(write_export_name_check(*check), "{\"sourcePath\":\"" + source + "\",\"destinationPath\":\"" +
                                                 (folder / "master.wav") +
                                                 "\",\"conflict\":false,\"samePath\":false}");

  auto same = check_export_name_destination(source, "MIX.wav");
  ASSERT_TRUE(same);
  EXPECT_TRUE(same->samePath);
  EXPECT_FALSE(same->conflict);

  // A folder of that name, and a broken link, are conflicts.
  auto folder_conflict = check_export_name_destination(source, "x.wav");
  ASSERT_TRUE(folder_conflict);
  EXPECT_TRUE(folder_conflict->conflict);
  ASSERT_EQ(::symlink((folder / "nowhere").c_str(), (folder / "dangling.wav").c_str()), 0);
  EXPECT_TRUE(check_export_name_destination(source, "dangling.wav")->conflict);
}

TEST_F(ExportRename, BackslashIsPartOfTheNameNotAFolder) {
  // On this platform "\" is an ordinary character: the parent of "dir\Mix.wav" is the folder that holds it.
  const std::string odd = folder / "dir\\Mix.wav";
  write_bytes(odd, "x");
  auto check = check_export_name_destination(odd, "song.wav");
  ASSERT_TRUE(check) << check.error();
  EXPECT_EQ(check->destinationPath, folder / "song.wav");
}

TEST_F(ExportRename, SourceRefusals) {
  ASSERT_EQ(::symlink(source.c_str(), (folder / "link.wav").c_str()), 0);
  write_bytes(folder / "README", "x");
  ASSERT_EQ(::mkfifo((folder / "pipe.wav").c_str(), 0600), 0);
  struct Case {
    std::string source;
    std::string name;
    std::string error;
  };
  const std::vector<Case> cases{
      {"  \t", "a.wav", "Source path is empty."},
      {source, "", "Export file name is empty."},
      {folder / "gone.wav", "a.wav", "Source file is unavailable or was moved."},
      {source + std::string("\0.x", 3), "a.wav", "Source file is unavailable or was moved."},
      {folder / "x.wav", "a.wav", "Source path is not a regular file."},
      {folder / "link.wav", "a.wav", "Source path is not a regular file."},
      {folder / "pipe.wav", "a.wav", "Source path is not a regular file."},
      {folder / "README", "a.wav", "Source file extension is unavailable."},
      {source, ".wav", "New file extension is unavailable."},
      {source, "master.flac", "New file extension must match the source file extension."},
      {source, "master.wave", "New file extension must match the source file extension."},
  };
  for (const Case& c : cases) {
    auto result = check_export_name_destination(c.source, c.name);
    ASSERT_FALSE(result) << c.source << " " << c.name;
    EXPECT_EQ(result.error(), c.error) << c.source << " " << c.name;
  }
}

TEST_F(ExportRename, RenamesOnlyIntoAFreePlace) {
  auto renamed = rename_export_file(source, "master.wav");
  ASSERT_TRUE(renamed) << renamed.error();
  EXPECT_EQ(*renamed, folder / "master.wav");
  EXPECT_EQ(read_bytes(folder / "master.wav"), "mix bytes");
  EXPECT_FALSE(std::filesystem::exists(source));

  write_bytes(folder / "other.wav", "other");
  EXPECT_EQ(rename_export_file(folder / "master.wav", "other.wav").error(),
            "Destination file already exists.");
  EXPECT_EQ(rename_export_file(folder / "master.wav", "MASTER.wav").error(),
            "New file name matches current file name.");
  EXPECT_EQ(read_bytes(folder / "other.wav"), "other");
  EXPECT_EQ(read_bytes(folder / "master.wav"), "mix bytes");
}

// A destination that appears between the check and the move is never replaced.
class RaceFileSystem final : public platform::FileSystem {
 public:
  explicit RaceFileSystem(std::string intruder) : intruder_(std::move(intruder)) {}
  std::expected<void, platform::IoError> rename_no_replace(const std::string& from,
                                                           const std::string& to) override {
    write_bytes(intruder_, "arrived first");
    return real().rename_no_replace(from, to);
  }
  std::expected<platform::FileMetadata, platform::IoError> metadata(const std::string& p) override {
    return real().metadata(p);
  }
  std::expected<std::string, platform::IoError> read_file(const std::string& p) override {
    return real().read_file(p);
  }
  std::expected<void, platform::IoError> create_dir_all(const std::string& p) override {
    return real().create_dir_all(p);
  }
  std::expected<std::unique_ptr<platform::WritableFile>, platform::IoError> open_for_write(
      const std::string& p, platform::CreateMode mode) override {
    return real().open_for_write(p, mode);
  }
  std::expected<void, platform::IoError> rename_replace(const std::string& from,
                                                        const std::string& to) override {
    return real().rename_replace(from, to);
  }
  std::expected<void, platform::IoError> copy_file(const std::string& from, const std::string& to) override {
    return real().copy_file(from, to);
  }
  std::expected<void, platform::IoError> remove_file(const std::string& p) override {
    return real().remove_file(p);
  }
  std::expected<void, platform::IoError> hard_link(const std::string& from, const std::string& to) override {
    return real().hard_link(from, to);
  }
  std::expected<void, platform::IoError> sync_dir(const std::string& p) override {
    return real().sync_dir(p);
  }
  std::expected<std::vector<std::string>, platform::IoError> list_dir(const std::string& p) override {
    return real().list_dir(p);
  }

 private:
  static platform::FileSystem& real() { return platform::system_file_system(); }
  std::string intruder_;
};

TEST_F(ExportRename, MoveRefusesADestinationThatAppearedAfterTheCheck) {
  RaceFileSystem fs(folder / "master.wav");
  auto renamed = rename_export_file(source, "master.wav", fs);
  ASSERT_FALSE(renamed);
  EXPECT_TRUE(renamed.error().starts_with("Could not rename export file: ")) << renamed.error();
  EXPECT_EQ(read_bytes(folder / "master.wav"), "arrived first");
  EXPECT_EQ(read_bytes(source), "mix bytes");
}

}  // namespace
}  // namespace sonvira::commands
