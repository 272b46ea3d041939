#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "library/recent_files.h"
#include "library/settings_commands.h"
#include "library_fixture.h"

namespace sonvira::library {
namespace {

using testing::FsStep;
using testing::StorageFixture;

std::vector<std::string> paths_of(const std::vector<codec::RecentFile>& files) {
  std::vector<std::string> out;
  for (const auto& file : files) out.push_back(file.path);
  return out;
}

TEST(Settings, LoadOnAFreshFolderAnswersTheDefaultsAndWritesNothing) {
  StorageFixture fx;
  const auto settings = load_settings(fx.context());
  ASSERT_TRUE(settings) << settings.error();
  EXPECT_EQ(*settings, codec::AppSettings{});
  EXPECT_TRUE(fx.files().empty());
  EXPECT_EQ(*load_current_session(fx.context()), codec::CurrentSession{});
  EXPECT_TRUE(load_recent_files(fx.context())->empty());
  EXPECT_TRUE(fx.files().empty());
}

TEST(Settings, SaveReplacesTheWholeRecordAndKeepsTheRest) {
  StorageFixture fx;
  ASSERT_TRUE(add_recent_file(fx.context(), "/music/a.wav"));
  codec::AppSettings changed;
  changed.language = codec::AppLanguage::En;
  changed.onboardingVersion = 5;
  changed.referencePlayer.referenceBVolume = 0.5f;
  const auto saved = save_settings(fx.context(), changed);
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(*saved, changed);
  EXPECT_EQ(*load_settings(fx.context()), changed);
  EXPECT_EQ(paths_of(*load_recent_files(fx.context())), std::vector<std::string>{"/music/a.wav"});
}

TEST(RecentFiles, AddTrimsMovesToTheFrontAndKeepsTwenty) {
  StorageFixture fx(1000);
  auto list = add_recent_file(fx.context(), "  /music/a.wav \t");
  ASSERT_TRUE(list) << list.error();
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0], (codec::RecentFile{"/music/a.wav", 1000}));

  fx.clock.set(platform::from_unix_ms(2000));
  ASSERT_TRUE(add_recent_file(fx.context(), "/music/b.wav"));
  ASSERT_TRUE(add_recent_file(fx.context(), "/music/A.wav"));  // letter case makes another path
  fx.clock.set(platform::from_unix_ms(3000));
  list = add_recent_file(fx.context(), "/music/a.wav");
  EXPECT_EQ(paths_of(*list), (std::vector<std::string>{"/music/a.wav", "/music/A.wav", "/music/b.wav"}));
  EXPECT_EQ((*list)[0].addedAtMs, 3000u);

  for (int i = 0; i < 17; ++i)
    ASSERT_TRUE(add_recent_file(fx.context(), "/music/" + std::to_string(i) + ".wav"));
  list = load_recent_files(fx.context());
  ASSERT_EQ(list->size(), 20u);
  EXPECT_EQ(list->back().path, "/music/b.wav");
  list = add_recent_file(fx.context(), "/music/new.wav");
  ASSERT_EQ(list->size(), 20u);
  EXPECT_EQ(list->front().path, "/music/new.wav");
  EXPECT_EQ(list->back().path, "/music/A.wav");
}

TEST(RecentFiles, AStoredListLongerThanTwentyIsAnsweredWholeUntilTheNextAdd) {
  StorageFixture fx;
  std::string files;
  for (int i = 0; i < 25; ++i) {
    files += (i ? "," : "") + std::string("{\"path\":\"/f") + std::to_string(i) + "\",\"addedAtMs\":1}";
  }
  fx.write_store(R"({"schemaVersion":10,"settings":{},"recentFiles":[)" + files +
                 R"(],"currentSession":{"activePath":null}})");
  EXPECT_EQ(load_recent_files(fx.context())->size(), 25u);
  const auto list = add_recent_file(fx.context(), "/f3");
  ASSERT_EQ(list->size(), 20u);
  EXPECT_EQ(list->front().path, "/f3");
  EXPECT_EQ(list->back().path, "/f19");
}

