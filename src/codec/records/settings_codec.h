#pragma once

// The JSON form of the settings, the recent files, the open file and the ear-training progress.

#include <expected>
#include <string>
#include <vector>

#include "codec/json_reader.h"
#include "codec/json_value.h"
#include "codec/record.h"
#include "codec/records/ear_training.h"
#include "codec/records/settings.h"

namespace sonvira::codec {

constexpr auto json_table(RecordTag<ReferencePlayerSettings>) {
  using R = ReferencePlayerSettings;
  return record("ReferencePlayerSettings", field("trackAVolume", &R::trackAVolume, defaulted),
                field("referenceBVolume", &R::referenceBVolume, defaulted),
                field("loudnessMatchEnabled", &R::loudnessMatchEnabled, defaulted));
}

constexpr auto json_table(RecordTag<AppSettings>) {
  using R = AppSettings;
  return record("AppSettings", field("language", &R::language, defaulted),
                field("activeSection", &R::activeSection, defaulted),
                field("interfaceDensity", &R::interfaceDensity, defaulted),
                field("reduceMotion", &R::reduceMotion, defaulted),
                field("showTechnicalDetailsByDefault", &R::showTechnicalDetailsByDefault, defaulted),
                field("onboardingVersion", &R::onboardingVersion, defaulted),
                field("referencePlayer", &R::referencePlayer, defaulted));
}

constexpr auto json_table(RecordTag<RecentFile>) {
  using R = RecentFile;
  return record("RecentFile", field("path", &R::path), field("addedAtMs", &R::addedAtMs));
}

constexpr auto json_table(RecordTag<CurrentSession>) {
  using R = CurrentSession;
  return record("CurrentSession", field("activePath", &R::activePath, none));
}

constexpr auto json_table(RecordTag<EarTrainingSkillRecord>) {
  using R = EarTrainingSkillRecord;
  return record("EarTrainingSkillRecord", field("skill", &R::skill), field("correct", &R::correct),
                field("total", &R::total));
}

constexpr auto json_table(RecordTag<EarTrainingSessionRecord>) {
  using R = EarTrainingSessionRecord;
  return record("EarTrainingSessionRecord", field("completedAtMs", &R::completedAtMs),
                field("course", &R::course), field("difficulty", &R::difficulty),
                field("correct", &R::correct), field("total", &R::total), field("bySkill", &R::bySkill));
}

constexpr auto json_table(RecordTag<EarTrainingProgress>) {
  using R = EarTrainingProgress;
  return record("EarTrainingProgress", field("progressVersion", &R::progressVersion, defaulted),
                field("sessions", &R::sessions, defaulted));
}

std::expected<AppSettings, std::string> read_stored_app_settings(JsonReader& reader);
std::expected<CurrentSession, std::string> read_stored_current_session(JsonReader& reader);
std::expected<std::vector<RecentFile>, std::string> read_stored_recent_file_list(JsonReader& reader);
std::expected<EarTrainingProgress, std::string> read_stored_ear_training_progress(JsonReader& reader);

std::size_t match_app_settings_field(std::string_view key);

// The single-record answers of the settings, session and ear-training commands, as compact JSON.
std::string write_app_settings_response(const AppSettings& settings);
std::string write_current_session_response(const CurrentSession& session);
std::string write_ear_training_progress_response(const EarTrainingProgress& progress);

}  // namespace sonvira::codec
