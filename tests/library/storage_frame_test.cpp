#include "library/storage_frame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "library/file_checks.h"
#include "library/ids.h"
#include "library/list_rules.h"
#include "library/settings_commands.h"
#include "library/text_checks.h"
#include "library/track_projects.h"
#include "library_fixture.h"
#include "store/storage_error.h"

namespace sonvira::library {
namespace {

using testing::StorageFixture;

struct Element {
  std::string id;
};

TEST(Ids, CounterIsTheListLengthAndRisesPastTakenIds) {
  EXPECT_EQ(element_id(kProjectIdPrefix, 0, 0), "project-0-0");
  EXPECT_EQ(element_id(kImportedAnalysisIdPrefix, 1700000000123, 42), "analysis-import-1700000000123-42");

  std::vector<Element> list;
  EXPECT_EQ(new_element_id(kAnalysisIdPrefix, 5000, list), "analysis-5000-0");
  list = {{"analysis-5000-1"}, {"x"}};
  // Length 2 is free even though 1 is taken: the counter only rises from the length.
  EXPECT_EQ(new_element_id(kAnalysisIdPrefix, 5000, list), "analysis-5000-2");
  // A clock stepped back can meet earlier ids: the counter rises until free.
  list = {{"analysis-5000-2"}, {"analysis-5000-3"}};
  EXPECT_EQ(new_element_id(kAnalysisIdPrefix, 5000, list), "analysis-5000-4");
  list = {{"Analysis-5000-2"}, {"analysis-5000-2 "}};
  EXPECT_EQ(new_element_id(kAnalysisIdPrefix, 5000, list), "analysis-5000-2");
}

TEST(UnixNow, MillisecondsSince1970AndZeroBefore) {
  platform::FixedClock clock(platform::from_unix_ms(1234567));
  EXPECT_EQ(unix_now_ms(clock), 1234567u);
  clock.advance(std::chrono::microseconds(999));
  EXPECT_EQ(unix_now_ms(clock), 1234567u);
  clock.set(platform::from_unix_ms(0) - std::chrono::hours(1));
  EXPECT_EQ(unix_now_ms(clock), 0u);
}

TEST(TextChecks, TrimsWhiteSpaceAndCountsCodePoints) {
  struct Case {
    std::string value;
    TextField field;
    std::string expected;  // the trimmed text, or the error message
    bool ok;
  };
  const std::string nbsp = "\u00A0", ideographic = "\u3000";
  const auto repeat = [](const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
  };
  const std::vector<Case> cases{
      {" \t\n" + nbsp + ideographic, kProjectName, "Project name is empty.", false},
      {"", kProjectNotes, "", true},
      {nbsp + " notes " + ideographic, kProjectNotes, "notes", true},
      {repeat("a", 80), kProjectName, repeat("a", 80), true},
      {repeat("a", 81), kProjectName, "Project name is longer than 80 characters.", false},
      {"  " + repeat("a", 80) + "  ", kProjectName, repeat("a", 80), true},
      {repeat("\u00E9", 80), kProjectName, repeat("\u00E9", 80), true},          // two bytes each
      {repeat("\u20AC", 80), kProjectName, repeat("\u20AC", 80), true},          // three bytes each
      {repeat("\U0001F3B5", 80), kProjectName, repeat("\U0001F3B5", 80), true},  // four bytes each
      {repeat("\U0001F3B5", 81), kProjectName, "Project name is longer than 80 characters.", false},
      {repeat("t", 41), kReferenceTag, "Reference tag is longer than 40 characters.", false},
      {"   ", kReferenceTag, "", true},
  };
  for (const Case& c : cases) {
    const auto checked = check_text_field(c.value, c.field);
    ASSERT_EQ(checked.has_value(), c.ok) << c.value;
    EXPECT_EQ(c.ok ? *checked : store::storage_error_message(checked.error()), c.expected) << c.value;
  }
}

TEST(TextChecks, PathArgumentIsTrimmedOrEmpty) {
  EXPECT_EQ(*check_path_argument("  /music/a.wav \u00A0"), "/music/a.wav");
  EXPECT_EQ(store::storage_error_message(check_path_argument(" \u2028 ").error()), "Path is empty.");
  EXPECT_EQ(*check_path_argument("/does/not/exist"), "/does/not/exist");
}

TEST(ListRules, InsertAppendRemoveAndFind) {
  std::vector<int> front{1, 2, 3};
  insert_front_capped(front, 0, 3);
  EXPECT_EQ(front, (std::vector<int>{0, 1, 2}));

  std::vector<int> back{1, 2, 3};
  append_keep_last(back, 4, 3);
  EXPECT_EQ(back, (std::vector<int>{2, 3, 4}));
  append_keep_last(back, 5, 5);
  EXPECT_EQ(back, (std::vector<int>{2, 3, 4, 5}));

  std::vector<Element> list{{"a"}, {"b"}, {"a"}, {"A"}};
  EXPECT_TRUE(remove_all_by_id(list, "a"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, "b");
  EXPECT_EQ(list[1].id, "A");
  EXPECT_FALSE(remove_all_by_id(list, "b "));
}

TEST(ListRules, ProjectLookupAndStableOrder) {
  std::vector<codec::TrackProject> projects(4);
  projects[0].id = "project-1-0";
  projects[0].updatedAtMs = 10;
  projects[1].id = "project-1-1";
  projects[1].updatedAtMs = 30;
  projects[2].id = "project-1-2";
  projects[2].updatedAtMs = 10;
  projects[3].id = "project-1-3";
  projects[3].updatedAtMs = 30;

  auto found = find_project_by_id(projects, "project-1-2");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, &projects[2]);
  const auto missing = find_project_by_id(projects, "project-1-2 ");
  ASSERT_FALSE(missing);
  EXPECT_EQ(store::storage_error_message(missing.error()), "Track project was not found: project-1-2 ");
  EXPECT_FALSE(find_project_by_id(projects, "PROJECT-1-2"));

  sort_projects_by_updated_at(projects);
  std::vector<std::string> order;
  for (const auto& project : projects) order.push_back(project.id);
  EXPECT_EQ(order, (std::vector<std::string>{"project-1-1", "project-1-3", "project-1-0", "project-1-2"}));
}

TEST(FileChecks, FolderIsNoFileAndLinksCountByTarget) {
  testing::TempFolder dir;
  testing::write_bytes(dir / "a.wav", "RIFF");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  ASSERT_EQ(::symlink((dir / "a.wav").c_str(), (dir / "link.wav").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "gone.wav").c_str(), (dir / "dangling.wav").c_str()), 0);
  ASSERT_EQ(::symlink(dir.path().c_str(), (dir / "folder-link").c_str()), 0);
  auto& fs = platform::system_file_system();

