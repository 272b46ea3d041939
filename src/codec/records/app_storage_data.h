#pragma once

// The root of the store file: everything the program keeps about its user.

#include <cstdint>
#include <vector>

#include "codec/records/ear_training.h"
#include "codec/records/history.h"
#include "codec/records/reference.h"
#include "codec/records/schema_version.h"
#include "codec/records/settings.h"
#include "codec/records/track_project.h"

namespace sonvira::codec {

// The members' defaults are those of a stored root that lacks the key: a store without `schemaVersion` is a
// version-1 store. The empty store of a fresh installation is default_app_storage_data().
struct AppStorageData {
  std::uint32_t schemaVersion = 1;
  AppSettings settings;
  std::vector<RecentFile> recentFiles;
  CurrentSession currentSession;
  std::vector<AnalysisHistoryEntry> analysisHistory;
  std::vector<TrackProject> trackProjects;
  std::vector<ReferenceEntry> references;
  EarTrainingProgress earTrainingProgress;

  bool operator==(const AppStorageData&) const = default;
};

// The store of a fresh installation: the current schema version, default settings, no open file, every list
// empty and ear-training progress version 1 without sessions.
inline AppStorageData default_app_storage_data() {
  AppStorageData store;
  store.schemaVersion = kCurrentSchemaVersion;
  return store;
}

}  // namespace sonvira::codec
