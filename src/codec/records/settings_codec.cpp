#include "codec/records/settings_codec.h"

#include "codec/records/field_place.h"
#include "codec/stored_readers.h"

namespace sonvira::codec {

std::expected<AppSettings, std::string> read_stored_app_settings(JsonReader& reader) {
  return read_stored<AppSettings>(reader);
}

std::expected<CurrentSession, std::string> read_stored_current_session(JsonReader& reader) {
  return read_stored<CurrentSession>(reader);
}

std::expected<std::vector<RecentFile>, std::string> read_stored_recent_file_list(JsonReader& reader) {
  return read_stored_list<RecentFile>(reader);
}

std::expected<EarTrainingProgress, std::string> read_stored_ear_training_progress(JsonReader& reader) {
  return read_stored<EarTrainingProgress>(reader);
}

std::size_t match_app_settings_field(std::string_view key) {
  return field_place<AppSettings>(key);
}

std::string write_app_settings_response(const AppSettings& settings) {
  return write_record_response(settings);
}

std::string write_current_session_response(const CurrentSession& session) {
  return write_record_response(session);
}

std::string write_ear_training_progress_response(const EarTrainingProgress& progress) {
  return write_record_response(progress);
}

}  // namespace sonvira::codec
