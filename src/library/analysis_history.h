#pragma once

// The analysis history: the kept checks, latest insertion first, at most 100 after every insertion.
// Entries stand alone; no command here reads or changes projects.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/records/history.h"
#include "library/storage_frame.h"

namespace sonvira::library {

using AnalysisHistory = std::vector<codec::AnalysisHistoryEntry>;

CommandResult<AnalysisHistory> load_analysis_history(const StorageContext& context);
// Stores the entry as sent, with its path trimmed, the id "analysis-{now}-{n}" and createdAtMs now.
CommandResult<AnalysisHistory> add_analysis_history_entry(const StorageContext& context,
                                                          codec::NewAnalysisHistoryEntry entry);
// Removes every entry with exactly this id (not trimmed); "Analysis history entry was not found: {id}".
CommandResult<AnalysisHistory> delete_analysis_history_entry(const StorageContext& context,
                                                             std::string_view entry_id);
CommandResult<AnalysisHistory> clear_analysis_history(const StorageContext& context);

StoreResult<AnalysisHistory> load_analysis_history_in_store(const store::StoreIo& io,
                                                            const std::string& folder);
StoreResult<AnalysisHistory> add_analysis_history_entry_in_store(const store::StoreIo& io,
                                                                 const std::string& folder,
                                                                 codec::NewAnalysisHistoryEntry entry,
                                                                 std::uint64_t now);
StoreResult<AnalysisHistory> delete_analysis_history_entry_in_store(const store::StoreIo& io,
                                                                    const std::string& folder,
                                                                    std::string_view entry_id);
StoreResult<AnalysisHistory> clear_analysis_history_in_store(const store::StoreIo& io,
                                                             const std::string& folder);

// Inserts at the front and keeps the first 100: the insertion rule of added and imported entries.
void insert_history_entry(AnalysisHistory& history, codec::AnalysisHistoryEntry entry);

// The road of added and imported entries: checks and trims the path argument, builds the entry from it with
// `make`, gives it a new id "{id_prefix}-{now}-{n}" and inserts it as insert_history_entry does.
StoreResult<AnalysisHistory> store_new_history_entry(
    const store::StoreIo& io, const std::string& folder, std::string_view path_argument,
    std::string_view id_prefix, std::uint64_t now,
    const std::function<codec::AnalysisHistoryEntry(std::string checked_path)>& make);

// Removes every entry with this id; answers whether one was removed.
bool remove_history_entry_by_id(AnalysisHistory& history, std::string_view id);

}  // namespace sonvira::library
