#include "store/store_upgrade.h"

#include <algorithm>
#include <unordered_set>

#include "store/storage_error.h"
#include "store/unicode_text.h"
#include "store/version_lookup.h"

namespace sonvira::store {
namespace {

codec::HistoryAudioFileInfo file_info_from_entry(const codec::AnalysisHistoryEntry& entry) {
  codec::HistoryAudioFileInfo info;
  info.path = entry.path;
  info.fileName = entry.fileName;
  info.extension = entry.format;
  info.format = entry.format;
  info.formatLabel = to_upper_full(entry.format);
  info.codec = info.formatLabel;
  info.fileSizeBytes = 0;
  info.durationSeconds = entry.analysis.durationSeconds;
  info.sampleRate = entry.analysis.sampleRate;
  info.channels = entry.analysis.channels;
  info.bitDepth = std::nullopt;
  info.sampleFrames = entry.analysis.sampleFrames;
  return info;
}

// One item per row of the fixed checklist, in its order, each keeping the switches of the first stored
// item with its id; unknown and repeated ids go.
std::vector<codec::ReleaseManualItem> rebuilt_manual_items(
    const std::vector<codec::ReleaseManualItem>& stored) {
  std::vector<codec::ReleaseManualItem> items;
  items.reserve(codec::kDefaultReleaseManualItems.size());
  for (const codec::DefaultReleaseManualItem& row : codec::kDefaultReleaseManualItems) {
    const auto found = std::find_if(stored.begin(), stored.end(),
                                    [&](const codec::ReleaseManualItem& item) { return item.id == row.id; });
    if (found != stored.end()) {
      items.push_back({std::string(row.id), found->enabled, found->completed});
    } else {
      items.push_back({std::string(row.id), row.enabled, false});
    }
  }
  return items;
}

bool insight_source_has_measured_profile(const codec::TrackProject& project, const std::string& id) {
  const codec::TrackProjectVersion* version = find_version_by_history_entry_id(project.versions, id);
  return version != nullptr && has_measured_profile(version->historyEntry);
}

void upgrade_project(codec::TrackProject& project, const std::unordered_set<std::string>& reference_ids) {
  if (project.notesUpdatedAtMs == 0) project.notesUpdatedAtMs = project.updatedAtMs;
  for (codec::TrackProjectVersion& version : project.versions)
    normalize_stored_history_entry(version.historyEntry);

  codec::ReleaseReadiness& readiness = project.releaseReadiness;
  readiness.manualItems = rebuilt_manual_items(readiness.manualItems);
  drop_blank_custom_items(readiness.customItems);
  if (readiness.customItems.size() > kMaxCustomItems) readiness.customItems.resize(kMaxCustomItems);

  if (readiness.finalAnalysisId &&
      find_version_by_history_entry_id(project.versions, *readiness.finalAnalysisId) == nullptr) {
    readiness.finalAnalysisId.reset();
  }

  if (project.productionPlan && project.productionPlan->musicalInsight) {
    const std::string& source = project.productionPlan->musicalInsight->sourceHistoryEntryId;
    const bool keep = readiness.finalAnalysisId && source == *readiness.finalAnalysisId &&
                      insight_source_has_measured_profile(project, source);
    if (!keep) project.productionPlan->musicalInsight.reset();
  }

  if (project.referenceId && !reference_ids.contains(*project.referenceId)) project.referenceId.reset();
}

}  // namespace

void normalize_stored_history_entry(codec::AnalysisHistoryEntry& entry) {
  if (!entry.fileInfo) entry.fileInfo = file_info_from_entry(entry);
  if (is_blank(entry.appVersion)) entry.appVersion = "unknown";
  if (is_blank(entry.scoringVersion)) entry.scoringVersion = "legacy-1";
}

void drop_blank_custom_items(std::vector<codec::ReleaseCustomItem>& items) {
  std::erase_if(items, [](const codec::ReleaseCustomItem& item) { return is_blank(item.label); });
}

void upgrade_store(codec::AppStorageData& store) {
  for (codec::AnalysisHistoryEntry& entry : store.analysisHistory) normalize_stored_history_entry(entry);
  std::unordered_set<std::string> reference_ids;
  for (const codec::ReferenceEntry& reference : store.references) reference_ids.insert(reference.id);
  for (codec::TrackProject& project : store.trackProjects) upgrade_project(project, reference_ids);
}

}  // namespace sonvira::store
