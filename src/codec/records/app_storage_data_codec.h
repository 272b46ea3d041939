#pragma once

// The JSON form of the store root, its reader from the store file's text and its writer into it.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "codec/json_reader.h"
#include "codec/record.h"
#include "codec/records/app_storage_data.h"
#include "codec/records/project_codec.h"
#include "codec/records/settings_codec.h"

namespace sonvira::codec {

// A store written before a key existed takes that key's default; a store without `schemaVersion` is a
// version-1 store. `settings`, `recentFiles` and `currentSession` are required.
constexpr auto json_table(RecordTag<AppStorageData>) {
  using R = AppStorageData;
  return record(
      "AppStorageData", field("schemaVersion", &R::schemaVersion, defaulted), field("settings", &R::settings),
      field("recentFiles", &R::recentFiles), field("currentSession", &R::currentSession),
      field("analysisHistory", &R::analysisHistory, defaulted),
      field("trackProjects", &R::trackProjects, defaulted), field("references", &R::references, defaulted),
      field("earTrainingProgress", &R::earTrainingProgress, defaulted));
}

// Reads the root at the reader's position; the caller checks what follows it.
std::expected<AppStorageData, std::string> read_stored_app_storage_data(JsonReader& reader);

// A whole store text: the root and nothing after it but white space.
std::expected<AppStorageData, std::string> read_store_text(std::string_view text);

// The indented store text. Refused, rather than written with null in their place, when a required number is
// not finite (it could not be read back) or a text is not valid UTF-8. size_hint: the length the text is
// expected to have (the previous store text's, say), so that it is built without growing; 0 when unknown.
std::expected<std::string, std::string> write_store_json(const AppStorageData& store,
                                                         std::size_t size_hint = 0);

// Whether write_store_json would write the store: its required numbers are finite and its texts UTF-8.
bool store_text_can_be_written(const AppStorageData& store);

std::size_t match_app_storage_data_field(std::string_view key);

}  // namespace sonvira::codec
