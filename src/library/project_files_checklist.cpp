#include "library/project_files_checklist.h"

#include <algorithm>
#include <utility>

#include "library/file_checks.h"
#include "library/ids.h"
#include "library/list_rules.h"
#include "library/text_checks.h"

namespace sonvira::library {

bool linked_file_path_in_use(const codec::TrackProject& project, std::string_view path) {
  return std::any_of(project.linkedFiles.begin(), project.linkedFiles.end(),
                     [&](const codec::ProjectLinkedFile& file) { return file.path == path; });
}

StoreResult<TrackProjectList> add_project_linked_file_in_store(const store::StoreIo& io,
                                                               const std::string& folder,
                                                               std::string_view project_id,
                                                               std::string_view label, std::string_view path,
                                                               std::uint64_t now) {
  auto checked_label = check_text_field(label, kLinkedFileLabel);
  if (!checked_label) return std::unexpected(std::move(checked_label.error()));
  auto checked_path = check_path_argument(path);
  if (!checked_path) return std::unexpected(std::move(checked_path.error()));
  if (!is_existing_file(io.fs, *checked_path))
    return std::unexpected(store::StorageError::file_unavailable(*checked_path));
  return edit_project(io, folder, project_id, now,
                      [&](codec::TrackProject& project, codec::AppStorageData&) -> StoreResult<StoreChange> {
                        if (linked_file_path_in_use(project, *checked_path)) return StoreChange::unchanged;
                        // A full list refuses the file rather than forgetting the oldest one.
                        if (project.linkedFiles.size() >= kMaxLinkedFiles)
                          return std::unexpected(store::StorageError::too_many_linked_files());
                        codec::ProjectLinkedFile file;
                        file.id = new_element_id(kLinkedFileIdPrefix, now, project.linkedFiles);
                        file.label = std::move(*checked_label);
                        file.path = std::move(*checked_path);
                        file.addedAtMs = now;
                        project.linkedFiles.insert(project.linkedFiles.begin(), std::move(file));
                        return StoreChange::changed;
                      });
}

StoreResult<TrackProjectList> delete_project_linked_file_in_store(const store::StoreIo& io,
                                                                  const std::string& folder,
                                                                  std::string_view project_id,
                                                                  std::string_view file_id,
                                                                  std::uint64_t now) {
  return edit_project(
      io, folder, project_id, now,
      [&](codec::TrackProject& project, codec::AppStorageData&) -> StoreResult<void> {
        if (!remove_all_by_id(project.linkedFiles, file_id))
          return std::unexpected(store::StorageError::linked_file_not_found(std::string(file_id)));
        return {};
      });
}

StoreResult<TrackProjectList> add_project_custom_item_in_store(const store::StoreIo& io,
                                                               const std::string& folder,
                                                               std::string_view project_id,
                                                               std::string_view label, std::uint64_t now) {
  auto checked = check_text_field(label, kCustomChecklistLabel);
  if (!checked) return std::unexpected(std::move(checked.error()));
  return edit_project(io, folder, project_id, now,
                      [&](codec::TrackProject& project, codec::AppStorageData&) -> StoreResult<void> {
                        auto& items = project.releaseReadiness.customItems;
                        if (items.size() >= kMaxCustomItems)
                          return std::unexpected(store::StorageError::too_many_custom_items());
                        codec::ReleaseCustomItem item;
                        item.id = new_element_id(kCustomItemIdPrefix, now, items);
                        item.label = std::move(*checked);
                        item.enabled = true;
                        item.completed = false;
                        item.createdAtMs = now;
                        items.push_back(std::move(item));
                        return {};
                      });
}

StoreResult<TrackProjectList> update_project_custom_item_in_store(
    const store::StoreIo& io, const std::string& folder, std::string_view project_id,
    std::string_view item_id, std::string_view label, bool enabled, bool completed, std::uint64_t now) {
  auto checked = check_text_field(label, kCustomChecklistLabel);
  if (!checked) return std::unexpected(std::move(checked.error()));
  return edit_project(
      io, folder, project_id, now,
      [&](codec::TrackProject& project, codec::AppStorageData&) -> StoreResult<void> {
        codec::ReleaseCustomItem* item = find_by_id(project.releaseReadiness.customItems, item_id);
        if (item == nullptr)
          return std::unexpected(store::StorageError::checklist_item_not_found(std::string(item_id)));
        item->label = std::move(*checked);
        item->enabled = enabled;
        item->completed = enabled && completed;
        return {};
      });
}

StoreResult<TrackProjectList> update_project_manual_item_in_store(const store::StoreIo& io,
                                                                  const std::string& folder,
                                                                  std::string_view project_id,
                                                                  std::string_view item_id, bool enabled,
                                                                  bool completed, std::uint64_t now) {
  return edit_project(
      io, folder, project_id, now,
      [&](codec::TrackProject& project, codec::AppStorageData&) -> StoreResult<void> {
        codec::ReleaseManualItem* item = find_by_id(project.releaseReadiness.manualItems, item_id);
        if (item == nullptr)
          return std::unexpected(store::StorageError::checklist_item_not_found(std::string(item_id)));
        item->enabled = enabled;
        item->completed = enabled && completed;
        return {};
      });
}

StoreResult<TrackProjectList> delete_project_custom_item_in_store(const store::StoreIo& io,
                                                                  const std::string& folder,
                                                                  std::string_view project_id,
                                                                  std::string_view item_id,
                                                                  std::uint64_t now) {
  return edit_project(
      io, folder, project_id, now,
      [&](codec::TrackProject& project, codec::AppStorageData&) -> StoreResult<void> {
        if (!remove_all_by_id(project.releaseReadiness.customItems, item_id))
          return std::unexpected(store::StorageError::checklist_item_not_found(std::string(item_id)));
        return {};
      });
}

StoreResult<TrackProjectList> reset_project_release_readiness_in_store(const store::StoreIo& io,
                                                                       const std::string& folder,
                                                                       std::string_view project_id,
                                                                       std::uint64_t now) {
  return edit_project(io, folder, project_id, now,
                      [](codec::TrackProject& project, codec::AppStorageData&) -> StoreResult<void> {
                        for (auto& item : project.releaseReadiness.manualItems) item.completed = false;
                        for (auto& item : project.releaseReadiness.customItems) item.completed = false;
                        return {};
                      });
}

CommandResult<TrackProjectList> add_project_linked_file(const StorageContext& context,
                                                        std::string_view project_id, std::string_view label,
                                                        std::string_view path) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return add_project_linked_file_in_store(io, folder, project_id, label, path, now);
      });
}

