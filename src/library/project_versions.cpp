#include "library/project_versions.h"

#include <utility>

#include "library/file_checks.h"
#include "library/ids.h"
#include "library/list_rules.h"
#include "library/text_checks.h"
#include "store/unicode_text.h"
#include "store/version_lookup.h"

namespace sonvira::library {
namespace {

struct VersionTexts {
  std::string label;
  std::string notes;
};

StoreResult<VersionTexts> check_version_texts(std::string_view label, std::string_view notes) {
  auto checked_label = check_text_field(label, kVersionLabel);
  if (!checked_label) return std::unexpected(std::move(checked_label.error()));
  auto checked_notes = check_text_field(notes, kVersionNotes);
  if (!checked_notes) return std::unexpected(std::move(checked_notes.error()));
  return VersionTexts{std::move(*checked_label), std::move(*checked_notes)};
}

// The project's version of this id, or the refusal that names the id.
StoreResult<codec::TrackProjectVersion*> find_version(codec::TrackProject& project,
                                                      std::string_view version_id) {
  codec::TrackProjectVersion* version = find_by_id(project.versions, version_id);
  if (version == nullptr)
    return std::unexpected(store::StorageError::version_not_found(std::string(version_id)));
  return version;
}

}  // namespace

std::string musical_insight_source_id(const codec::MusicalInsightSelection& insight) {
  return trim_text(insight.sourceHistoryEntryId);
}

StoreResult<TrackProjectList> add_project_version_in_store(
    const store::StoreIo& io, const std::string& folder, std::string_view project_id, std::string_view label,
    std::string_view notes, codec::AnalysisHistoryEntry history_entry, std::uint64_t now) {
  auto texts = check_version_texts(label, notes);
  if (!texts) return std::unexpected(std::move(texts.error()));
  return edit_project(
      io, folder, project_id, now,
      [&](codec::TrackProject& project, codec::AppStorageData&) -> StoreResult<StoreChange> {
        if (store::find_version_by_history_entry_id(project.versions, history_entry.id) != nullptr)
          return StoreChange::unchanged;
        // A full project refuses the version rather than dropping the oldest one, which
        // the final analysis or a musical insight may name.
        if (project.versions.size() >= kMaxProjectVersions)
          return std::unexpected(store::StorageError::too_many_versions());
        codec::TrackProjectVersion version;
        version.id = new_element_id(kVersionIdPrefix, now, project.versions);
        version.label = std::move(texts->label);
        version.notes = std::move(texts->notes);
        version.addedAtMs = now;
        version.historyEntry = std::move(history_entry);
        project.versions.insert(project.versions.begin(), std::move(version));
        return StoreChange::changed;
      });
}

StoreResult<TrackProjectList> update_project_version_in_store(
    const store::StoreIo& io, const std::string& folder, std::string_view project_id,
    std::string_view version_id, std::string_view label, std::string_view notes, std::uint64_t now) {
  auto texts = check_version_texts(label, notes);
  if (!texts) return std::unexpected(std::move(texts.error()));
  return edit_project(io, folder, project_id, now,
                      [&](codec::TrackProject& project, codec::AppStorageData&) -> StoreResult<void> {
                        auto version = find_version(project, version_id);
                        if (!version) return std::unexpected(std::move(version.error()));
                        (*version)->label = std::move(texts->label);
                        (*version)->notes = std::move(texts->notes);
                        return {};
                      });
}

StoreResult<TrackProjectList> delete_project_version_in_store(const store::StoreIo& io,
                                                              const std::string& folder,
                                                              std::string_view project_id,
                                                              std::string_view version_id,
                                                              std::uint64_t now) {
  return edit_project(
      io, folder, project_id, now,
      [&](codec::TrackProject& project, codec::AppStorageData&) -> StoreResult<void> {
        auto version = find_version(project, version_id);
        if (!version) return std::unexpected(std::move(version.error()));
        const std::string entry_id = (*version)->historyEntry.id;
        remove_all_by_id(project.versions, version_id);
        auto& final_id = project.releaseReadiness.finalAnalysisId;
        if (final_id && *final_id == entry_id) final_id.reset();
        auto& plan = project.productionPlan;
        if (plan && plan->musicalInsight && musical_insight_source_id(*plan->musicalInsight) == entry_id)
          plan->musicalInsight.reset();
        return {};
      });
}

StoreResult<TrackProjectList> relink_project_version_source_in_store(
    const store::StoreIo& io, const std::string& folder, std::string_view project_id,
    std::string_view version_id, std::string_view path, std::string_view file_name, std::string_view format,
    std::uint64_t now) {
  auto checked_path = check_path_argument(path);
  if (!checked_path) return std::unexpected(std::move(checked_path.error()));
  if (!is_regular_file(io.fs, *checked_path))
    return std::unexpected(store::StorageError::file_unavailable(*checked_path));
  auto checked_name = check_text_field(file_name, kAudioFileName);
  if (!checked_name) return std::unexpected(std::move(checked_name.error()));
  auto checked_format = check_text_field(format, kAudioFormat);
  if (!checked_format) return std::unexpected(std::move(checked_format.error()));
  return edit_project(io, folder, project_id, now,
                      [&](codec::TrackProject& project, codec::AppStorageData&) -> StoreResult<void> {
                        auto version = find_version(project, version_id);
                        if (!version) return std::unexpected(std::move(version.error()));
                        codec::AnalysisHistoryEntry& entry = (*version)->historyEntry;
                        entry.path = *checked_path;
                        entry.fileName = *checked_name;
                        entry.format = *checked_format;
                        if (entry.fileInfo) {
                          entry.fileInfo->path = *checked_path;
                          entry.fileInfo->fileName = *checked_name;
                          entry.fileInfo->extension = *checked_format;
                          entry.fileInfo->format = *checked_format;
                          entry.fileInfo->formatLabel = store::to_upper_full(*checked_format);
                        }
                        return {};
                      });
}

CommandResult<TrackProjectList> add_project_version(const StorageContext& context,
                                                    std::string_view project_id, std::string_view label,
                                                    std::string_view notes,
                                                    codec::AnalysisHistoryEntry history_entry) {
  return run_timed_storage_command(context, [&](const store::StoreIo& io, const std::string& folder,
                                                std::uint64_t now) {
    return add_project_version_in_store(io, folder, project_id, label, notes, std::move(history_entry), now);
  });
}

CommandResult<TrackProjectList> update_project_version(const StorageContext& context,
                                                       std::string_view project_id,
                                                       std::string_view version_id, std::string_view label,
                                                       std::string_view notes) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return update_project_version_in_store(io, folder, project_id, version_id, label, notes, now);
      });
}

CommandResult<TrackProjectList> delete_project_version(const StorageContext& context,
                                                       std::string_view project_id,
                                                       std::string_view version_id) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return delete_project_version_in_store(io, folder, project_id, version_id, now);
      });
}

CommandResult<TrackProjectList> relink_project_version_source(
    const StorageContext& context, std::string_view project_id, std::string_view version_id,
    std::string_view path, std::string_view file_name, std::string_view format) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return relink_project_version_source_in_store(io, folder, project_id, version_id, path, file_name,
                                                      format, now);
      });
}

}  // namespace sonvira::library
