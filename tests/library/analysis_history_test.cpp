#include "library/analysis_history.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "codec/records/record_codecs.h"
#include "history_fixtures.h"
#include "library/history_import.h"
#include "library_fixture.h"

namespace sonvira::library {
namespace {

using testing::exported_entry;
using testing::new_entry;
using testing::StorageFixture;

std::vector<std::string> ids_of(const AnalysisHistory& history) {
  std::vector<std::string> out;
  for (const auto& entry : history) out.push_back(entry.id);
  return out;
}

// A store whose history holds `n` entries with ids "old-0" (first) to "old-{n-1}".
void write_history_store(StorageFixture& fx, int n) {
  codec::AppStorageData data = codec::default_app_storage_data();
  for (int i = 0; i < n; ++i) {
    codec::AnalysisHistoryEntry entry = exported_entry();
    entry.id = "old-" + std::to_string(i);
    data.analysisHistory.push_back(entry);
  }
  fx.write_store(*codec::write_store_json(data));
}

TEST(AnalysisHistory, AddStoresTheEntryFirstWithItsIdAndTime) {
  StorageFixture fx(5000);
  auto sent = new_entry("  /music/mix.wav  ");
  sent.fileInfo.path = "  /music/mix.wav  ";
  sent.score = 42;  // only the import checks these
  sent.format = "ogg";
  auto history = add_analysis_history_entry(fx.context(), sent);
  ASSERT_TRUE(history) << history.error();
  ASSERT_EQ(history->size(), 1u);
  const auto& stored = (*history)[0];
  EXPECT_EQ(stored.id, "analysis-5000-0");
  EXPECT_EQ(stored.createdAtMs, 5000u);
  EXPECT_EQ(stored.path, "/music/mix.wav");
  ASSERT_TRUE(stored.fileInfo);
  EXPECT_EQ(stored.fileInfo->path, "  /music/mix.wav  ");
  EXPECT_EQ(stored.score, 42);
  EXPECT_EQ(stored.format, "ogg");
  EXPECT_EQ(stored.analysis, sent.analysis);
  EXPECT_EQ(stored.exportCheck, sent.exportCheck);
  EXPECT_EQ(stored.appVersion, "1.4.0");

  history = add_analysis_history_entry(fx.context(), new_entry("/music/b.wav"));
  EXPECT_EQ(ids_of(*history), (std::vector<std::string>{"analysis-5000-1", "analysis-5000-0"}));
  EXPECT_EQ(*load_analysis_history(fx.context()), *history);
}

TEST(AnalysisHistory, AnIdOfTheSameMillisecondIsNeverGivenTwice) {
  // After a delete the list is shorter, and the next add in the same millisecond would meet the id of a
  // kept entry; the counter rises past it, so one delete cannot remove two entries.
  StorageFixture fx(5000);
  ASSERT_TRUE(add_analysis_history_entry(fx.context(), new_entry()));
  ASSERT_TRUE(add_analysis_history_entry(fx.context(), new_entry()));
  ASSERT_TRUE(delete_analysis_history_entry(fx.context(), "analysis-5000-0"));
  const auto history = add_analysis_history_entry(fx.context(), new_entry());
  EXPECT_EQ(ids_of(*history), (std::vector<std::string>{"analysis-5000-2", "analysis-5000-1"}));
}

TEST(AnalysisHistory, TheHundredAndFirstInsertionDropsTheOldest) {
  StorageFixture fx(5000);
  write_history_store(fx, 100);
  auto history = add_analysis_history_entry(fx.context(), new_entry());
  ASSERT_EQ(history->size(), 100u);
  EXPECT_EQ(history->front().id, "analysis-5000-100");
  EXPECT_EQ((*history)[1].id, "old-0");
  EXPECT_EQ(history->back().id, "old-98");
  history = add_analysis_history_entry(fx.context(), new_entry());
  // The list is at 100 again, but 100 is taken by the entry before.
  EXPECT_EQ(history->front().id, "analysis-5000-101");
  EXPECT_EQ((*history)[1].id, "analysis-5000-100");
}

TEST(AnalysisHistory, AStoredHistoryOfHundredFiftyIsCutOnlyByTheNextInsertion) {
  StorageFixture fx(5000);
  write_history_store(fx, 150);
  EXPECT_EQ(load_analysis_history(fx.context())->size(), 150u);
  EXPECT_EQ(delete_analysis_history_entry(fx.context(), "old-149")->size(), 149u);
  const auto history = import_analysis_history_entry(fx.context(), exported_entry());
  ASSERT_TRUE(history) << history.error();
  ASSERT_EQ(history->size(), 100u);
  EXPECT_EQ(history->front().id, "analysis-import-5000-149");
  EXPECT_EQ(history->back().id, "old-98");
}

TEST(AnalysisHistory, DeleteMatchesExactlyAndRemovesEveryCopy) {
  StorageFixture fx;
  codec::AppStorageData data = codec::default_app_storage_data();
  for (const char* id : {"a", "b", "a", "c"}) {
    auto entry = exported_entry();
    entry.id = id;
    data.analysisHistory.push_back(entry);
  }
  fx.write_store(*codec::write_store_json(data));
  const auto before = fx.files();
  for (const char* id : {"A", "a ", " a", "d"}) {
    const auto refused = delete_analysis_history_entry(fx.context(), id);
    ASSERT_FALSE(refused) << id;
    EXPECT_EQ(refused.error(), std::string("Analysis history entry was not found: ") + id);
    EXPECT_EQ(fx.files(), before) << id;
  }
  const auto history = delete_analysis_history_entry(fx.context(), "a");
  ASSERT_TRUE(history);
  EXPECT_EQ(ids_of(*history), (std::vector<std::string>{"b", "c"}));
}

TEST(AnalysisHistory, DeletingAndClearingLeaveProjectsAlone) {
  StorageFixture fx;
  codec::AppStorageData data = codec::default_app_storage_data();
  data.analysisHistory.push_back(exported_entry());
  codec::TrackProject project;
  project.id = "project-1-0";
  project.name = "Song";
  codec::TrackProjectVersion version;
  version.id = "version-1-0";
  version.label = "v1";
  version.historyEntry = exported_entry();
  project.versions.push_back(version);
  project.releaseReadiness.finalAnalysisId = exported_entry().id;
  data.trackProjects.push_back(project);
  fx.write_store(*codec::write_store_json(data));

  ASSERT_TRUE(delete_analysis_history_entry(fx.context(), exported_entry().id));
  ASSERT_TRUE(clear_analysis_history(fx.context()));
  const auto after = codec::read_store_text(testing::read_bytes(fx.store_file()));
  ASSERT_TRUE(after);
  EXPECT_EQ(after->trackProjects, data.trackProjects);
  EXPECT_TRUE(after->analysisHistory.empty());
}

TEST(AnalysisHistory, ClearingAnEmptyHistoryStillSaves) {
  StorageFixture fx;
  const auto history = clear_analysis_history(fx.context());
  ASSERT_TRUE(history);
  EXPECT_TRUE(history->empty());
  EXPECT_TRUE(std::filesystem::exists(fx.store_file()));
}

TEST(AnalysisHistory, BlankPathIsRefusedBeforeTheStoreIsRead) {
  StorageFixture fx;
  const auto history = add_analysis_history_entry(fx.context(), new_entry(" \u00A0\t"));
  ASSERT_FALSE(history);
  EXPECT_EQ(history.error(), "Path is empty.");
  EXPECT_TRUE(fx.fs.log().empty());
}

TEST(HistoryImport, StoresTheEntryFirstUnderANewIdWithItsPathTrimmed) {
  StorageFixture fx(9000);
  ASSERT_TRUE(add_analysis_history_entry(fx.context(), new_entry()));
  auto sent = exported_entry("  /gone/mix.wav ");
  sent.fileName = " mix.wav ";
  auto history = import_analysis_history_entry(fx.context(), sent);
  ASSERT_TRUE(history) << history.error();
  ASSERT_EQ(history->size(), 2u);
  const auto& stored = history->front();
  EXPECT_EQ(stored.id, "analysis-import-9000-1");
  EXPECT_EQ(stored.path, "/gone/mix.wav");
  EXPECT_EQ(stored.fileInfo->path, "/gone/mix.wav");
  EXPECT_EQ(stored.fileName, " mix.wav ");
  EXPECT_EQ(stored.createdAtMs, 1700000000000u);  // the analysis's time, not the import's
  auto expected = sent;
  expected.id = stored.id;
  expected.path = stored.path;
  expected.fileInfo->path = stored.path;
  EXPECT_EQ(stored, expected);

  // The same report again is a second entry.
  history = import_analysis_history_entry(fx.context(), sent);
  EXPECT_EQ(ids_of(*history), (std::vector<std::string>{"analysis-import-9000-2", "analysis-import-9000-1",
                                                        "analysis-9000-0"}));

  auto without_info = exported_entry();
  without_info.fileInfo.reset();
  history = import_analysis_history_entry(fx.context(), without_info);
  EXPECT_FALSE(history->front().fileInfo);
}

TEST(HistoryImport, AnInvalidEntryTouchesNoFile) {
  StorageFixture fx;
  StorageContext context = fx.context();
  bool resolved = false;
  context.app_data_dir = [&]() -> std::expected<std::string, std::string> {
    resolved = true;
    return fx.folder();
  };
  auto entry = exported_entry();
  entry.score = 10.0001;
  const auto history = import_analysis_history_entry(context, entry);
  ASSERT_FALSE(history);
  EXPECT_EQ(history.error(), "Imported analysis history entry is invalid.");
  EXPECT_FALSE(resolved);
  EXPECT_TRUE(fx.fs.log().empty());
}

// A clock that moves on by one millisecond every time it is read.
class TickingClock final : public platform::Clock {
 public:
  std::chrono::system_clock::time_point now() override { return platform::from_unix_ms(++ms_); }

 private:
  std::uint64_t ms_ = 1000;
};

TEST(AnalysisHistory, OneNowStampsTheIdAndTheTime) {
  StorageFixture fx;
  TickingClock clock;
  const StorageContext context = fixed_folder_context(store::StoreIo{fx.fs, clock}, fx.folder());
  for (int i = 0; i < 3; ++i) {
    const auto history = i == 1 ? import_analysis_history_entry(context, exported_entry())
                                : add_analysis_history_entry(context, new_entry());
    ASSERT_TRUE(history) << history.error();
    const auto& entry = history->front();
    const std::string prefix = i == 1 ? "analysis-import-" : "analysis-";
    const std::uint64_t stamp = std::stoull(entry.id.substr(prefix.size()));
    EXPECT_EQ(entry.id, prefix + std::to_string(stamp) + "-" + std::to_string(i));
    if (i != 1) {
      EXPECT_EQ(entry.createdAtMs, stamp);
    }
  }
}

}  // namespace
}  // namespace sonvira::library
