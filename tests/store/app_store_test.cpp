// The store file of the real root record, file by file and byte by byte.

#include "store/app_store.h"

#include <gtest/gtest.h>

#include "platform/fault_injecting_file_system.h"
#include "platform/temp_folder.h"
#include "store/app_data_dir.h"
#include "store/store_upgrade.h"
#include "store_fixtures.h"

namespace sonvira::store {
namespace {

using codec::AppStorageData;
using platform::testing::FaultInjectingFileSystem;
using platform::testing::snapshot;
using platform::testing::TempFolder;
using platform::testing::write_bytes;
using Files = std::map<std::string, std::string>;

constexpr const char* kDefaultStoreText = R"({
  "schemaVersion": 10,
  "settings": {
    "language": "ru",
    "activeSection": "analyzer",
    "interfaceDensity": "comfortable",
    "reduceMotion": false,
    "showTechnicalDetailsByDefault": false,
    "onboardingVersion": 0,
    "referencePlayer": {
      "trackAVolume": 1.0,
      "referenceBVolume": 1.0,
      "loudnessMatchEnabled": false
    }
  },
  "recentFiles": [],
  "currentSession": {
    "activePath": null
  },
  "analysisHistory": [],
  "trackProjects": [],
  "references": [],
  "earTrainingProgress": {
    "progressVersion": 1,
    "sessions": []
  }
})";

struct StoreFolder {
  TempFolder root;
  std::string folder = root / "data";
  FaultInjectingFileSystem fs;
  platform::FixedClock clock{platform::from_unix_ms(1'765'800'000'000u)};
  StoreIo io{fs, clock};

  void put(const std::string& name, const std::string& bytes) { write_bytes(folder + "/" + name, bytes); }
  Files files() const { return snapshot(root.path()); }
  std::string error_of_load() {
    const auto loaded = load_store(io, folder);
    return loaded ? "loaded" : storage_error_message(loaded.error());
  }
};

std::string text_of(const AppStorageData& store) {
  return *write_store_json(store);
}

// A history entry as an older program stored it: no file facts, blank versions.
codec::AnalysisHistoryEntry legacy_entry() {
  codec::AnalysisHistoryEntry entry;
  entry.id = "analysis-1700000000000-0";
  entry.path = "/music/old.mp3";
  entry.fileName = "old.mp3";
  entry.format = "mp3";
  entry.targetId = "streaming";
  entry.status = "ok";
  entry.analysis.sampleRate = 44100;
  entry.analysis.channels = 2;
  entry.analysis.durationSeconds = 10.0;
  entry.analysis.sampleFrames = 441000;
  entry.appVersion = " ";
  entry.scoringVersion = "";
  return entry;
}

TEST(AppStore, EmptyFolderGivesTheDefaultStoreAndTheFirstSaveWritesItsText) {
  StoreFolder s;
  const auto loaded = load_store(s.io, s.folder);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, codec::default_app_storage_data());
  EXPECT_EQ(s.files(), Files{});
  ASSERT_TRUE(save_store(s.io, s.folder, *loaded));
  EXPECT_EQ(s.files(), (Files{{"data/", ""}, {"data/sonvira.storage.json", kDefaultStoreText}}));
  ASSERT_TRUE(save_store(s.io, s.folder, *loaded));
  EXPECT_EQ(s.files(), (Files{{"data/", ""},
                              {"data/sonvira.storage.backup.json", kDefaultStoreText},
                              {"data/sonvira.storage.json", kDefaultStoreText}}));
}

TEST(AppStore, RecoveryRewritesTheMainFileAsTheWriterPrintsIt) {
  StoreFolder s;
  const std::string minimal = R"({"settings":{},"recentFiles":[],"currentSession":{},"unknown":{"a":[1]},)"
                              R"("schemaVersion":10})";
  s.put("sonvira.storage.json", "{");
  s.put("sonvira.storage.backup.json", minimal);
  const auto loaded = load_store(s.io, s.folder);
  ASSERT_TRUE(loaded) << storage_error_message(loaded.error());
  EXPECT_EQ(*loaded, codec::default_app_storage_data());
  EXPECT_EQ(s.files(), (Files{{"data/", ""},
                              {"data/sonvira.storage.backup.json", minimal},
                              {"data/sonvira.storage.corrupt.json", "{"},
                              {"data/sonvira.storage.json", kDefaultStoreText}}));
}

