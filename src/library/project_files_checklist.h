#pragma once

// A project's linked files (paths of release material, newest first, one entry per path, at most 100)
// and its release checklist (the fixed manual items, whose two flags change, and the user's custom items,
// appended, at most 50). After every change an item that is not enabled is not completed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codec/records/release_readiness.h"
#include "library/storage_frame.h"
#include "library/track_projects.h"

namespace sonvira::library {

CommandResult<TrackProjectList> add_project_linked_file(const StorageContext& context,
                                                        std::string_view project_id, std::string_view label,
                                                        std::string_view path);
CommandResult<TrackProjectList> delete_project_linked_file(const StorageContext& context,
                                                           std::string_view project_id,
                                                           std::string_view file_id);
CommandResult<TrackProjectList> add_project_custom_item(const StorageContext& context,
                                                        std::string_view project_id, std::string_view label);
CommandResult<TrackProjectList> update_project_custom_item(const StorageContext& context,
                                                           std::string_view project_id,
                                                           std::string_view item_id, std::string_view label,
                                                           bool enabled, bool completed);
CommandResult<TrackProjectList> update_project_manual_item(const StorageContext& context,
                                                           std::string_view project_id,
                                                           std::string_view item_id, bool enabled,
                                                           bool completed);
CommandResult<TrackProjectList> delete_project_custom_item(const StorageContext& context,
                                                           std::string_view project_id,
                                                           std::string_view item_id);
CommandResult<TrackProjectList> reset_project_release_readiness(const StorageContext& context,
                                                                std::string_view project_id);

StoreResult<TrackProjectList> add_project_linked_file_in_store(const store::StoreIo& io,
                                                               const std::string& folder,
                                                               std::string_view project_id,
                                                               std::string_view label, std::string_view path,
                                                               std::uint64_t now);
StoreResult<TrackProjectList> delete_project_linked_file_in_store(const store::StoreIo& io,
                                                                  const std::string& folder,
                                                                  std::string_view project_id,
                                                                  std::string_view file_id,
                                                                  std::uint64_t now);
StoreResult<TrackProjectList> add_project_custom_item_in_store(const store::StoreIo& io,
                                                               const std::string& folder,
                                                               std::string_view project_id,
                                                               std::string_view label, std::uint64_t now);
StoreResult<TrackProjectList> update_project_custom_item_in_store(
    const store::StoreIo& io, const std::string& folder, std::string_view project_id,
    std::string_view item_id, std::string_view label, bool enabled, bool completed, std::uint64_t now);
StoreResult<TrackProjectList> update_project_manual_item_in_store(const store::StoreIo& io,
                                                                  const std::string& folder,
                                                                  std::string_view project_id,
                                                                  std::string_view item_id, bool enabled,
                                                                  bool completed, std::uint64_t now);
StoreResult<TrackProjectList> delete_project_custom_item_in_store(const store::StoreIo& io,
                                                                  const std::string& folder,
                                                                  std::string_view project_id,
                                                                  std::string_view item_id,
                                                                  std::uint64_t now);
StoreResult<TrackProjectList> reset_project_release_readiness_in_store(const store::StoreIo& io,
                                                                       const std::string& folder,
                                                                       std::string_view project_id,
                                                                       std::uint64_t now);

// Whether one of the project's linked files has exactly this path.
bool linked_file_path_in_use(const codec::TrackProject& project, std::string_view path);

}  // namespace sonvira::library