TEST(RecentFiles, OpenSetsTheCurrentFileWithoutTouchingTheList) {
  StorageFixture fx;
  const std::string a = fx.root / "a.wav";
  const std::string b = fx.root / "b.wav";
  testing::write_bytes(a, "RIFF");
  testing::write_bytes(b, "RIFF");
  ASSERT_TRUE(add_recent_file(fx.context(), a));
  ASSERT_TRUE(add_recent_file(fx.context(), b));

  const auto session = open_recent_file(fx.context(), "  " + a + "  ");
  ASSERT_TRUE(session) << session.error();
  EXPECT_EQ(session->activePath, a);
  EXPECT_EQ(paths_of(*load_recent_files(fx.context())), (std::vector<std::string>{b, a}));
  EXPECT_EQ(load_current_session(fx.context())->activePath, a);

  // The file may go away: the session still names it.
  std::filesystem::remove(a);
  EXPECT_EQ(load_current_session(fx.context())->activePath, a);

  const auto cleared = clear_current_session(fx.context());
  ASSERT_TRUE(cleared);
  EXPECT_FALSE(cleared->activePath);
  EXPECT_FALSE(load_current_session(fx.context())->activePath);
}

TEST(RecentFiles, OpenRefusesFoldersMissingFilesAndBlankPathsBeforeReadingTheStore) {
  StorageFixture fx;
  ASSERT_TRUE(add_recent_file(fx.context(), "/music/kept.wav"));
  std::filesystem::create_directories(fx.root / "folder");
  const auto with_folder = fx.files();

  struct Case {
    std::string path;
    std::string error;
  };
  const std::vector<Case> cases{
      {" \u00A0 ", "Path is empty."},
      {fx.root / "folder", "Recent file is unavailable or was moved: " + (fx.root / "folder")},
      {" " + (fx.root / "folder") + " ", "Recent file is unavailable or was moved: " + (fx.root / "folder")},
      {fx.root / "missing.wav", "Recent file is unavailable or was moved: " + (fx.root / "missing.wav")},
  };
  for (const Case& c : cases) {
    const int reads = fx.fs.calls(FsStep::read);
    const auto session = open_recent_file(fx.context(), c.path);
    ASSERT_FALSE(session) << c.path;
    EXPECT_EQ(session.error(), c.error);
    EXPECT_EQ(fx.fs.calls(FsStep::read), reads) << "the store was read for " << c.path;
  }
  EXPECT_EQ(fx.files(), with_folder);
}

TEST(RecentFiles, BlankPathIsRefusedWithoutReadingTheStore) {
  StorageFixture fx;
  const auto list = add_recent_file(fx.context(), "\u3000 \t");
  ASSERT_FALSE(list);
  EXPECT_EQ(list.error(), "Path is empty.");
  EXPECT_TRUE(fx.fs.log().empty());
}

TEST(RecentFiles, ClearsSaveEvenWhenAlreadyEmpty) {
  StorageFixture fx;
  ASSERT_TRUE(clear_recent_files(fx.context()));
  EXPECT_TRUE(std::filesystem::exists(fx.store_file()));
  ASSERT_TRUE(add_recent_file(fx.context(), "/a.wav"));
  EXPECT_TRUE(clear_recent_files(fx.context())->empty());
  EXPECT_TRUE(load_recent_files(fx.context())->empty());

  StorageFixture other;
  ASSERT_TRUE(clear_current_session(other.context()));
  EXPECT_TRUE(std::filesystem::exists(other.store_file()));
}

// The main file stays as it was; the backup then holds its bytes too, as a file of its own.
TEST(RecentFiles, AFailedSaveAnswersTheIoErrorAndKeepsTheFile) {
  StorageFixture fx;
  ASSERT_TRUE(add_recent_file(fx.context(), "/a.wav"));
  auto expected = fx.files();
  expected["com.sonvira.desktop/sonvira.storage.backup.json"] = fx.store_bytes();
  fx.fs.fail(FsStep::rename, ENOSPC);
  const auto list = add_recent_file(fx.context(), "/b.wav");
  ASSERT_FALSE(list);
  EXPECT_EQ(list.error(), "Storage I/O error: No space left on device (os error 28)");
  fx.fs.clear_faults();
  EXPECT_EQ(fx.files(), expected);
  EXPECT_EQ(paths_of(*load_recent_files(fx.context())), std::vector<std::string>{"/a.wav"});
}

}  // namespace
}  // namespace sonvira::library
