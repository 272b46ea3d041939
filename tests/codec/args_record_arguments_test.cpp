#include <gtest/gtest.h>

#include <string>

#include "codec/args/record_arguments.h"
#include "codec/records/record_codecs.h"
#include "codec/records_fixtures.h"
#include "codec/records_test_support.h"

namespace sonvira::codec {
namespace {

using testing::parse;

// Runs one decoder against an argument object given as JSON text; "bytes" stands for a raw bytes payload.
template <class Decoder>
auto run(Decoder decoder, std::string_view command, std::string_view key, std::string_view arguments) {
  if (arguments == "bytes") return decoder(command, key, CommandPayload::bytes());
  const auto value = parse(arguments);
  return decoder(command, key, CommandPayload::json(value));
}

template <class Decoder>
std::string refusal(Decoder decoder, std::string_view command, std::string_view key,
                    std::string_view arguments) {
  auto result = run(decoder, command, key, arguments);
  EXPECT_FALSE(result) << command << " " << arguments;
  return result ? std::string() : result.error();
}

struct RequiredRow {
  const char* command;
  const char* key;
  // Refusal of null: what the invalid-type text expects.
  const char* expecting;
};

// Every required record or enumeration argument: absent, null, a bytes payload and a number are refused with
// the command layer's texts; the key must be found in the argument object itself.
template <class Decoder>
void expect_required_refusals(Decoder decoder, const RequiredRow& row) {
  SCOPED_TRACE(row.command);
  const std::string prefix =
      std::string("invalid args `") + row.key + "` for command `" + row.command + "`: ";
  EXPECT_EQ(refusal(decoder, row.command, row.key, "{}"),
            prefix + "command " + row.command + " missing required key " + row.key);
  EXPECT_EQ(refusal(decoder, row.command, row.key, "[]"),
            prefix + "command " + row.command + " missing required key " + row.key);
  EXPECT_EQ(refusal(decoder, row.command, row.key, std::string("{\"") + row.key + "\":null}"),
            prefix + "invalid type: null, expected " + row.expecting);
  EXPECT_EQ(refusal(decoder, row.command, row.key, std::string("{\"") + row.key + "\":5}"),
            prefix + "invalid type: integer `5`, expected " + row.expecting);
  EXPECT_EQ(refusal(decoder, row.command, row.key, "bytes"), prefix + "command " + row.command +
                                                                 " expected a value for key " + row.key +
                                                                 " but the IPC call used a bytes payload");
}

TEST(RecordArguments, RequiredArgumentsAreRefusedWithTheCommandLayerTexts) {
  expect_required_refusals(decode_app_settings_argument, {"save_settings", "settings", "struct AppSettings"});
  expect_required_refusals(decode_new_reference_entry_argument,
                           {"add_reference_entry", "entry", "struct NewReferenceEntry"});
  expect_required_refusals(decode_track_project_status_argument,
                           {"set_track_project_status", "status", "string or map"});
  expect_required_refusals(decode_analysis_history_entry_argument,
                           {"add_project_version", "historyEntry", "struct AnalysisHistoryEntry"});
  expect_required_refusals(decode_analysis_history_entry_argument,
                           {"import_analysis_history_entry", "entry", "struct AnalysisHistoryEntry"});
  expect_required_refusals(decode_history_audio_file_info_argument,
                           {"relink_reference_entry", "file", "struct HistoryAudioFileInfo"});
  expect_required_refusals(decode_new_analysis_history_entry_argument,
                           {"add_analysis_history_entry", "entry", "struct NewAnalysisHistoryEntry"});
  expect_required_refusals(decode_ear_training_session_record_argument,
                           {"record_ear_training_session", "session", "struct EarTrainingSessionRecord"});
  for (const char* command :
       {"set_playback_slot_volume", "select_playback_slot", "clear_playback_slot", "load_playback_slot"}) {
    expect_required_refusals(decode_playback_slot_id_argument, {command, "slot", "string or map"});
  }
  expect_required_refusals(decode_creative_reference_platform_argument,
                           {"open_creative_reference_search", "platform", "string or map"});
}

TEST(RecordArguments, RequiredArgumentsDecodeTheirValue) {
  auto settings = run(decode_app_settings_argument, "save_settings", "settings", R"({"settings":["en"]})");
  ASSERT_TRUE(settings) << settings.error();
  EXPECT_EQ(settings->language, AppLanguage::En);
  EXPECT_EQ(settings->activeSection, AppSection::Analyzer);
  EXPECT_EQ(run(decode_app_settings_argument, "save_settings", "settings", R"({"settings":{}})").value(),
            AppSettings{});

  EXPECT_EQ(run(decode_track_project_status_argument, "set_track_project_status", "status",
                R"({"status":{"ready":null}})")
                .value(),
            TrackProjectStatus::Ready);
  EXPECT_EQ(
      refusal(decode_track_project_status_argument, "set_track_project_status", "status",
              R"({"status":"Draft"})"),
      "invalid args `status` for command `set_track_project_status`: unknown variant `Draft`, expected one "
      "of `idea`, `draft`, `mix`, `mastering`, `review`, `ready`, `released`, `archive`");
  EXPECT_EQ(run(decode_playback_slot_id_argument, "select_playback_slot", "slot", R"({"slot":"b"})").value(),
            PlaybackSlotId::B);
  EXPECT_EQ(
      refusal(decode_playback_slot_id_argument, "select_playback_slot", "slot", R"({"slot":"c"})"),
      "invalid args `slot` for command `select_playback_slot`: unknown variant `c`, expected `a` or `b`");
  EXPECT_EQ(refusal(decode_creative_reference_platform_argument, "open_creative_reference_search", "platform",
                    R"({"platform":"deezer"})"),
            "invalid args `platform` for command `open_creative_reference_search`: unknown variant `deezer`, "
            "expected one of `yandex-music`, `spotify`, `apple-music`, `youtube-music`");

  const auto entry = fixtures::full_history_entry();
  const auto arguments = R"({"historyEntry":)" + write_compact(entry) + "}";
  EXPECT_EQ(
      run(decode_analysis_history_entry_argument, "add_project_version", "historyEntry", arguments).value(),
      entry);
  EXPECT_EQ(refusal(decode_analysis_history_entry_argument, "import_analysis_history_entry", "entry",
                    R"({"entry":{"id":"x"}})"),
            "invalid args `entry` for command `import_analysis_history_entry`: missing field `path`");
  // Without the two versions a stored entry takes their defaults; null is refused.
  auto unversioned = parse(arguments);
  auto& object = unversioned.as_object()["historyEntry"].as_object();
  object.erase("appVersion");
  object.erase("scoringVersion");
  auto decoded = decode_analysis_history_entry_argument("add_project_version", "historyEntry",
                                                        CommandPayload::json(unversioned));
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->appVersion, "unknown");
  EXPECT_EQ(decoded->scoringVersion, "legacy-1");
  object["appVersion"] = JsonValue(nullptr);
  EXPECT_EQ(
      decode_analysis_history_entry_argument("add_project_version", "historyEntry",
                                             CommandPayload::json(unversioned))
          .error(),
      "invalid args `historyEntry` for command `add_project_version`: invalid type: null, expected a string");
}

TEST(RecordArguments, OptionalArgumentsGiveNoneWhenAbsentOrNull) {
  struct Row {
    const char* command;
    const char* key;
    const char* expecting;
  };
  auto check = [](auto decoder, const Row& row) {
    SCOPED_TRACE(row.command);
    for (std::string arguments : {std::string("{}"), std::string("{\"") + row.key + "\":null}",
                                  std::string("[1]"), std::string("\"text\"")}) {
      auto result = run(decoder, row.command, row.key, arguments);
      ASSERT_TRUE(result) << result.error();
      EXPECT_FALSE(result->has_value()) << arguments;
    }
    const std::string prefix =
        std::string("invalid args `") + row.key + "` for command `" + row.command + "`: ";
    EXPECT_EQ(refusal(decoder, row.command, row.key, std::string("{\"") + row.key + "\":5}"),
              prefix + "invalid type: integer `5`, expected " + row.expecting);
    EXPECT_EQ(refusal(decoder, row.command, row.key, std::string("{\"") + row.key + "\":\"x\"}"),
              prefix + "invalid type: string \"x\", expected " + row.expecting);
    EXPECT_EQ(refusal(decoder, row.command, row.key, "bytes"), prefix + "command " + row.command +
                                                                   " expected a value for key " + row.key +
                                                                   " but the IPC call used a bytes payload");
  };
  check(decode_optional_audio_analysis_result_argument,
        {"relink_reference_entry", "analysis", "struct AudioAnalysisResult"});
  check(decode_optional_creative_brief_draft_argument,
        {"set_project_creative_brief", "creativeBrief", "struct CreativeBriefDraft"});
  check(decode_optional_production_profile_snapshot_argument,
        {"set_project_production_profile", "productionProfile", "struct ProductionProfileSnapshot"});
  check(decode_optional_production_plan_snapshot_argument,
        {"set_project_production_plan", "productionPlan", "struct ProductionPlanSnapshot"});

  const auto plan = *fixtures::full_store().trackProjects[0].productionPlan;
  auto decoded = run(decode_optional_production_plan_snapshot_argument, "set_project_production_plan",
                     "productionPlan", R"({"productionPlan":)" + write_compact(plan) + "}");
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(**decoded, plan);
  auto analysis = run(decode_optional_audio_analysis_result_argument, "relink_reference_entry", "analysis",
                      R"({"analysis":)" + write_compact(fixtures::full_analysis()) + "}");
  EXPECT_EQ(**analysis, fixtures::full_analysis());
}

TEST(ResultWriters, SingleRecordAnswersAreCompact) {
  EXPECT_EQ(
      write_app_settings_response(AppSettings{}),
      R"({"language":"ru","activeSection":"analyzer","interfaceDensity":"comfortable","reduceMotion":false,)"
      R"("showTechnicalDetailsByDefault":false,"onboardingVersion":0,"referencePlayer":{"trackAVolume":1.0,)"
      R"("referenceBVolume":1.0,"loudnessMatchEnabled":false}})");
  EXPECT_EQ(write_current_session_response(CurrentSession{}), R"({"activePath":null})");
  EXPECT_EQ(write_current_session_response(CurrentSession{""}), R"({"activePath":""})");
  EXPECT_EQ(write_ear_training_progress_response(EarTrainingProgress{}),
            R"({"progressVersion":1,"sessions":[]})");
  EXPECT_EQ(
      write_ear_training_progress_response(fixtures::full_store().earTrainingProgress),
      R"({"progressVersion":1,"sessions":[{"completedAtMs":1718000600000,"course":"dynamics-effects",)"
      R"("difficulty":"precise","correct":6,"total":8,"bySkill":[{"skill":"compression-attack","correct":2,)"
      R"("total":3},{"skill":"reverb","correct":4,"total":5}]}]})");
}

}  // namespace
}  // namespace sonvira::codec
