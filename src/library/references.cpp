#include "library/references.h"

#include <algorithm>
#include <utility>

#include "library/file_checks.h"
#include "library/ids.h"
#include "library/list_rules.h"
#include "library/text_checks.h"
#include "store/reference_tag_rules.h"

namespace sonvira::library {
namespace {

ReferenceList pick_references(codec::AppStorageData&& data) {
  return std::move(data.references);
}

// The descriptive texts of an entry, checked in the order add and update test them.
struct ReferenceTexts {
  std::string title;
  std::string artist;
  std::string comment;
  std::vector<std::string> tags;
};

StoreResult<ReferenceTexts> check_reference_texts(std::string_view title, std::string_view artist,
                                                  std::string_view comment,
                                                  const std::vector<std::string>& tags) {
  ReferenceTexts texts;
  auto checked_title = check_text_field(title, kReferenceTitle);
  if (!checked_title) return std::unexpected(std::move(checked_title.error()));
  auto checked_artist = check_text_field(artist, kReferenceArtist);
  if (!checked_artist) return std::unexpected(std::move(checked_artist.error()));
  auto checked_comment = check_text_field(comment, kReferenceComment);
  if (!checked_comment) return std::unexpected(std::move(checked_comment.error()));
  auto checked_tags = store::normalize_reference_tags(tags);
  if (!checked_tags) return std::unexpected(std::move(checked_tags.error()));
  texts.title = std::move(*checked_title);
  texts.artist = std::move(*checked_artist);
  texts.comment = std::move(*checked_comment);
  texts.tags = std::move(*checked_tags);
  return texts;
}

// The trimmed path of an existing file and the trimmed file name: the checks of add and relink that read
// no store.
struct ReferenceFile {
  std::string path;
  std::string file_name;
};

StoreResult<ReferenceFile> check_reference_file(platform::FileSystem& fs, std::string_view path,
                                                std::string_view file_name) {
  auto trimmed = check_path_argument(path);
  if (!trimmed) return std::unexpected(std::move(trimmed.error()));
  if (!is_existing_file(fs, *trimmed))
    return std::unexpected(store::StorageError::file_unavailable(*trimmed));
  auto name = check_text_field(file_name, kReferenceFileName);
  if (!name) return std::unexpected(std::move(name.error()));
  return ReferenceFile{std::move(*trimmed), std::move(*name)};
}

}  // namespace

bool reference_path_in_use(const ReferenceList& references, std::string_view path) {
  return std::any_of(references.begin(), references.end(),
                     [&](const codec::ReferenceEntry& entry) { return entry.path == path; });
}

void sort_references_by_updated_at(ReferenceList& references) {
  std::stable_sort(references.begin(), references.end(),
                   [](const codec::ReferenceEntry& a, const codec::ReferenceEntry& b) {
                     return a.updatedAtMs > b.updatedAtMs;
                   });
}

StoreResult<ReferenceList> load_references_in_store(const store::StoreIo& io, const std::string& folder) {
  return read_store(io, folder, pick_references);
}

StoreResult<ReferenceList> add_reference_entry_in_store(const store::StoreIo& io, const std::string& folder,
                                                        codec::NewReferenceEntry entry, std::uint64_t now) {
  auto file = check_reference_file(io.fs, entry.path, entry.fileName);
  if (!file) return std::unexpected(std::move(file.error()));
  auto texts = check_reference_texts(entry.title, entry.artist, entry.comment, entry.tags);
  if (!texts) return std::unexpected(std::move(texts.error()));
  return edit_store(
      io, folder,
      [&](codec::AppStorageData& data) -> StoreResult<void> {
        if (data.references.size() >= kMaxReferences)
          return std::unexpected(store::StorageError::too_many_references());
        if (reference_path_in_use(data.references, file->path))
          return std::unexpected(store::StorageError::reference_path_in_use(file->path));
        codec::ReferenceEntry stored;
        stored.id = new_element_id(kReferenceIdPrefix, now, data.references);
        stored.path = file->path;
        stored.fileName = file->file_name;
        stored.title = std::move(texts->title);
        stored.artist = std::move(texts->artist);
        stored.tags = std::move(texts->tags);
        stored.comment = std::move(texts->comment);
        stored.file = std::move(entry.file);
        stored.file.path = file->path;
        stored.file.fileName = file->file_name;
        stored.analysis = std::move(entry.analysis);
        stored.addedAtMs = now;
        stored.updatedAtMs = now;
        data.references.insert(data.references.begin(), std::move(stored));
        return {};
      },
      pick_references);
}

StoreResult<ReferenceList> update_reference_entry_in_store(const store::StoreIo& io,
                                                           const std::string& folder,
                                                           std::string_view reference_id,
                                                           std::string_view title, std::string_view artist,
                                                           const std::vector<std::string>& tags,
                                                           std::string_view comment, std::uint64_t now) {
  auto texts = check_reference_texts(title, artist, comment, tags);
  if (!texts) return std::unexpected(std::move(texts.error()));
  return edit_store(
      io, folder,
      [&](codec::AppStorageData& data) -> StoreResult<void> {
        codec::ReferenceEntry* entry = find_by_id(data.references, reference_id);
        if (entry == nullptr)
          return std::unexpected(store::StorageError::reference_not_found(std::string(reference_id)));
        entry->title = std::move(texts->title);
        entry->artist = std::move(texts->artist);
        entry->tags = std::move(texts->tags);
        entry->comment = std::move(texts->comment);
        entry->updatedAtMs = now;
        sort_references_by_updated_at(data.references);
        return {};
      },
      pick_references);
}

StoreResult<ReferenceList> relink_reference_entry_in_store(
    const store::StoreIo& io, const std::string& folder, std::string_view reference_id, std::string_view path,
    std::string_view file_name, codec::HistoryAudioFileInfo file,
    std::optional<codec::AudioAnalysisResult> analysis, std::uint64_t now) {
  auto checked = check_reference_file(io.fs, path, file_name);
  if (!checked) return std::unexpected(std::move(checked.error()));
  return edit_store(
      io, folder,
      [&](codec::AppStorageData& data) -> StoreResult<void> {
        // The path test comes before the lookup: the entry being relinked may keep its own path.
        const bool held_by_another = std::any_of(
            data.references.begin(), data.references.end(),
            [&](const codec::ReferenceEntry& e) { return e.id != reference_id && e.path == checked->path; });
        if (held_by_another)
          return std::unexpected(store::StorageError::reference_path_in_use(checked->path));
        codec::ReferenceEntry* entry = find_by_id(data.references, reference_id);
        if (entry == nullptr)
          return std::unexpected(store::StorageError::reference_not_found(std::string(reference_id)));
        entry->file = std::move(file);
        entry->file.path = checked->path;
        entry->file.fileName = checked->file_name;
        entry->path = checked->path;
        entry->fileName = checked->file_name;
        entry->analysis = std::move(analysis);
        entry->updatedAtMs = now;
        for (codec::TrackProject& project : data.trackProjects) {
          if (project.referenceId && *project.referenceId == reference_id) {
            project.referencePath = checked->path;
            project.updatedAtMs = now;
          }
        }
        sort_projects_by_updated_at(data.trackProjects);
        sort_references_by_updated_at(data.references);
        return {};
      },
      pick_references);
}

StoreResult<ReferenceList> delete_reference_entry_in_store(const store::StoreIo& io,
                                                           const std::string& folder,
                                                           std::string_view reference_id) {
  return edit_store(
      io, folder,
      [&](codec::AppStorageData& data) -> StoreResult<void> {
        if (!remove_all_by_id(data.references, reference_id))
          return std::unexpected(store::StorageError::reference_not_found(std::string(reference_id)));
        // The projects fall back to a plain file reference: the path stays, so does their place.
        for (codec::TrackProject& project : data.trackProjects) {
          if (project.referenceId && *project.referenceId == reference_id) project.referenceId.reset();
        }
        return {};
      },
      pick_references);
}

CommandResult<ReferenceList> load_references(const StorageContext& context) {
  return run_storage_command(context, load_references_in_store);
}

CommandResult<ReferenceList> add_reference_entry(const StorageContext& context,
                                                 codec::NewReferenceEntry entry) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return add_reference_entry_in_store(io, folder, std::move(entry), now);
      });
}

CommandResult<ReferenceList> update_reference_entry(const StorageContext& context,
                                                    std::string_view reference_id, std::string_view title,
                                                    std::string_view artist,
                                                    const std::vector<std::string>& tags,
                                                    std::string_view comment) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return update_reference_entry_in_store(io, folder, reference_id, title, artist, tags, comment, now);
      });
}

CommandResult<ReferenceList> relink_reference_entry(const StorageContext& context,
                                                    std::string_view reference_id, std::string_view path,
                                                    std::string_view file_name,
                                                    codec::HistoryAudioFileInfo file,
                                                    std::optional<codec::AudioAnalysisResult> analysis) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return relink_reference_entry_in_store(io, folder, reference_id, path, file_name, std::move(file),
                                               std::move(analysis), now);
      });
}

CommandResult<ReferenceList> delete_reference_entry(const StorageContext& context,
                                                    std::string_view reference_id) {
  return run_storage_command(context, [&](const store::StoreIo& io, const std::string& folder) {
    return delete_reference_entry_in_store(io, folder, reference_id);
  });
}

}  // namespace sonvira::library
