#pragma once

// The command arguments that are records or enumerations, decoded from the call's payload with the texts the
// command is rejected with. Every failure comes back wrapped as "invalid args `{key}` for command `{cmd}`:
// {error}"; the command's body must not run then.
//
// Required arguments: an absent key fails with "command {cmd} missing required key {key}"; a record given as
// anything but an object or an array (null included) with "invalid type: {unexpected}, expected struct
// {Name}"; an enumeration given as anything but a text or a one-key object with "... expected string or map".
// Optional arguments: an absent key or null gives none without decoding. A bytes payload refuses both kinds.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "codec/args/command_payload.h"
#include "codec/enums.h"
#include "codec/record.h"
#include "codec/records/analysis_result.h"
#include "codec/records/creative_brief.h"
#include "codec/records/ear_training.h"
#include "codec/records/history.h"
#include "codec/records/production.h"
#include "codec/records/reference.h"
#include "codec/records/settings.h"

namespace sonvira::codec {

// The generic steps, for any record or enumeration with a key table or wire strings.
template <HasForm T>
std::expected<T, std::string> decode_required_argument(std::string_view command, std::string_view key,
                                                       const CommandPayload& payload) {
  auto value = find_required_argument(command, key, payload);
  if (!value) return std::unexpected(std::move(value.error()));
  auto decoded = decode_value<T>(**value);
  if (!decoded) return std::unexpected(invalid_args_text(command, key, decoded.error()));
  return std::move(*decoded);
}

template <HasForm T>
std::expected<std::optional<T>, std::string> decode_optional_argument(std::string_view command,
                                                                      std::string_view key,
                                                                      const CommandPayload& payload) {
  auto value = find_optional_argument(command, key, payload);
  if (!value) return std::unexpected(std::move(value.error()));
  if (*value == nullptr) return std::optional<T>();
  auto decoded = decode_value<T>(**value);
  if (!decoded) return std::unexpected(invalid_args_text(command, key, decoded.error()));
  return std::optional<T>(std::move(*decoded));
}

// `settings` of save_settings.
std::expected<AppSettings, std::string> decode_app_settings_argument(std::string_view command,
                                                                     std::string_view key,
                                                                     const CommandPayload& payload);
// `entry` of add_reference_entry.
std::expected<NewReferenceEntry, std::string> decode_new_reference_entry_argument(
    std::string_view command, std::string_view key, const CommandPayload& payload);
// `status` of set_track_project_status.
std::expected<TrackProjectStatus, std::string> decode_track_project_status_argument(
    std::string_view command, std::string_view key, const CommandPayload& payload);
// `historyEntry` of add_project_version and `entry` of import_analysis_history_entry.
std::expected<AnalysisHistoryEntry, std::string> decode_analysis_history_entry_argument(
    std::string_view command, std::string_view key, const CommandPayload& payload);
// `file` of relink_reference_entry.
std::expected<HistoryAudioFileInfo, std::string> decode_history_audio_file_info_argument(
    std::string_view command, std::string_view key, const CommandPayload& payload);
// `entry` of add_analysis_history_entry.
std::expected<NewAnalysisHistoryEntry, std::string> decode_new_analysis_history_entry_argument(
    std::string_view command, std::string_view key, const CommandPayload& payload);
// `session` of record_ear_training_session.
std::expected<EarTrainingSessionRecord, std::string> decode_ear_training_session_record_argument(
    std::string_view command, std::string_view key, const CommandPayload& payload);
// `slot` of load_playback_slot, select_playback_slot, clear_playback_slot and set_playback_slot_volume.
std::expected<PlaybackSlotId, std::string> decode_playback_slot_id_argument(std::string_view command,
                                                                            std::string_view key,
                                                                            const CommandPayload& payload);
// `platform` of open_creative_reference_search.
std::expected<CreativeReferencePlatform, std::string> decode_creative_reference_platform_argument(
    std::string_view command, std::string_view key, const CommandPayload& payload);

// `analysis` of relink_reference_entry.
std::expected<std::optional<AudioAnalysisResult>, std::string> decode_optional_audio_analysis_result_argument(
    std::string_view command, std::string_view key, const CommandPayload& payload);
// `creativeBrief` of set_project_creative_brief.
std::expected<std::optional<CreativeBriefDraft>, std::string> decode_optional_creative_brief_draft_argument(
    std::string_view command, std::string_view key, const CommandPayload& payload);
// `productionProfile` of set_project_production_profile.
std::expected<std::optional<ProductionProfileSnapshot>, std::string>
decode_optional_production_profile_snapshot_argument(std::string_view command, std::string_view key,
                                                     const CommandPayload& payload);
// `productionPlan` of set_project_production_plan.
std::expected<std::optional<ProductionPlanSnapshot>, std::string>
decode_optional_production_plan_snapshot_argument(std::string_view command, std::string_view key,
                                                  const CommandPayload& payload);

}  // namespace sonvira::codec
