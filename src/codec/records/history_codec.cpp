#include "codec/records/history_codec.h"

#include "codec/records/field_place.h"
#include "codec/stored_readers.h"

namespace sonvira::codec {

std::expected<AnalysisHistoryEntry, std::string> read_stored_analysis_history_entry(JsonReader& reader) {
  return read_stored<AnalysisHistoryEntry>(reader);
}

std::expected<std::vector<AnalysisHistoryEntry>, std::string> read_stored_analysis_history_entry_list(
    JsonReader& reader) {
  return read_stored_list<AnalysisHistoryEntry>(reader);
}

std::expected<HistoryAudioFileInfo, std::string> read_stored_history_audio_file_info(JsonReader& reader) {
  return read_stored<HistoryAudioFileInfo>(reader);
}

std::expected<std::optional<HistoryAudioFileInfo>, std::string> read_stored_optional_history_audio_file_info(
    JsonReader& reader) {
  return read_stored_optional<HistoryAudioFileInfo>(reader);
}

std::expected<HistoryExportCheck, std::string> read_stored_history_export_check(JsonReader& reader) {
  return read_stored<HistoryExportCheck>(reader);
}

std::expected<AnalysisHistoryEntry, std::string> decode_analysis_history_entry_value(const JsonValue& value) {
  return decode_value<AnalysisHistoryEntry>(value);
}

std::expected<NewAnalysisHistoryEntry, std::string> decode_new_analysis_history_entry_value(
    const JsonValue& value) {
  return decode_value<NewAnalysisHistoryEntry>(value);
}

std::expected<HistoryAudioFileInfo, std::string> decode_history_audio_file_info_value(
    const JsonValue& value) {
  return decode_value<HistoryAudioFileInfo>(value);
}

std::expected<HistoryExportCheck, std::string> decode_history_export_check_value(const JsonValue& value) {
  return decode_value<HistoryExportCheck>(value);
}

std::size_t match_analysis_history_entry_field(std::string_view key) {
  return field_place<AnalysisHistoryEntry>(key);
}

std::size_t match_new_analysis_history_entry_field(std::string_view key) {
  return field_place<NewAnalysisHistoryEntry>(key);
}

std::size_t match_history_audio_file_info_field(std::string_view key) {
  return field_place<HistoryAudioFileInfo>(key);
}

std::size_t match_history_rule_result_field(std::string_view key) {
  return field_place<HistoryRuleResult>(key);
}

}  // namespace sonvira::codec
