#include "commands/folder_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/temp_folder.h"

namespace sonvira::commands {
namespace {

using platform::testing::TempFolder;
using platform::testing::write_bytes;

TEST(FolderScan, CountsListsAndSorts) {
  TempFolder folder;
  write_bytes(folder / "b.WAV", "bbb");
  write_bytes(folder / "A.flac", "a");
  write_bytes(folder / "a.Mp3", "aa");
  write_bytes(folder / "c.aifc", "c");
  write_bytes(folder / "README", "r");
  write_bytes(folder / "track.", "t");
  write_bytes(folder / ".wav", "w");
  std::filesystem::create_directory(folder / "sub.wav");
  write_bytes(folder / "sub.wav/inner.wav", "i");
  ASSERT_EQ(::symlink((folder / "b.WAV").c_str(), (folder / "link.wav").c_str()), 0);
  ASSERT_EQ(::mkfifo((folder / "pipe.wav").c_str(), 0600), 0);

  auto result = scan_audio_folder_worker(folder.path());
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->folderPath, folder.path());
  EXPECT_EQ(result->supportedCount, 3u);
  EXPECT_EQ(result->unsupportedCount, 4u);
  EXPECT_EQ(result->skippedCount, 0u);
  EXPECT_FALSE(result->truncated);
  ASSERT_EQ(result->files.size(), 3u);
  EXPECT_EQ(result->files[0], (ScannedAudioFile{folder / "A.flac", "A.flac", "flac", 1}));
  EXPECT_EQ(result->files[1], (ScannedAudioFile{folder / "a.Mp3", "a.Mp3", "mp3", 2}));
  EXPECT_EQ(result->files[2], (ScannedAudioFile{folder / "b.WAV", "b.WAV", "wav", 3}));
  const std::string json = write_folder_scan_result(*result);
  EXPECT_TRUE(
      json.starts_with("{\"folderPath\":\"" + folder.path() + "\",\"files\":[{\"path\":\"" + folder.path() +
                       "/A.flac\",\"fileName\":\"A.flac\",\"extension\":\"flac\",\"fileSizeBytes\":1},"))
      << json;
  EXPECT_TRUE(
      json.ends_with("],\"supportedCount\":3,\"unsupportedCount\":4,\"skippedCount\":0,\"truncated\":false}"))
      << json;
}

TEST(FolderScan, KeepsFiveHundred) {
  for (int count : {500, 501}) {
    TempFolder folder;
    for (int i = 0; i < count; ++i) write_bytes(folder / ("t" + std::to_string(i) + ".wav"), "");
    auto result = scan_audio_folder_worker(folder.path() + "/");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->files.size(), 500u);
    EXPECT_EQ(result->supportedCount, static_cast<std::uint64_t>(count));
    EXPECT_EQ(result->truncated, count == 501);
    // The folder path is kept as sent, and joined without a doubled separator.
    EXPECT_EQ(result->folderPath, folder.path() + "/");
    EXPECT_EQ(result->files[0].path, folder / result->files[0].fileName);
  }
}

TEST(FolderScan, RefusalsAndNames) {
  TempFolder folder;
  write_bytes(folder / "f.wav", "");
  const std::string not_folder = "The selected path is not an available folder.";
  EXPECT_EQ(scan_audio_folder_worker(folder / "f.wav").error(), not_folder);
  EXPECT_EQ(scan_audio_folder_worker(folder / "missing").error(), not_folder);
  EXPECT_EQ(scan_audio_folder_worker(folder.path() + std::string("\0/x", 3)).error(), not_folder);
  EXPECT_EQ(scan_audio_folder_worker(" " + folder.path()).error(), not_folder);

  std::filesystem::create_directory(folder / "locked");
  ::chmod((folder / "locked").c_str(), 0);
  if (::geteuid() != 0) {
    EXPECT_TRUE(scan_audio_folder_worker(folder / "locked")
                    .error()
                    .starts_with("Unable to read the selected folder: "));
  }

  // A link to a folder is scanned as that folder; names that are not UTF-8 come out with U+FFFD.
  ASSERT_EQ(::symlink(folder.path().c_str(), (folder / "alias").c_str()), 0);
  write_bytes(folder / "caf\xE9.wav", "");
  auto result = scan_audio_folder_worker(folder / "alias");
  ASSERT_TRUE(result) << result.error();
  ASSERT_EQ(result->files.size(), 2u);
  EXPECT_EQ(result->files[0].fileName, "caf\xEF\xBF\xBD.wav");
  EXPECT_EQ(result->files[0].path, folder / "alias/caf\xEF\xBF\xBD.wav");
  EXPECT_EQ(utf8_lossy("a\xC3"), "a\xEF\xBF\xBD");
}

}  // namespace
}  // namespace sonvira::commands
