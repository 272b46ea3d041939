#pragma once

// The JSON form of analysis history entries and their detail records: key tables for the record machinery
// (codec/record.h), plus the named readers and decoders the store and the commands call.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/json_reader.h"
#include "codec/json_value.h"
#include "codec/record.h"
#include "codec/records/analysis_result_codec.h"
#include "codec/records/history.h"

namespace sonvira::codec {

// The key table of one file's header facts. Two records hold them: the history's HistoryAudioFileInfo
// (the format as a text, so that any stored text reads back) and the inspection command's AudioFileInfo
// (codec/records/audio_file_info.h, the format as the enumeration); both take their keys from here, so the
// two JSON forms cannot drift apart. `name` is the record's name in error texts.
template <class R>
constexpr auto file_info_table(std::string_view name) {
  return record(
      name, field("path", &R::path), field("fileName", &R::fileName), field("extension", &R::extension),
      field("format", &R::format), field("formatLabel", &R::formatLabel), field("codec", &R::codec),
      field("fileSizeBytes", &R::fileSizeBytes), field("durationSeconds", &R::durationSeconds, none),
      field("sampleRate", &R::sampleRate, none), field("channels", &R::channels, none),
      field("bitDepth", &R::bitDepth, none), field("sampleFrames", &R::sampleFrames, none));
}

constexpr auto json_table(RecordTag<HistoryAudioFileInfo>) {
  return file_info_table<HistoryAudioFileInfo>("HistoryAudioFileInfo");
}

// `actualValue` is required, but null is a value of it.
constexpr auto json_table(RecordTag<HistoryRuleResult>) {
  using R = HistoryRuleResult;
  return record("HistoryRuleResult", field("id", &R::id), field("metric", &R::metric),
                field("severity", &R::severity), field("messageKey", &R::messageKey),
                field("scoreImpact", &R::scoreImpact), field("actualValue", &R::actualValue),
                field("expected", &R::expected), field("rationale", &R::rationale));
}

constexpr auto json_table(RecordTag<HistoryExportFinding>) {
  using R = HistoryExportFinding;
  return record("HistoryExportFinding", field("id", &R::id), field("category", &R::category),
                field("severity", &R::severity), field("messageKey", &R::messageKey),
                field("replacements", &R::replacements, defaulted));
}

constexpr auto json_table(RecordTag<HistoryExportCheck>) {
  using R = HistoryExportCheck;
  return record("HistoryExportCheck", field("status", &R::status),
                field("passedCount", &R::passedCount, required, usize),
                field("warningCount", &R::warningCount, required, usize), field("findings", &R::findings));
}

// The six keys after `analysis` are defaulted, so an array form may stop after its ninth element; the three
// optional ones among them also take null as no value.
constexpr auto json_table(RecordTag<AnalysisHistoryEntry>) {
  using R = AnalysisHistoryEntry;
  return record(
      "AnalysisHistoryEntry", field("id", &R::id), field("path", &R::path), field("fileName", &R::fileName),
      field("format", &R::format), field("targetId", &R::targetId), field("score", &R::score),
      field("status", &R::status), field("createdAtMs", &R::createdAtMs), field("analysis", &R::analysis),
      field("fileInfo", &R::fileInfo, defaulted), field("triggeredRules", &R::triggeredRules, defaulted),
      field("primaryRecommendationKey", &R::primaryRecommendationKey, defaulted),
      field("exportCheck", &R::exportCheck, defaulted), field("appVersion", &R::appVersion, defaulted),
      field("scoringVersion", &R::scoringVersion, defaulted));
}

// A fresh entry has no defaults: only the recommendation may be null.
constexpr auto json_table(RecordTag<NewAnalysisHistoryEntry>) {
  using R = NewAnalysisHistoryEntry;
  return record("NewAnalysisHistoryEntry", field("path", &R::path), field("fileName", &R::fileName),
                field("format", &R::format), field("targetId", &R::targetId), field("score", &R::score),
                field("status", &R::status), field("analysis", &R::analysis), field("fileInfo", &R::fileInfo),
                field("triggeredRules", &R::triggeredRules),
                field("primaryRecommendationKey", &R::primaryRecommendationKey, none),
                field("exportCheck", &R::exportCheck), field("appVersion", &R::appVersion),
                field("scoringVersion", &R::scoringVersion));
}

// Store-text readers, each at the reader's position; errors carry the position suffix.
std::expected<AnalysisHistoryEntry, std::string> read_stored_analysis_history_entry(JsonReader& reader);
std::expected<std::vector<AnalysisHistoryEntry>, std::string> read_stored_analysis_history_entry_list(
    JsonReader& reader);
std::expected<HistoryAudioFileInfo, std::string> read_stored_history_audio_file_info(JsonReader& reader);
std::expected<std::optional<HistoryAudioFileInfo>, std::string> read_stored_optional_history_audio_file_info(
    JsonReader& reader);
std::expected<HistoryExportCheck, std::string> read_stored_history_export_check(JsonReader& reader);

// Value decoders of the records that arrive whole inside command arguments.
std::expected<AnalysisHistoryEntry, std::string> decode_analysis_history_entry_value(const JsonValue& value);
std::expected<NewAnalysisHistoryEntry, std::string> decode_new_analysis_history_entry_value(
    const JsonValue& value);
std::expected<HistoryAudioFileInfo, std::string> decode_history_audio_file_info_value(const JsonValue& value);
std::expected<HistoryExportCheck, std::string> decode_history_export_check_value(const JsonValue& value);

std::size_t match_analysis_history_entry_field(std::string_view key);
std::size_t match_new_analysis_history_entry_field(std::string_view key);
std::size_t match_history_audio_file_info_field(std::string_view key);
std::size_t match_history_rule_result_field(std::string_view key);

}  // namespace sonvira::codec
