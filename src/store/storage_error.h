#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "codec/records/schema_version.h"
#include "platform/io_error.h"

namespace sonvira::store {

// Every way a storage command can fail. The message of a kind (`storage_error_message`) is the text the
// command answers with; the interface recognises fragments of these texts, so their wording is fixed.
enum class StorageErrorKind : std::uint8_t {
  EmptyPath,                   // "Path is empty."
  EmptyField,                  // "{label} is empty."
  ProjectNotFound,             // "Track project was not found: {id}"
  VersionNotFound,             // "Track project version was not found: {id}"
  HistoryEntryNotFound,        // "Analysis history entry was not found: {id}"
  LinkedFileNotFound,          // "Project linked file was not found: {id}"
  ChecklistItemNotFound,       // "Release checklist item was not found: {id}"
  ReferenceNotFound,           // "Reference entry was not found: {id}"
  ReferencePathInUse,          // "A reference entry already uses this file: {path}"
  TooManyCustomItems,          // "A project cannot contain more than 50 custom checklist items."
  TooManyReferences,           // "The reference library cannot contain more than 200 entries."
  TooManyTags,                 // "A reference entry cannot contain more than 20 tags."
  InvalidCreativeBrief,        // "Creative brief is invalid: {reason}"
  InvalidProductionProfile,    // "Production profile is invalid: {reason}"
  InvalidProductionPlan,       // "Production plan is invalid: {reason}"
  InvalidEarTrainingProgress,  // "Ear training progress is invalid: {reason}"
  SchemaTooNew,                // "Storage schema version {found} is newer than supported version 10."
  FieldTooLong,                // "{label} is longer than {max} characters."
  FileUnavailable,             // "Recent file is unavailable or was moved: {path}"
  Io,                          // "Storage I/O error: {reason}"
  Json,                        // "Storage JSON error: {reason}"
  TooManyProjects,             // "The project list cannot contain more than 50 projects."
  TooManyVersions,             // "A project cannot contain more than 100 versions."
  TooManyLinkedFiles,          // "A project cannot contain more than 100 linked files."
  StoreFileTooLarge,           // "Storage file size {size} bytes is larger than supported size {max} bytes."
};

using codec::kCurrentSchemaVersion;
inline constexpr std::uint32_t kMaxCustomItems = 50;
inline constexpr std::uint32_t kMaxReferences = 200;
inline constexpr std::uint32_t kMaxReferenceTags = 20;
inline constexpr std::uint32_t kMaxTrackProjects = 50;
inline constexpr std::uint32_t kMaxProjectVersions = 100;
inline constexpr std::uint32_t kMaxLinkedFiles = 100;

// A store file larger than this is refused before it is read: damage or a runaway tool, not the user's
// data, since the largest store the limits above let the data reach (every list at its limit, every text
// at its limit in four-byte characters, paths of 4095 bytes, every analysis result with all its points,
// markers and segments; measured with the writer by the store tests) is 504,178,795 bytes (about 481 MiB).
// The cap is more than four times that, and below the 2 GiB that a damaged file is often grown to.
inline constexpr std::uint64_t kMaxStoreFileBytes = 2'100'000'000;

// One storage failure. `text` is what the kind carries (a label, an identifier, a path, a validator's
// reason, the I/O or JSON reader's text); `number` is the found schema version, a field's limit or the size
// in bytes of a store file that is too large.
struct StorageError {
  StorageErrorKind kind = StorageErrorKind::Io;
  std::string text;
  std::uint64_t number = 0;

  static StorageError empty_path() { return {StorageErrorKind::EmptyPath, {}, 0}; }
  static StorageError empty_field(std::string label) {
    return {StorageErrorKind::EmptyField, std::move(label), 0};
  }
  static StorageError field_too_long(std::string label, std::uint64_t max) {
    return {StorageErrorKind::FieldTooLong, std::move(label), max};
  }
  static StorageError project_not_found(std::string id) {
    return {StorageErrorKind::ProjectNotFound, std::move(id), 0};
  }
  static StorageError version_not_found(std::string id) {
    return {StorageErrorKind::VersionNotFound, std::move(id), 0};
  }
  static StorageError history_entry_not_found(std::string id) {
    return {StorageErrorKind::HistoryEntryNotFound, std::move(id), 0};
  }
  static StorageError linked_file_not_found(std::string id) {
    return {StorageErrorKind::LinkedFileNotFound, std::move(id), 0};
  }
  static StorageError checklist_item_not_found(std::string id) {
    return {StorageErrorKind::ChecklistItemNotFound, std::move(id), 0};
  }
  static StorageError reference_not_found(std::string id) {
    return {StorageErrorKind::ReferenceNotFound, std::move(id), 0};
  }
  static StorageError reference_path_in_use(std::string path) {
    return {StorageErrorKind::ReferencePathInUse, std::move(path), 0};
  }
  static StorageError too_many_custom_items() {
    return {StorageErrorKind::TooManyCustomItems, {}, kMaxCustomItems};
  }
  static StorageError too_many_references() {
    return {StorageErrorKind::TooManyReferences, {}, kMaxReferences};
  }
  static StorageError too_many_projects() {
    return {StorageErrorKind::TooManyProjects, {}, kMaxTrackProjects};
  }
  static StorageError too_many_versions() {
    return {StorageErrorKind::TooManyVersions, {}, kMaxProjectVersions};
  }
  static StorageError too_many_linked_files() {
    return {StorageErrorKind::TooManyLinkedFiles, {}, kMaxLinkedFiles};
  }
  static StorageError store_file_too_large(std::uint64_t size) {
    return {StorageErrorKind::StoreFileTooLarge, {}, size};
  }
  static StorageError too_many_tags() { return {StorageErrorKind::TooManyTags, {}, kMaxReferenceTags}; }
  static StorageError invalid_creative_brief(std::string reason) {
    return {StorageErrorKind::InvalidCreativeBrief, std::move(reason), 0};
  }
  static StorageError invalid_production_profile(std::string reason) {
    return {StorageErrorKind::InvalidProductionProfile, std::move(reason), 0};
  }
  static StorageError invalid_production_plan(std::string reason) {
    return {StorageErrorKind::InvalidProductionPlan, std::move(reason), 0};
  }
  static StorageError invalid_ear_training_progress(std::string reason) {
    return {StorageErrorKind::InvalidEarTrainingProgress, std::move(reason), 0};
  }
  static StorageError schema_too_new(std::uint32_t found) {
    return {StorageErrorKind::SchemaTooNew, {}, found};
  }
  static StorageError file_unavailable(std::string path) {
    return {StorageErrorKind::FileUnavailable, std::move(path), 0};
  }
  static StorageError io(std::string reason) { return {StorageErrorKind::Io, std::move(reason), 0}; }
  static StorageError io(const platform::IoError& error) { return io(error.text); }
  static StorageError json(std::string reason) { return {StorageErrorKind::Json, std::move(reason), 0}; }

  bool operator==(const StorageError&) const = default;
};

// The text a storage command answers with for this error.
std::string storage_error_message(const StorageError& error);

}  // namespace sonvira::store