TEST(AppStore, ReaderErrorsKeepTheirPosition) {
  StoreFolder s;
  s.put("sonvira.storage.json", "{");
  EXPECT_EQ(s.error_of_load(), "Storage JSON error: EOF while parsing an object at line 1 column 1");
  s.put("sonvira.storage.json", "{}");
  EXPECT_EQ(s.error_of_load().rfind("Storage JSON error: missing field `settings`", 0), 0u)
      << s.error_of_load();
}

TEST(AppStore, OlderStoreIsUpgradedSavedOnceAndKeptAsBackup) {
  for (const bool name_the_version : {true, false}) {
    StoreFolder s;
    AppStorageData old = codec::default_app_storage_data();
    old.schemaVersion = 9;
    old.analysisHistory.push_back(legacy_entry());
    codec::TrackProject project;
    project.id = "project-1-0";
    project.name = "Old";
    project.updatedAtMs = 1234;
    project.releaseReadiness.manualItems = {{"isrc-received", true, true}, {"gone", true, true}};
    project.releaseReadiness.finalAnalysisId = "analysis-missing";
    project.referenceId = "reference-missing";
    old.trackProjects.push_back(project);
    std::string old_text = text_of(old);
    if (!name_the_version) {
      const std::string line = "  \"schemaVersion\": 9,\n";
      old_text.erase(old_text.find(line), line.size());
    }
    s.put("sonvira.storage.json", old_text);

    const auto loaded = load_store(s.io, s.folder);
    ASSERT_TRUE(loaded) << storage_error_message(loaded.error());
    AppStorageData expected = old;
    upgrade_store(expected);
    expected.schemaVersion = 10;
    EXPECT_EQ(*loaded, expected);
    const auto& info = *loaded->analysisHistory[0].fileInfo;
    EXPECT_EQ(info.formatLabel, "MP3");
    EXPECT_EQ(info.sampleRate, 44100u);
    EXPECT_EQ(loaded->analysisHistory[0].appVersion, "unknown");
    EXPECT_EQ(loaded->trackProjects[0].notesUpdatedAtMs, 1234u);
    EXPECT_EQ(loaded->trackProjects[0].releaseReadiness.manualItems.size(), 16u);
    EXPECT_EQ(loaded->trackProjects[0].releaseReadiness.finalAnalysisId, std::nullopt);
    EXPECT_EQ(loaded->trackProjects[0].referenceId, std::nullopt);

    const Files after{{"data/", ""},
                      {"data/sonvira.storage.backup.json", old_text},
                      {"data/sonvira.storage.json", text_of(expected)}};
    EXPECT_EQ(s.files(), after);
    EXPECT_EQ(*load_store(s.io, s.folder), expected);
    EXPECT_EQ(s.files(), after);
  }
}

TEST(AppStore, CurrentStoreIsNeverUpgraded) {
  StoreFolder s;
  AppStorageData store = codec::default_app_storage_data();
  store.analysisHistory.push_back(legacy_entry());
  s.put("sonvira.storage.json", text_of(store));
  const Files before = s.files();
  const auto loaded = load_store(s.io, s.folder);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->analysisHistory[0].fileInfo, std::nullopt);
  EXPECT_EQ(loaded->analysisHistory[0].appVersion, " ");
  EXPECT_EQ(s.files(), before);
}

TEST(AppStore, InvalidCurrentStoreFailsWithoutRecovery) {
  StoreFolder s;
  AppStorageData store = codec::default_app_storage_data();
  store.trackProjects.push_back(testing::full_project(0, 1));
  store.trackProjects[0].creativeBrief->answers.moods = {"dark", "warm", "calm", "tense"};
  s.put("sonvira.storage.json", text_of(store));
  s.put("sonvira.storage.backup.json", kDefaultStoreText);
  const Files before = s.files();
  EXPECT_EQ(s.error_of_load(), "Creative brief is invalid: moods must contain 1-3 values");
  EXPECT_EQ(s.files(), before);
}

