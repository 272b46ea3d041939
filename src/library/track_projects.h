#pragma once

// Track projects: list, create, rename, status, notes, reference, delete. Every change inside a project
// stamps its `updatedAtMs` and re-sorts the list, newest first; creation puts the new project in front
// and deletion removes without sorting. At most 50 projects: the 51st is refused and nothing is dropped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/records/track_project.h"
#include "library/storage_frame.h"

namespace sonvira::library {

using TrackProjectList = std::vector<codec::TrackProject>;

CommandResult<TrackProjectList> load_track_projects(const StorageContext& context);
CommandResult<TrackProjectList> create_track_project(const StorageContext& context, std::string_view name);
CommandResult<TrackProjectList> rename_track_project(const StorageContext& context,
                                                     std::string_view project_id, std::string_view name);
CommandResult<TrackProjectList> set_track_project_status(const StorageContext& context,
                                                         std::string_view project_id,
                                                         codec::TrackProjectStatus status);
CommandResult<TrackProjectList> update_track_project_notes(const StorageContext& context,
                                                           std::string_view project_id,
                                                           std::string_view notes);
CommandResult<TrackProjectList> set_track_project_reference(const StorageContext& context,
                                                            std::string_view project_id,
                                                            std::optional<std::string> reference_path);
CommandResult<TrackProjectList> set_track_project_reference_entry(const StorageContext& context,
                                                                  std::string_view project_id,
                                                                  std::optional<std::string> reference_id);
CommandResult<TrackProjectList> delete_track_project(const StorageContext& context,
                                                     std::string_view project_id);

StoreResult<TrackProjectList> load_track_projects_in_store(const store::StoreIo& io,
                                                           const std::string& folder);
StoreResult<TrackProjectList> create_track_project_in_store(const store::StoreIo& io,
                                                            const std::string& folder, std::string_view name,
                                                            std::uint64_t now);
StoreResult<TrackProjectList> rename_track_project_in_store(const store::StoreIo& io,
                                                            const std::string& folder,
                                                            std::string_view project_id,
                                                            std::string_view name, std::uint64_t now);
StoreResult<TrackProjectList> set_track_project_status_in_store(const store::StoreIo& io,
                                                                const std::string& folder,
                                                                std::string_view project_id,
                                                                codec::TrackProjectStatus status,
                                                                std::uint64_t now);
StoreResult<TrackProjectList> update_track_project_notes_in_store(const store::StoreIo& io,
                                                                  const std::string& folder,
                                                                  std::string_view project_id,
                                                                  std::string_view notes, std::uint64_t now);
StoreResult<TrackProjectList> set_track_project_reference_in_store(const store::StoreIo& io,
                                                                   const std::string& folder,
                                                                   std::string_view project_id,
                                                                   std::optional<std::string> reference_path,
                                                                   std::uint64_t now);
StoreResult<TrackProjectList> set_track_project_reference_entry_in_store(
    const store::StoreIo& io, const std::string& folder, std::string_view project_id,
    std::optional<std::string> reference_id, std::uint64_t now);
StoreResult<TrackProjectList> delete_track_project_in_store(const store::StoreIo& io,
                                                            const std::string& folder,
                                                            std::string_view project_id);

// A change to one project of the store: loads, finds the project by `project_id` (ProjectNotFound),
// applies `change(project, data)`, stamps `updatedAtMs` with now, re-sorts the projects, saves and
// answers the whole project list. The shape of every command that edits inside one project. A change
// answering StoreResult<StoreChange> may report `unchanged`: the list is then answered as loaded, with
// no stamp, no sort and no save.
template <class Change>
StoreResult<TrackProjectList> edit_project(const store::StoreIo& io, const std::string& folder,
                                           std::string_view project_id, std::uint64_t now, Change&& change);

}  // namespace sonvira::library

#include "library/track_projects_inl.h"