CommandResult<TrackProjectList> delete_project_linked_file(const StorageContext& context,
                                                           std::string_view project_id,
                                                           std::string_view file_id) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return delete_project_linked_file_in_store(io, folder, project_id, file_id, now);
      });
}

CommandResult<TrackProjectList> add_project_custom_item(const StorageContext& context,
                                                        std::string_view project_id, std::string_view label) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return add_project_custom_item_in_store(io, folder, project_id, label, now);
      });
}

CommandResult<TrackProjectList> update_project_custom_item(const StorageContext& context,
                                                           std::string_view project_id,
                                                           std::string_view item_id, std::string_view label,
                                                           bool enabled, bool completed) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return update_project_custom_item_in_store(io, folder, project_id, item_id, label, enabled, completed,
                                                   now);
      });
}

CommandResult<TrackProjectList> update_project_manual_item(const StorageContext& context,
                                                           std::string_view project_id,
                                                           std::string_view item_id, bool enabled,
                                                           bool completed) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return update_project_manual_item_in_store(io, folder, project_id, item_id, enabled, completed, now);
      });
}

CommandResult<TrackProjectList> delete_project_custom_item(const StorageContext& context,
                                                           std::string_view project_id,
                                                           std::string_view item_id) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return delete_project_custom_item_in_store(io, folder, project_id, item_id, now);
      });
}

CommandResult<TrackProjectList> reset_project_release_readiness(const StorageContext& context,
                                                                std::string_view project_id) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return reset_project_release_readiness_in_store(io, folder, project_id, now);
      });
}

}  // namespace sonvira::library