TEST(AppStore, SaveOfTooManySessionsWritesNothingNotEvenTheFolder) {
  StoreFolder s;
  AppStorageData store = codec::default_app_storage_data();
  store.earTrainingProgress.sessions.assign(25, testing::valid_session(1));
  EXPECT_EQ(storage_error_message(save_store(s.io, s.folder, store).error()),
            "Ear training progress is invalid: history exceeds 24 sessions");
  EXPECT_EQ(s.files(), Files{});
}

TEST(AppStore, SaveRefusesANumberJsonCannotHold) {
  StoreFolder s;
  AppStorageData store = codec::default_app_storage_data();
  store.analysisHistory.push_back(legacy_entry());
  store.analysisHistory[0].score = std::nan("");
  const auto saved = save_store(s.io, s.folder, store);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().kind, StorageErrorKind::Json) << storage_error_message(saved.error());
  EXPECT_EQ(s.files(), Files{});
}

// A store that cannot be written, saved over a main file and backup, leaves both as they were (the
// backup is renamed into place early only when the text is sure to be written).
TEST(AppStore, SaveThatCannotBeWrittenKeepsMainFileAndBackup) {
  StoreFolder s;
  AppStorageData store = codec::default_app_storage_data();
  store.recentFiles = {{"/music/one.wav", 1}};
  ASSERT_TRUE(save_store(s.io, s.folder, store));
  store.recentFiles = {{"/music/two.wav", 2}};
  ASSERT_TRUE(save_store(s.io, s.folder, store));
  ASSERT_TRUE(load_store(s.io, s.folder));
  const Files before = s.files();
  for (const bool bad_text : {true, false}) {
    AppStorageData bad = store;
    if (bad_text) {
      bad.recentFiles = {{"/music/\xC3\x28.wav", 3}};
    } else {
      bad.analysisHistory.push_back(legacy_entry());
      bad.analysisHistory[0].score = std::nan("");
    }
    const auto saved = save_store(s.io, s.folder, bad);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, StorageErrorKind::Json) << storage_error_message(saved.error());
    EXPECT_EQ(s.files(), before) << bad_text;
  }
}

TEST(AppStore, LargeStoreRoundTrips) {
  StoreFolder s;
  const AppStorageData store = testing::store_at_limits(1);
  ASSERT_TRUE(save_store(s.io, s.folder, store));
  const auto loaded = load_store(s.io, s.folder);
  ASSERT_TRUE(loaded) << storage_error_message(loaded.error());
  EXPECT_EQ(*loaded, store);
}

TEST(AppStore, LegacyFilesMigrateAndLoad) {
  TempFolder root;
  const std::string share = root / "share";
  AppStorageData old = codec::default_app_storage_data();
  old.schemaVersion = 7;
  old.analysisHistory.push_back(legacy_entry());
  const std::string old_text = text_of(old);
  write_bytes(share + "/com.ashgrovedesk.desktop/ashgrovedesk.storage.json", old_text);
  const Environment env = [&](std::string_view name) -> std::optional<std::string> {
    if (name == "XDG_DATA_HOME") return share;
    return std::nullopt;
  };
  const StoreIo io = system_store_io();
  const auto folder = resolve_app_data_dir(io, env);
  ASSERT_TRUE(folder);
  const auto loaded = load_store(io, *folder);
  ASSERT_TRUE(loaded) << storage_error_message(loaded.error());
  EXPECT_EQ(loaded->schemaVersion, 10u);
  EXPECT_TRUE(loaded->analysisHistory[0].fileInfo);
  const Files files = snapshot(share);
  EXPECT_EQ(files.at("com.ashgrovedesk.desktop/ashgrovedesk.storage.json"), old_text);
  EXPECT_EQ(files.at("com.sonvira.desktop/sonvira.storage.backup.json"), old_text);
  EXPECT_EQ(files.at("com.sonvira.desktop/sonvira.storage.json"), text_of(*loaded));
}

}  // namespace
}  // namespace sonvira::store