  struct Case {
    std::string path;
    bool existing;
    bool regular;
  };
  const std::vector<Case> cases{
      {dir / "a.wav", true, true},
      {dir / "link.wav", true, true},
      {dir / "pipe", true, false},  // exists for the metadata check, but holds no bytes to read
      {dir.path(), false, false},
      {dir / "folder-link", false, false},
      {dir / "dangling.wav", false, false},
      {dir / "missing.wav", false, false},
      {dir / "a.wav" + std::string(1, '\0'), false, false},
      {dir / "a.wav/inside", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_existing_file(fs, c.path), c.existing) << c.path;
    EXPECT_EQ(is_regular_file(fs, c.path), c.regular) << c.path;
  }
}

TEST(StorageFrame, FolderErrorIsTheWholeAnswerAndNothingIsRead) {
  StorageFixture fx;
  StorageContext context{fx.io(), [] {
                           return std::expected<std::string, std::string>(
                               std::unexpected("Could not resolve app data directory: unknown path"));
                         }};
  const auto settings = load_settings(context);
  ASSERT_FALSE(settings);
  EXPECT_EQ(settings.error(), "Could not resolve app data directory: unknown path");
  EXPECT_TRUE(fx.fs.log().empty());
}

// The calls of the log that begin with `prefix`.
int count_of(const std::vector<std::string>& log, const std::string& prefix) {
  return static_cast<int>(
      std::count_if(log.begin(), log.end(), [&](const auto& l) { return l.starts_with(prefix); }));
}

// A command that changes the store reads the store file once (its save goes by what its load read) and
// flushes twice: the new text, then the folder once for the main file's and the backup's renames.
TEST(StorageFrame, AnEditReadsTheStoreFileOnceAndFlushesTwice) {
  StorageFixture fx;
  ASSERT_TRUE(create_track_project(fx.context(), "First"));
  ASSERT_TRUE(create_track_project(fx.context(), "Second"));
  const std::size_t before = fx.fs.log().size();
  ASSERT_TRUE(create_track_project(fx.context(), "Mix"));
  const std::vector<std::string> log(fx.fs.log().begin() + static_cast<std::ptrdiff_t>(before),
                                     fx.fs.log().end());
  EXPECT_EQ(count_of(log, "read "), 1);
  EXPECT_EQ(count_of(log, "read " + fx.store_file()), 1);
  EXPECT_EQ(count_of(log, "flush "), 1);
  EXPECT_EQ(count_of(log, "sync_dir "), 1);
  const auto projects = load_track_projects(fx.context());
  ASSERT_TRUE(projects);
  EXPECT_EQ(projects->size(), 3u);
}

// A folder that cannot be flushed after the store file's rename leaves the change in place, and the
// command says it was saved: a retry after a failure would otherwise make the change twice.
TEST(StorageFrame, AFolderFlushThatFailsAfterTheRenameAnswersTheChangeAsSaved) {
  StorageFixture fx;
  ASSERT_TRUE(create_track_project(fx.context(), "First"));
  fx.fs.fail(testing::FsStep::sync_dir, EIO);
  const auto created = create_track_project(fx.context(), "Mix");
  ASSERT_TRUE(fx.fs.all_faults_hit());
  ASSERT_TRUE(created) << created.error();
  const auto stored = load_track_projects(fx.context());
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, *created);
  ASSERT_EQ(stored->size(), 2u);
  EXPECT_EQ(std::count_if(stored->begin(), stored->end(), [](const auto& p) { return p.name == "Mix"; }), 1);
}

// The first command that saves makes the data folder and flushes the folder that holds it before anything
// is written into it, so that the folder, and every save acknowledged in it, survives a power cut.
TEST(StorageFrame, TheFirstSaveFlushesTheParentOfTheFolderItMakes) {
  StorageFixture fx;
  ASSERT_TRUE(create_track_project(fx.context(), "Mix"));
  const auto& log = fx.fs.log();
  const auto made = std::find(log.begin(), log.end(), "create_dir " + fx.folder());
  const auto flushed = std::find(log.begin(), log.end(), "sync_dir " + fx.root.path());
  const auto first_write =
      std::find_if(log.begin(), log.end(), [](const std::string& line) { return line.starts_with("open "); });
  ASSERT_NE(made, log.end());
  ASSERT_NE(flushed, log.end());
  EXPECT_LT(made, flushed);
  EXPECT_LT(flushed, first_write);

  // A folder that is there already is not flushed again.
  const std::size_t before = log.size();
  ASSERT_TRUE(create_track_project(fx.context(), "Master"));
  EXPECT_EQ(
      std::find(log.begin() + static_cast<std::ptrdiff_t>(before), log.end(), "sync_dir " + fx.root.path()),
      log.end());
}

}  // namespace
}  // namespace sonvira::library
