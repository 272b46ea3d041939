#include "library/analysis_history.h"

#include "library/ids.h"
#include "library/list_rules.h"
#include "library/text_checks.h"

namespace sonvira::library {

void insert_history_entry(AnalysisHistory& history, codec::AnalysisHistoryEntry entry) {
  insert_front_capped(history, std::move(entry), kMaxHistoryEntries);
}

bool remove_history_entry_by_id(AnalysisHistory& history, std::string_view id) {
  return remove_all_by_id(history, id);
}

StoreResult<AnalysisHistory> store_new_history_entry(
    const store::StoreIo& io, const std::string& folder, std::string_view path_argument,
    std::string_view id_prefix, std::uint64_t now,
    const std::function<codec::AnalysisHistoryEntry(std::string checked_path)>& make) {
  auto path = check_path_argument(path_argument);
  if (!path) return std::unexpected(std::move(path.error()));
  return edit_store(
      io, folder,
      [&](codec::AppStorageData& data) -> StoreResult<void> {
        codec::AnalysisHistoryEntry entry = make(std::move(*path));
        entry.id = new_element_id(id_prefix, now, data.analysisHistory);
        insert_history_entry(data.analysisHistory, std::move(entry));
        return {};
      },
      [](codec::AppStorageData&& data) { return std::move(data.analysisHistory); });
}

StoreResult<AnalysisHistory> load_analysis_history_in_store(const store::StoreIo& io,
                                                            const std::string& folder) {
  return read_store(io, folder, [](codec::AppStorageData&& data) { return std::move(data.analysisHistory); });
}

CommandResult<AnalysisHistory> load_analysis_history(const StorageContext& context) {
  return run_storage_command(context, load_analysis_history_in_store);
}

StoreResult<AnalysisHistory> add_analysis_history_entry_in_store(const store::StoreIo& io,
                                                                 const std::string& folder,
                                                                 codec::NewAnalysisHistoryEntry entry,
                                                                 std::uint64_t now) {
  return store_new_history_entry(
      io, folder, entry.path, kAnalysisIdPrefix, now, [&](std::string checked_path) {
        codec::AnalysisHistoryEntry stored;
        stored.path = std::move(checked_path);
        stored.fileName = std::move(entry.fileName);
        stored.format = std::move(entry.format);
        stored.targetId = std::move(entry.targetId);
        stored.score = entry.score;
        stored.status = std::move(entry.status);
        stored.createdAtMs = now;
        stored.analysis = std::move(entry.analysis);
        stored.fileInfo = std::move(entry.fileInfo);
        stored.triggeredRules = std::move(entry.triggeredRules);
        stored.primaryRecommendationKey = std::move(entry.primaryRecommendationKey);
        stored.exportCheck = std::move(entry.exportCheck);
        stored.appVersion = std::move(entry.appVersion);
        stored.scoringVersion = std::move(entry.scoringVersion);
        return stored;
      });
}

CommandResult<AnalysisHistory> add_analysis_history_entry(const StorageContext& context,
                                                          codec::NewAnalysisHistoryEntry entry) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return add_analysis_history_entry_in_store(io, folder, std::move(entry), now);
      });
}

StoreResult<AnalysisHistory> delete_analysis_history_entry_in_store(const store::StoreIo& io,
                                                                    const std::string& folder,
                                                                    std::string_view entry_id) {
  return edit_store(
      io, folder,
      [&](codec::AppStorageData& data) -> StoreResult<void> {
        if (!remove_history_entry_by_id(data.analysisHistory, entry_id))
          return std::unexpected(store::StorageError::history_entry_not_found(std::string(entry_id)));
        return {};
      },
      [](codec::AppStorageData&& data) { return std::move(data.analysisHistory); });
}

CommandResult<AnalysisHistory> delete_analysis_history_entry(const StorageContext& context,
                                                             std::string_view entry_id) {
  return run_storage_command(context, [&](const store::StoreIo& io, const std::string& folder) {
    return delete_analysis_history_entry_in_store(io, folder, entry_id);
  });
}

StoreResult<AnalysisHistory> clear_analysis_history_in_store(const store::StoreIo& io,
                                                             const std::string& folder) {
  return edit_store(
      io, folder,
      [](codec::AppStorageData& data) -> StoreResult<void> {
        data.analysisHistory.clear();
        return {};
      },
      [](codec::AppStorageData&& data) { return std::move(data.analysisHistory); });
}

CommandResult<AnalysisHistory> clear_analysis_history(const StorageContext& context) {
  return run_storage_command(context, clear_analysis_history_in_store);
}

}  // namespace sonvira::library
