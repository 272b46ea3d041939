#include "library/track_projects.h"

#include <utility>

#include "library/ids.h"
#include "library/list_rules.h"
#include "library/text_checks.h"

namespace sonvira::library {
namespace {

TrackProjectList pick_projects(codec::AppStorageData&& data) {
  return std::move(data.trackProjects);
}

}  // namespace

StoreResult<TrackProjectList> load_track_projects_in_store(const store::StoreIo& io,
                                                           const std::string& folder) {
  return read_store(io, folder, pick_projects);
}

StoreResult<TrackProjectList> create_track_project_in_store(const store::StoreIo& io,
                                                            const std::string& folder, std::string_view name,
                                                            std::uint64_t now) {
  auto checked = check_text_field(name, kProjectName);
  if (!checked) return std::unexpected(std::move(checked.error()));
  return edit_store(
      io, folder,
      [&](codec::AppStorageData& data) -> StoreResult<void> {
        // A full list refuses the new project rather than dropping an old one with all its work.
        if (data.trackProjects.size() >= kMaxTrackProjects)
          return std::unexpected(store::StorageError::too_many_projects());
        codec::TrackProject project;
        project.id = new_element_id(kProjectIdPrefix, now, data.trackProjects);
        project.name = std::move(*checked);
        project.createdAtMs = now;
        project.updatedAtMs = now;
        project.notesUpdatedAtMs = now;
        project.status = codec::TrackProjectStatus::Draft;
        project.releaseReadiness = codec::default_release_readiness();
        data.trackProjects.insert(data.trackProjects.begin(), std::move(project));
        return {};
      },
      pick_projects);
}

StoreResult<TrackProjectList> rename_track_project_in_store(const store::StoreIo& io,
                                                            const std::string& folder,
                                                            std::string_view project_id,
                                                            std::string_view name, std::uint64_t now) {
  auto checked = check_text_field(name, kProjectName);
  if (!checked) return std::unexpected(std::move(checked.error()));
  return edit_project(io, folder, project_id, now,
                      [&](codec::TrackProject& project, codec::AppStorageData&) -> StoreResult<void> {
                        project.name = std::move(*checked);
                        return {};
                      });
}

StoreResult<TrackProjectList> set_track_project_status_in_store(const store::StoreIo& io,
                                                                const std::string& folder,
                                                                std::string_view project_id,
                                                                codec::TrackProjectStatus status,
                                                                std::uint64_t now) {
  return edit_project(io, folder, project_id, now,
                      [&](codec::TrackProject& project, codec::AppStorageData&) -> StoreResult<void> {
                        project.status = status;
                        return {};
                      });
}

StoreResult<TrackProjectList> update_track_project_notes_in_store(const store::StoreIo& io,
                                                                  const std::string& folder,
                                                                  std::string_view project_id,
                                                                  std::string_view notes, std::uint64_t now) {
  auto checked = check_text_field(notes, kProjectNotes);
  if (!checked) return std::unexpected(std::move(checked.error()));
  return edit_project(io, folder, project_id, now,
                      [&](codec::TrackProject& project, codec::AppStorageData&) -> StoreResult<void> {
                        project.notes = std::move(*checked);
                        project.notesUpdatedAtMs = now;
                        return {};
                      });
}

StoreResult<TrackProjectList> set_track_project_reference_in_store(const store::StoreIo& io,
                                                                   const std::string& folder,
                                                                   std::string_view project_id,
                                                                   std::optional<std::string> reference_path,
                                                                   std::uint64_t now) {
  std::optional<std::string> trimmed;
  if (reference_path) {
    auto checked = check_path_argument(*reference_path);
    if (!checked) return std::unexpected(std::move(checked.error()));
    trimmed = std::move(*checked);
  }
  return edit_project(io, folder, project_id, now,
                      [&](codec::TrackProject& project, codec::AppStorageData&) -> StoreResult<void> {
                        project.referencePath = std::move(trimmed);
                        project.referenceId.reset();
                        return {};
                      });
}

StoreResult<TrackProjectList> set_track_project_reference_entry_in_store(
    const store::StoreIo& io, const std::string& folder, std::string_view project_id,
    std::optional<std::string> reference_id, std::uint64_t now) {
  return edit_store(
      io, folder,
      [&](codec::AppStorageData& data) -> StoreResult<void> {
        // The entry is looked up before the project.
        std::optional<std::string> path;
        if (reference_id) {
          const codec::ReferenceEntry* entry = find_by_id(data.references, *reference_id);
          if (entry == nullptr)
            return std::unexpected(store::StorageError::reference_not_found(*reference_id));
          path = entry->path;
        }
        auto project = find_project_by_id(data.trackProjects, project_id);
        if (!project) return std::unexpected(std::move(project.error()));
        (*project)->referenceId = std::move(reference_id);
        (*project)->referencePath = std::move(path);
        (*project)->updatedAtMs = now;
        sort_projects_by_updated_at(data.trackProjects);
        return {};
      },
      pick_projects);
}

StoreResult<TrackProjectList> delete_track_project_in_store(const store::StoreIo& io,
                                                            const std::string& folder,
                                                            std::string_view project_id) {
  return edit_store(
      io, folder,
      [&](codec::AppStorageData& data) -> StoreResult<void> {
        if (!remove_all_by_id(data.trackProjects, project_id))
          return std::unexpected(store::StorageError::project_not_found(std::string(project_id)));
        return {};
      },
      pick_projects);
}

CommandResult<TrackProjectList> load_track_projects(const StorageContext& context) {
  return run_storage_command(context, load_track_projects_in_store);
}

CommandResult<TrackProjectList> create_track_project(const StorageContext& context, std::string_view name) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return create_track_project_in_store(io, folder, name, now);
      });
}

CommandResult<TrackProjectList> rename_track_project(const StorageContext& context,
                                                     std::string_view project_id, std::string_view name) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return rename_track_project_in_store(io, folder, project_id, name, now);
      });
}

CommandResult<TrackProjectList> set_track_project_status(const StorageContext& context,
                                                         std::string_view project_id,
                                                         codec::TrackProjectStatus status) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return set_track_project_status_in_store(io, folder, project_id, status, now);
      });
}

CommandResult<TrackProjectList> update_track_project_notes(const StorageContext& context,
                                                           std::string_view project_id,
                                                           std::string_view notes) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return update_track_project_notes_in_store(io, folder, project_id, notes, now);
      });
}

CommandResult<TrackProjectList> set_track_project_reference(const StorageContext& context,
                                                            std::string_view project_id,
                                                            std::optional<std::string> reference_path) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return set_track_project_reference_in_store(io, folder, project_id, std::move(reference_path), now);
      });
}

CommandResult<TrackProjectList> set_track_project_reference_entry(const StorageContext& context,
                                                                  std::string_view project_id,
                                                                  std::optional<std::string> reference_id) {
  return run_timed_storage_command(context, [&](const store::StoreIo& io, const std::string& folder,
                                                std::uint64_t now) {
    return set_track_project_reference_entry_in_store(io, folder, project_id, std::move(reference_id), now);
  });
}

CommandResult<TrackProjectList> delete_track_project(const StorageContext& context,
                                                     std::string_view project_id) {
  return run_storage_command(context, [&](const store::StoreIo& io, const std::string& folder) {
    return delete_track_project_in_store(io, folder, project_id);
  });
}

}  // namespace sonvira::library
