#include "codec/args/record_arguments.h"

#include "codec/records/record_codecs.h"

namespace sonvira::codec {

std::expected<AppSettings, std::string> decode_app_settings_argument(std::string_view command,
                                                                     std::string_view key,
                                                                     const CommandPayload& payload) {
  return decode_required_argument<AppSettings>(command, key, payload);
}

std::expected<NewReferenceEntry, std::string> decode_new_reference_entry_argument(
    std::string_view command, std::string_view key, const CommandPayload& payload) {
  return decode_required_argument<NewReferenceEntry>(command, key, payload);
}

std::expected<TrackProjectStatus, std::string> decode_track_project_status_argument(
    std::string_view command, std::string_view key, const CommandPayload& payload) {
  return decode_required_argument<TrackProjectStatus>(command, key, payload);
}

std::expected<AnalysisHistoryEntry, std::string> decode_analysis_history_entry_argument(
    std::string_view command, std::string_view key, const CommandPayload& payload) {
  return decode_required_argument<AnalysisHistoryEntry>(command, key, payload);
}

std::expected<HistoryAudioFileInfo, std::string> decode_history_audio_file_info_argument(
    std::string_view command, std::string_view key, const CommandPayload& payload) {
  return decode_required_argument<HistoryAudioFileInfo>(command, key, payload);
}

std::expected<NewAnalysisHistoryEntry, std::string> decode_new_analysis_history_entry_argument(
    std::string_view command, std::string_view key, const CommandPayload& payload) {
  return decode_required_argument<NewAnalysisHistoryEntry>(command, key, payload);
}

std::expected<EarTrainingSessionRecord, std::string> decode_ear_training_session_record_argument(
    std::string_view command, std::string_view key, const CommandPayload& payload) {
  return decode_required_argument<EarTrainingSessionRecord>(command, key, payload);
}

std::expected<PlaybackSlotId, std::string> decode_playback_slot_id_argument(std::string_view command,
                                                                            std::string_view key,
                                                                            const CommandPayload& payload) {
  return decode_required_argument<PlaybackSlotId>(command, key, payload);
}

std::expected<CreativeReferencePlatform, std::string> decode_creative_reference_platform_argument(
    std::string_view command, std::string_view key, const CommandPayload& payload) {
  return decode_required_argument<CreativeReferencePlatform>(command, key, payload);
}

std::expected<std::optional<AudioAnalysisResult>, std::string> decode_optional_audio_analysis_result_argument(
    std::string_view command, std::string_view key, const CommandPayload& payload) {
  return decode_optional_argument<AudioAnalysisResult>(command, key, payload);
}

std::expected<std::optional<CreativeBriefDraft>, std::string> decode_optional_creative_brief_draft_argument(
    std::string_view command, std::string_view key, const CommandPayload& payload) {
  return decode_optional_argument<CreativeBriefDraft>(command, key, payload);
}

std::expected<std::optional<ProductionProfileSnapshot>, std::string>
decode_optional_production_profile_snapshot_argument(std::string_view command, std::string_view key,
                                                     const CommandPayload& payload) {
  return decode_optional_argument<ProductionProfileSnapshot>(command, key, payload);
}

std::expected<std::optional<ProductionPlanSnapshot>, std::string>
decode_optional_production_plan_snapshot_argument(std::string_view command, std::string_view key,
                                                  const CommandPayload& payload) {
  return decode_optional_argument<ProductionPlanSnapshot>(command, key, payload);
}

}  // namespace sonvira::codec
