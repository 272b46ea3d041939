#include "codec/records/project_codec.h"

#include "codec/records/field_place.h"
#include "codec/stored_readers.h"

namespace sonvira::codec {

std::expected<std::vector<TrackProject>, std::string> read_stored_track_project_list(JsonReader& reader) {
  return read_stored_list<TrackProject>(reader);
}

std::expected<std::vector<ReferenceEntry>, std::string> read_stored_reference_entry_list(JsonReader& reader) {
  return read_stored_list<ReferenceEntry>(reader);
}

std::size_t match_track_project_field(std::string_view key) {
  return field_place<TrackProject>(key);
}

std::size_t match_reference_entry_field(std::string_view key) {
  return field_place<ReferenceEntry>(key);
}

std::size_t match_new_reference_entry_field(std::string_view key) {
  return field_place<NewReferenceEntry>(key);
}

}  // namespace sonvira::codec
