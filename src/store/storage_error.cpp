#include "store/storage_error.h"

#include <fmt/format.h>

namespace sonvira::store {

std::string storage_error_message(const StorageError& error) {
  switch (error.kind) {
    case StorageErrorKind::EmptyPath:
      return "Path is empty.";
    case StorageErrorKind::EmptyField:
      return fmt::format("{} is empty.", error.text);
    case StorageErrorKind::ProjectNotFound:
      return fmt::format("Track project was not found: {}", error.text);
    case StorageErrorKind::VersionNotFound:
      return fmt::format("Track project version was not found: {}", error.text);
    case StorageErrorKind::HistoryEntryNotFound:
      return fmt::format("Analysis history entry was not found: {}", error.text);
    case StorageErrorKind::LinkedFileNotFound:
      return fmt::format("Project linked file was not found: {}", error.text);
    case StorageErrorKind::ChecklistItemNotFound:
      return fmt::format("Release checklist item was not found: {}", error.text);
    case StorageErrorKind::ReferenceNotFound:
      return fmt::format("Reference entry was not found: {}", error.text);
    case StorageErrorKind::ReferencePathInUse:
      return fmt::format("A reference entry already uses this file: {}", error.text);
    case StorageErrorKind::TooManyCustomItems:
      return fmt::format("A project cannot contain more than {} custom checklist items.", kMaxCustomItems);
    case StorageErrorKind::TooManyReferences:
      return fmt::format("The reference library cannot contain more than {} entries.", kMaxReferences);
    case StorageErrorKind::TooManyTags:
      return fmt::format("A reference entry cannot contain more than {} tags.", kMaxReferenceTags);
    case StorageErrorKind::InvalidCreativeBrief:
      return fmt::format("Creative brief is invalid: {}", error.text);
    case StorageErrorKind::InvalidProductionProfile:
      return fmt::format("Production profile is invalid: {}", error.text);
    case StorageErrorKind::InvalidProductionPlan:
      return fmt::format("Production plan is invalid: {}", error.text);
    case StorageErrorKind::InvalidEarTrainingProgress:
      return fmt::format("Ear training progress is invalid: {}", error.text);
    case StorageErrorKind::SchemaTooNew:
      return fmt::format("Storage schema version {} is newer than supported version {}.", error.number,
                         kCurrentSchemaVersion);
    case StorageErrorKind::FieldTooLong:
      return fmt::format("{} is longer than {} characters.", error.text, error.number);
    case StorageErrorKind::FileUnavailable:
      return fmt::format("Recent file is unavailable or was moved: {}", error.text);
    case StorageErrorKind::Io:
      return fmt::format("Storage I/O error: {}", error.text);
    case StorageErrorKind::Json:
      return fmt::format("Storage JSON error: {}", error.text);
    case StorageErrorKind::TooManyProjects:
      return fmt::format("The project list cannot contain more than {} projects.", kMaxTrackProjects);
    case StorageErrorKind::TooManyVersions:
      return fmt::format("A project cannot contain more than {} versions.", kMaxProjectVersions);
    case StorageErrorKind::TooManyLinkedFiles:
      return fmt::format("A project cannot contain more than {} linked files.", kMaxLinkedFiles);
    case StorageErrorKind::StoreFileTooLarge:
      return fmt::format("Storage file size {} bytes is larger than supported size {} bytes.", error.number,
                         kMaxStoreFileBytes);
  }
  return error.text;
}

}  // namespace sonvira::store
