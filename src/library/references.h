#pragma once

// The reference library: tracks to compare against, each naming one audio file by a path that no other
// entry holds. Added entries go to the front; edits and relinks stamp `updatedAtMs` and re-sort, newest
// first. A project names an entry by `referenceId` and keeps a copy of its path in `referencePath`: a
// relink refreshes that copy, a delete leaves it and clears the id.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/records/reference.h"
#include "library/storage_frame.h"

namespace sonvira::library {

using ReferenceList = std::vector<codec::ReferenceEntry>;

CommandResult<ReferenceList> load_references(const StorageContext& context);
CommandResult<ReferenceList> add_reference_entry(const StorageContext& context,
                                                 codec::NewReferenceEntry entry);
CommandResult<ReferenceList> update_reference_entry(const StorageContext& context,
                                                    std::string_view reference_id, std::string_view title,
                                                    std::string_view artist,
                                                    const std::vector<std::string>& tags,
                                                    std::string_view comment);
CommandResult<ReferenceList> relink_reference_entry(const StorageContext& context,
                                                    std::string_view reference_id, std::string_view path,
                                                    std::string_view file_name,
                                                    codec::HistoryAudioFileInfo file,
                                                    std::optional<codec::AudioAnalysisResult> analysis);
CommandResult<ReferenceList> delete_reference_entry(const StorageContext& context,
                                                    std::string_view reference_id);

StoreResult<ReferenceList> load_references_in_store(const store::StoreIo& io, const std::string& folder);
StoreResult<ReferenceList> add_reference_entry_in_store(const store::StoreIo& io, const std::string& folder,
                                                        codec::NewReferenceEntry entry, std::uint64_t now);
StoreResult<ReferenceList> update_reference_entry_in_store(const store::StoreIo& io,
                                                           const std::string& folder,
                                                           std::string_view reference_id,
                                                           std::string_view title, std::string_view artist,
                                                           const std::vector<std::string>& tags,
                                                           std::string_view comment, std::uint64_t now);
StoreResult<ReferenceList> relink_reference_entry_in_store(
    const store::StoreIo& io, const std::string& folder, std::string_view reference_id, std::string_view path,
    std::string_view file_name, codec::HistoryAudioFileInfo file,
    std::optional<codec::AudioAnalysisResult> analysis, std::uint64_t now);
StoreResult<ReferenceList> delete_reference_entry_in_store(const store::StoreIo& io,
                                                           const std::string& folder,
                                                           std::string_view reference_id);

// Whether an entry holds exactly this path (byte for byte, letter case included).
bool reference_path_in_use(const ReferenceList& references, std::string_view path);

// Largest `updatedAtMs` first; entries with equal times keep their relative order.
void sort_references_by_updated_at(ReferenceList& references);

}  // namespace sonvira::library
