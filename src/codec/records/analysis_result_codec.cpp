#include "codec/records/analysis_result_codec.h"

#include "codec/records/field_place.h"
#include "codec/stored_readers.h"

namespace sonvira::codec {

std::expected<AudioAnalysisResult, std::string> decode_audio_analysis_result_value(const JsonValue& value) {
  return decode_value<AudioAnalysisResult>(value);
}

std::expected<AudioAnalysisResult, std::string> read_stored_audio_analysis_result(JsonReader& reader) {
  return read_stored<AudioAnalysisResult>(reader);
}

std::expected<std::optional<AudioAnalysisResult>, std::string> read_stored_optional_audio_analysis_result(
    JsonReader& reader) {
  return read_stored_optional<AudioAnalysisResult>(reader);
}

std::size_t match_audio_analysis_result_field(std::string_view key) {
  return field_place<AudioAnalysisResult>(key);
}

std::size_t match_loop_inspection_result_field(std::string_view key) {
  return field_place<LoopInspectionResult>(key);
}

std::string write_audio_analysis_result_response(const AudioAnalysisResult& result) {
  return write_record_response(result);
}

}  // namespace sonvira::codec
