#pragma once

// The root of the store file: everything the program keeps about its user.

#include <cstdint>
#include <vector>

#include "codec/records/ear_training.h"
#include "codec/records/history.h"
#include "codec/records/reference.h"
#include "codec/records/settings.h"
#include "codec/records/track_project.h"

namespace sonvira::codec {

// The layout version the program writes.
inline constexpr std::uint32_t kCurrentSchemaVersion = 10;

// Default-constructed, the root is the empty store of a fresh installation: current schema version, default
// settings, nothing open and every list empty.
struct AppStorageData {
  std::uint32_t schemaVersion = kCurrentSchemaVersion;
  AppSettings settings;
  std::vector<RecentFile> recentFiles;
  CurrentSession currentSession;
  std::vector<AnalysisHistoryEntry> analysisHistory;
  std::vector<TrackProject> trackProjects;
  std::vector<ReferenceEntry> references;
  EarTrainingProgress earTrainingProgress;

  bool operator==(const AppStorageData&) const = default;
};

}  // namespace sonvira::codec
