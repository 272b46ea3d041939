#pragma once

// The JSON form of track projects and of the reference library.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "codec/json_reader.h"
#include "codec/json_value.h"
#include "codec/record.h"
#include "codec/records/creative_brief_codec.h"
#include "codec/records/history_codec.h"
#include "codec/records/production_codec.h"
#include "codec/records/reference.h"
#include "codec/records/release_readiness_codec.h"
#include "codec/records/track_project.h"

namespace sonvira::codec {

constexpr auto json_table(RecordTag<ProjectLinkedFile>) {
  using R = ProjectLinkedFile;
  return record("ProjectLinkedFile", field("id", &R::id), field("label", &R::label), field("path", &R::path),
                field("addedAtMs", &R::addedAtMs));
}

constexpr auto json_table(RecordTag<TrackProjectVersion>) {
  using R = TrackProjectVersion;
  return record("TrackProjectVersion", field("id", &R::id), field("label", &R::label),
                field("notes", &R::notes), field("addedAtMs", &R::addedAtMs),
                field("historyEntry", &R::historyEntry));
}

constexpr auto json_table(RecordTag<TrackProject>) {
  using R = TrackProject;
  return record("TrackProject", field("id", &R::id), field("name", &R::name),
                field("createdAtMs", &R::createdAtMs), field("updatedAtMs", &R::updatedAtMs),
                field("status", &R::status, defaulted), field("notes", &R::notes, defaulted),
                field("notesUpdatedAtMs", &R::notesUpdatedAtMs, defaulted),
                field("referencePath", &R::referencePath, none), field("referenceId", &R::referenceId, none),
                field("linkedFiles", &R::linkedFiles, defaulted), field("versions", &R::versions),
                field("releaseReadiness", &R::releaseReadiness, defaulted),
                field("creativeBrief", &R::creativeBrief, none),
                field("productionProfile", &R::productionProfile, none),
                field("productionPlan", &R::productionPlan, none));
}

constexpr auto json_table(RecordTag<ReferenceEntry>) {
  using R = ReferenceEntry;
  return record("ReferenceEntry", field("id", &R::id), field("path", &R::path),
                field("fileName", &R::fileName), field("title", &R::title), field("artist", &R::artist),
                field("tags", &R::tags), field("comment", &R::comment), field("file", &R::file),
                field("analysis", &R::analysis, none), field("addedAtMs", &R::addedAtMs),
                field("updatedAtMs", &R::updatedAtMs));
}

constexpr auto json_table(RecordTag<NewReferenceEntry>) {
  using R = NewReferenceEntry;
  return record("NewReferenceEntry", field("path", &R::path), field("fileName", &R::fileName),
                field("title", &R::title), field("artist", &R::artist), field("tags", &R::tags),
                field("comment", &R::comment), field("file", &R::file),
                field("analysis", &R::analysis, none));
}

std::expected<std::vector<TrackProject>, std::string> read_stored_track_project_list(JsonReader& reader);
std::expected<std::vector<ReferenceEntry>, std::string> read_stored_reference_entry_list(JsonReader& reader);

std::size_t match_track_project_field(std::string_view key);
std::size_t match_reference_entry_field(std::string_view key);
std::size_t match_new_reference_entry_field(std::string_view key);

}  // namespace sonvira::codec
