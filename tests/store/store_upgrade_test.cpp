#include "store/store_upgrade.h"

#include <gtest/gtest.h>

namespace sonvira::store {
namespace {

using codec::AnalysisHistoryEntry;
using codec::AppStorageData;
using codec::TrackProject;

AnalysisHistoryEntry mp3_entry(std::string id = "analysis-1-0") {
  AnalysisHistoryEntry entry;
  entry.id = std::move(id);
  entry.path = "/music/mix.mp3";
  entry.fileName = "mix.mp3";
  entry.format = "mp3";
  entry.analysis.sampleRate = 44100;
  entry.analysis.channels = 2;
  entry.analysis.durationSeconds = 10.0;
  entry.analysis.sampleFrames = 441000;
  return entry;
}

codec::TrackProjectVersion version_of(AnalysisHistoryEntry entry) {
  codec::TrackProjectVersion version;
  version.id = "version-" + entry.id;
  version.historyEntry = std::move(entry);
  return version;
}

codec::MusicalAnalysisResult musical(bool energy, bool transient) {
  codec::MusicalAnalysisResult m;
  if (energy) m.energyProfile = codec::EnergyProfile{};
  if (transient) m.transientProfile = codec::TransientProfile{};
  return m;
}

TEST(StoreUpgrade, FillsFileInfoFromTheEntry) {
  AppStorageData store;
  store.analysisHistory.push_back(mp3_entry());
  upgrade_store(store);
  const codec::HistoryAudioFileInfo& info = *store.analysisHistory[0].fileInfo;
  EXPECT_EQ(info.path, "/music/mix.mp3");
  EXPECT_EQ(info.fileName, "mix.mp3");
  EXPECT_EQ(info.extension, "mp3");
  EXPECT_EQ(info.format, "mp3");
  EXPECT_EQ(info.formatLabel, "MP3");
  EXPECT_EQ(info.codec, "MP3");
  EXPECT_EQ(info.fileSizeBytes, 0u);
  EXPECT_EQ(info.durationSeconds, 10.0);
  EXPECT_EQ(info.sampleRate, 44100u);
  EXPECT_EQ(info.channels, 2u);
  EXPECT_EQ(info.bitDepth, std::nullopt);
  EXPECT_EQ(info.sampleFrames, 441000u);

  // A file info that is present stays whatever it holds; so do versions' entries.
  AppStorageData kept;
  AnalysisHistoryEntry with_info = mp3_entry();
  with_info.fileInfo = codec::HistoryAudioFileInfo{};
  with_info.fileInfo->formatLabel = "odd";
  kept.analysisHistory.push_back(with_info);
  TrackProject project;
  project.versions.push_back(version_of(mp3_entry("analysis-2-0")));
  project.versions[0].historyEntry.format =
      "stra\xC3\x9F"
      "e";
  kept.trackProjects.push_back(project);
  upgrade_store(kept);
  EXPECT_EQ(kept.analysisHistory[0].fileInfo->formatLabel, "odd");
  EXPECT_EQ(kept.trackProjects[0].versions[0].historyEntry.fileInfo->formatLabel, "STRASSE");
}

TEST(StoreUpgrade, BlankVersionsGetTheirDefaults) {
  struct Case {
    std::string app, scoring, app_after, scoring_after;
  };
  const Case cases[] = {
      {"", "", "unknown", "legacy-1"},
      {" \t\xE3\x80\x80", "\n", "unknown", "legacy-1"},
      {" 1.2.0 ", "rules-3", " 1.2.0 ", "rules-3"},
  };
  for (const Case& c : cases) {
    AppStorageData store;
    store.analysisHistory.push_back(mp3_entry());
    store.analysisHistory[0].appVersion = c.app;
    store.analysisHistory[0].scoringVersion = c.scoring;
    upgrade_store(store);
    EXPECT_EQ(store.analysisHistory[0].appVersion, c.app_after);
    EXPECT_EQ(store.analysisHistory[0].scoringVersion, c.scoring_after);
  }
}

TEST(StoreUpgrade, NotesTimeComesFromTheUpdateTimeWhenZero) {
  AppStorageData store;
  store.trackProjects.resize(2);
  store.trackProjects[0].updatedAtMs = 500;
  store.trackProjects[1].updatedAtMs = 500;
  store.trackProjects[1].notesUpdatedAtMs = 7;
  upgrade_store(store);
  EXPECT_EQ(store.trackProjects[0].notesUpdatedAtMs, 500u);
  EXPECT_EQ(store.trackProjects[1].notesUpdatedAtMs, 7u);
}

TEST(StoreUpgrade, RebuildsTheManualChecklist) {
  AppStorageData store;
  store.trackProjects.resize(2);
  store.trackProjects[0].releaseReadiness.manualItems = {
      {"isrc-received", true, true}, {"made-up", true, true}, {"isrc-received", false, false}};
  store.trackProjects[1].releaseReadiness.manualItems.clear();
  upgrade_store(store);
  const auto& items = store.trackProjects[0].releaseReadiness.manualItems;
  ASSERT_EQ(items.size(), 16u);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& row = codec::kDefaultReleaseManualItems[i];
    EXPECT_EQ(items[i].id, row.id);
    if (row.id == "isrc-received") {
      EXPECT_TRUE(items[i].enabled);
      EXPECT_TRUE(items[i].completed);
    } else {
      EXPECT_EQ(items[i].enabled, row.enabled) << row.id;
      EXPECT_FALSE(items[i].completed) << row.id;
    }
  }
  EXPECT_EQ(store.trackProjects[1].releaseReadiness.manualItems, codec::default_release_manual_items());
}

TEST(StoreUpgrade, DropsBlankCustomItemsThenKeepsFifty) {
  AppStorageData store;
  store.trackProjects.resize(1);
  auto& custom = store.trackProjects[0].releaseReadiness.customItems;
  for (int i = 0; i < 60; ++i) {
    const bool blank = i == 0 || i == 10 || i == 59;
    custom.push_back({"custom-" + std::to_string(i), blank ? " \xC2\xA0" : "item " + std::to_string(i), true,
                      false, static_cast<std::uint64_t>(i)});
  }
  upgrade_store(store);
  ASSERT_EQ(custom.size(), 50u);
  EXPECT_EQ(custom.front().id, "custom-1");
  EXPECT_EQ(custom[9].id, "custom-11");
  EXPECT_EQ(custom.back().id, "custom-51");
}

TEST(StoreUpgrade, FinalAnalysisMusicalInsightAndReferenceMustPointSomewhere) {
  struct Case {
    const char* what;
    std::optional<std::string> final_id;
    std::optional<codec::MusicalAnalysisResult> musical;
    std::string insight_source;
    bool final_kept;
    bool insight_kept;
  };
  const Case cases[] = {
      {"transient profile only", "analysis-1-0", musical(false, true), "analysis-1-0", true, true},
      {"energy profile only", "analysis-1-0", musical(true, false), "analysis-1-0", true, true},
      {"neither profile", "analysis-1-0", musical(false, false), "analysis-1-0", true, false},
      {"no musical analysis", "analysis-1-0", std::nullopt, "analysis-1-0", true, false},
      {"no final analysis", std::nullopt, musical(true, true), "analysis-1-0", false, false},
      {"insight names another version", "analysis-1-0", musical(true, true), "analysis-2-0", true, false},
      {"final analysis only in the history", "analysis-9-0", musical(true, true), "analysis-9-0", false,
       false},
  };
  for (const Case& c : cases) {
    AppStorageData store;
    store.analysisHistory.push_back(mp3_entry("analysis-9-0"));
    TrackProject project;
    AnalysisHistoryEntry first = mp3_entry("analysis-1-0");
    first.analysis.musicalAnalysis = c.musical;
    project.versions = {version_of(first), version_of(mp3_entry("analysis-2-0"))};
    project.versions[1].historyEntry.analysis.musicalAnalysis = musical(true, true);
    project.releaseReadiness.finalAnalysisId = c.final_id;
    project.productionPlan = codec::ProductionPlanSnapshot{};
    project.productionPlan->musicalInsight = codec::MusicalInsightSelection{c.insight_source, {}};
    project.productionPlan->steps.resize(3);
    store.trackProjects.push_back(project);
    upgrade_store(store);
    const TrackProject& after = store.trackProjects[0];
    EXPECT_EQ(after.releaseReadiness.finalAnalysisId.has_value(), c.final_kept) << c.what;
    EXPECT_EQ(after.productionPlan->musicalInsight.has_value(), c.insight_kept) << c.what;
    EXPECT_EQ(after.productionPlan->steps.size(), 3u) << c.what;
  }

  AppStorageData store;
  store.references.resize(1);
  store.references[0].id = "reference-1-0";
  store.trackProjects.resize(3);
  store.trackProjects[0].referenceId = "reference-1-0";
  store.trackProjects[1].referenceId = "reference-2-0";
  store.trackProjects[1].referencePath = "/refs/gone.wav";
  store.trackProjects[2].releaseReadiness.finalAnalysisId = "analysis-1-0";
  upgrade_store(store);
  EXPECT_EQ(store.trackProjects[0].referenceId, "reference-1-0");
  EXPECT_EQ(store.trackProjects[1].referenceId, std::nullopt);
  EXPECT_EQ(store.trackProjects[1].referencePath, "/refs/gone.wav");
  EXPECT_EQ(store.trackProjects[2].releaseReadiness.finalAnalysisId, std::nullopt);
}

TEST(StoreUpgrade, AStoreInOrderStaysAsItIs) {
  AppStorageData store;
  store.analysisHistory.push_back(mp3_entry());
  store.trackProjects.resize(1);
  store.trackProjects[0].updatedAtMs = 9;
  store.trackProjects[0].releaseReadiness.customItems = {{"custom-1-0", "Mastered", false, false, 1}};
  upgrade_store(store);
  const AppStorageData once = store;
  upgrade_store(store);
  EXPECT_EQ(store, once);
}

}  // namespace
}  // namespace sonvira::store
