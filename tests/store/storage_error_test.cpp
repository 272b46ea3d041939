#include "store/storage_error.h"

#include <gtest/gtest.h>

#include "platform/io_error.h"

namespace sonvira::store {
namespace {

TEST(StorageError, EveryKindHasItsText) {
  const std::pair<StorageError, const char*> cases[] = {
      {StorageError::empty_path(), "Path is empty."},
      {StorageError::empty_field("Project name"), "Project name is empty."},
      {StorageError::project_not_found("project-1-0"), "Track project was not found: project-1-0"},
      {StorageError::version_not_found("version-1-0"), "Track project version was not found: version-1-0"},
      {StorageError::history_entry_not_found("analysis-1-0"),
       "Analysis history entry was not found: analysis-1-0"},
      {StorageError::linked_file_not_found("linked-1-0"), "Project linked file was not found: linked-1-0"},
      {StorageError::checklist_item_not_found("cover-ready"),
       "Release checklist item was not found: cover-ready"},
      {StorageError::reference_not_found("reference-1-0"), "Reference entry was not found: reference-1-0"},
      {StorageError::reference_path_in_use("/m/a.wav"), "A reference entry already uses this file: /m/a.wav"},
      {StorageError::too_many_custom_items(),
       "A project cannot contain more than 50 custom checklist items."},
      {StorageError::too_many_references(), "The reference library cannot contain more than 200 entries."},
      {StorageError::too_many_tags(), "A reference entry cannot contain more than 20 tags."},
      {StorageError::invalid_creative_brief("moods must contain 1-3 values"),
       "Creative brief is invalid: moods must contain 1-3 values"},
      {StorageError::invalid_production_profile("each DAW can appear only once"),
       "Production profile is invalid: each DAW can appear only once"},
      {StorageError::invalid_production_plan("unsupported plan version 2"),
       "Production plan is invalid: unsupported plan version 2"},
      {StorageError::invalid_ear_training_progress("history exceeds 24 sessions"),
       "Ear training progress is invalid: history exceeds 24 sessions"},
      {StorageError::schema_too_new(11), "Storage schema version 11 is newer than supported version 10."},
      {StorageError::schema_too_new(4294967295u),
       "Storage schema version 4294967295 is newer than supported version 10."},
      {StorageError::field_too_long("Reference tag", 40), "Reference tag is longer than 40 characters."},
      {StorageError::file_unavailable("/m/a.wav"), "Recent file is unavailable or was moved: /m/a.wav"},
      {StorageError::io(platform::os_error(13)), "Storage I/O error: Permission denied (os error 13)"},
      {StorageError::io("stream did not contain valid UTF-8"),
       "Storage I/O error: stream did not contain valid UTF-8"},
      {StorageError::json("trailing characters at line 3 column 2"),
       "Storage JSON error: trailing characters at line 3 column 2"},
      {StorageError::store_file_too_large(2147483648u),
       "Storage file size 2147483648 bytes is larger than supported size 2100000000 bytes."},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(storage_error_message(error), text);
}

}  // namespace
}  // namespace sonvira::store
