#pragma once

// A project's versions: analysed states of the track, newest first, each holding its own copy of the
// history entry it was added from; one version per history entry in a project, at most 100 (the 101st
// is refused). Deleting the version of the final analysis clears it and the musical insight naming it.

#include <cstdint>
#include <string>
#include <string_view>

#include "codec/records/history.h"
#include "library/storage_frame.h"
#include "library/track_projects.h"

namespace sonvira::library {

CommandResult<TrackProjectList> add_project_version(const StorageContext& context,
                                                    std::string_view project_id, std::string_view label,
                                                    std::string_view notes,
                                                    codec::AnalysisHistoryEntry history_entry);
CommandResult<TrackProjectList> update_project_version(const StorageContext& context,
                                                       std::string_view project_id,
                                                       std::string_view version_id, std::string_view label,
                                                       std::string_view notes);
CommandResult<TrackProjectList> delete_project_version(const StorageContext& context,
                                                       std::string_view project_id,
                                                       std::string_view version_id);
CommandResult<TrackProjectList> relink_project_version_source(
    const StorageContext& context, std::string_view project_id, std::string_view version_id,
    std::string_view path, std::string_view file_name, std::string_view format);

StoreResult<TrackProjectList> add_project_version_in_store(
    const store::StoreIo& io, const std::string& folder, std::string_view project_id, std::string_view label,
    std::string_view notes, codec::AnalysisHistoryEntry history_entry, std::uint64_t now);
StoreResult<TrackProjectList> update_project_version_in_store(
    const store::StoreIo& io, const std::string& folder, std::string_view project_id,
    std::string_view version_id, std::string_view label, std::string_view notes, std::uint64_t now);
StoreResult<TrackProjectList> delete_project_version_in_store(const store::StoreIo& io,
                                                              const std::string& folder,
                                                              std::string_view project_id,
                                                              std::string_view version_id, std::uint64_t now);
StoreResult<TrackProjectList> relink_project_version_source_in_store(
    const store::StoreIo& io, const std::string& folder, std::string_view project_id,
    std::string_view version_id, std::string_view path, std::string_view file_name, std::string_view format,
    std::uint64_t now);

// The history entry a musical insight names, as the plan check reads it: trimmed of White_Space. The
// commands that drop an insight compare this form, so they never keep one that the check refuses.
std::string musical_insight_source_id(const codec::MusicalInsightSelection& insight);

}  // namespace sonvira::library
