#include <gtest/gtest.h>

#include <string>

#include "codec/records/audio_file_info.h"
#include "codec/records/history_codec.h"
#include "codec/records_fixtures.h"
#include "codec/records_test_support.h"

namespace sonvira::codec {
namespace {

using testing::compact;
using testing::expect_rows;
using testing::pretty;
using testing::Row;
using testing::swapped;
using testing::text_road;
using testing::value_road;
using testing::without_key;
using testing::without_position;

const std::string kAnalysis = compact(fixtures::bare_analysis());

// The nine required keys of a stored entry.
std::string entry_with(std::string_view extra) {
  return R"({"id":"analysis-1-0","path":"/a.wav","fileName":"a.wav","format":"wav","targetId":"streaming",)"
         R"("score":7.5,"status":"improve","createdAtMs":1718000000000,"analysis":)" +
         kAnalysis + (extra.empty() ? "" : ",") + std::string(extra) + "}";
}

const std::string kFileInfo =
    R"({"path":"/a.wav","fileName":"a.wav","extension":"wav","format":"wav","formatLabel":"WAV",)"
    R"("codec":"PCM","fileSizeBytes":1000})";
const std::string kExportCheck = R"({"status":"pass","passedCount":1,"warningCount":0,"findings":[]})";

std::string new_entry_with(std::string_view extra) {
  return R"({"path":"/a.wav","fileName":"a.wav","format":"wav","targetId":"streaming","score":7.5,)"
         R"("status":"improve","analysis":)" +
         kAnalysis + R"(,"fileInfo":)" + kFileInfo + R"(,"triggeredRules":[],"exportCheck":)" + kExportCheck +
         R"(,"appVersion":"1.0","scoringVersion":"technical-score-1")" + (extra.empty() ? "" : ",") +
         std::string(extra) + "}";
}

std::string rule_with(std::string_view actual) {
  return R"({"id":"r","metric":"m","severity":"warning","messageKey":"k","scoreImpact":-1,)" +
         std::string(actual) + R"(,"expected":"<= -1","rationale":"why"})";
}

std::string finding_with(std::string_view replacements) {
  return R"({"id":"f","category":"format","severity":"pass","messageKey":"k")" + std::string(replacements) +
         "}";
}

TEST(HistoryEntryCodec, FullEntryCrossesAllFourRoads) {
  const auto entry = fixtures::full_history_entry();
  for (const auto& text : {compact(entry), pretty(entry)}) {
    EXPECT_EQ(value_road<AnalysisHistoryEntry>(text).value(), entry);
    EXPECT_EQ(text_road<AnalysisHistoryEntry>(text).value(), entry);
  }
}

TEST(HistoryEntryCodec, StoredEntryKeyTable) {
  expect_rows<AnalysisHistoryEntry>({
      {"nine_required_keys", entry_with("")},
      {"optional_details_null",
       entry_with(R"("fileInfo":null,"primaryRecommendationKey":null,"exportCheck":null)")},
      {"app_version_null", entry_with(R"("appVersion":null)"), "invalid type: null, expected a string"},
      {"triggered_rules_null", entry_with(R"("triggeredRules":null)"),
       "invalid type: null, expected a sequence"},
      {"no_analysis", without_key(entry_with(""), R"("analysis":)" + kAnalysis), "missing field `analysis`"},
      {"no_id_and_no_created",
       swapped(swapped(entry_with(""), R"("id":"analysis-1-0",)", ""), R"("createdAtMs":1718000000000,)", ""),
       "missing field `id`"},
      // Wrong values are found before missing keys are settled.
      {"score_text_and_no_path",
       swapped(swapped(entry_with(""), R"("path":"/a.wav",)", ""), "7.5", "\"7.5\""),
       "invalid type: string \"7.5\", expected f64"},
      {"created_negative", swapped(entry_with(""), "1718000000000", "-1"),
       "invalid value: integer `-1`, expected u64"},
      {"created_whole_float", swapped(entry_with(""), "1718000000000", "1718000000000.0"),
       "invalid type: floating point `1718000000000.0`, expected u64"},
      {"score_out_of_range_is_form_only", swapped(entry_with(""), "7.5", "12")},
      {"file_name_in_other_case", swapped(entry_with(""), "\"fileName\"", "\"FileName\""),
       "missing field `fileName`"},
      {"rules_second_element_not_a_record",
       entry_with(R"("triggeredRules":[)" + rule_with(R"("actualValue":1)") + ",5]"),
       "invalid type: integer `5`, expected struct HistoryRuleResult"},
      {"entry_not_a_record", "\"entry\"",
       "invalid type: string \"entry\", expected struct AnalysisHistoryEntry"},
  });

  auto defaults = value_road<AnalysisHistoryEntry>(entry_with("")).value();
  EXPECT_EQ(defaults.appVersion, "unknown");
  EXPECT_EQ(defaults.scoringVersion, "legacy-1");
  EXPECT_FALSE(defaults.fileInfo || defaults.primaryRecommendationKey || defaults.exportCheck);
  EXPECT_TRUE(defaults.triggeredRules.empty());
  // Empty texts stay texts: only the store's upgrade turns them into the defaults.
  auto empty = value_road<AnalysisHistoryEntry>(entry_with(R"("appVersion":"","scoringVersion":"")")).value();
  EXPECT_EQ(empty.appVersion, "");

  // Written back, every key is there.
  const auto written = compact(defaults);
  EXPECT_NE(written.find(R"("score":7.5,)"), std::string::npos);
  EXPECT_NE(written.find(R"("fileInfo":null,"triggeredRules":[],"primaryRecommendationKey":null,)"
                         R"("exportCheck":null,"appVersion":"unknown","scoringVersion":"legacy-1"})"),
            std::string::npos)
      << written;
  auto whole = value_road<AnalysisHistoryEntry>(swapped(entry_with(""), "7.5", "8")).value();
  EXPECT_NE(compact(whole).find(R"("score":8.0,)"), std::string::npos);
}

TEST(HistoryEntryCodec, StoredEntryArrayForm) {
  const std::string nine =
      R"(["analysis-1-0","/a.wav","a.wav","wav","streaming",7.5,"improve",1,)" + kAnalysis;
  auto short_form = value_road<AnalysisHistoryEntry>(nine + "]");
  ASSERT_TRUE(short_form) << short_form.error();
  EXPECT_FALSE(short_form->fileInfo || short_form->exportCheck);
  EXPECT_EQ(short_form->scoringVersion, "legacy-1");
  EXPECT_EQ(text_road<AnalysisHistoryEntry>(nine + "]").value(), *short_form);
  EXPECT_EQ(value_road<AnalysisHistoryEntry>(nine + R"(,null,[],null,null,"2.0"])").value().appVersion,
            "2.0");

  const std::string eight = R"(["analysis-1-0","/a.wav","a.wav","wav","streaming",7.5,"improve",1])";
  EXPECT_EQ(value_road<AnalysisHistoryEntry>(eight).error(),
            "invalid length 8, expected struct AnalysisHistoryEntry with 15 elements");
  EXPECT_EQ(without_position(text_road<AnalysisHistoryEntry>(eight).error()),
            "invalid length 8, expected struct AnalysisHistoryEntry with 15 elements");
  const std::string sixteen = nine + R"(,null,[],null,null,"a","b","extra"])";
  EXPECT_EQ(value_road<AnalysisHistoryEntry>(sixteen).error(),
            "invalid length 16, expected fewer elements in array");
  EXPECT_EQ(without_position(text_road<AnalysisHistoryEntry>(sixteen).error()), "trailing characters");
}

TEST(HistoryEntryCodec, NewEntryHasNoDefaults) {
  expect_rows<NewAnalysisHistoryEntry>({
      {"complete", new_entry_with("")},
      {"identifier_and_time_ignored", new_entry_with(R"("id":"x","createdAtMs":5)")},
      {"file_info_null", swapped(new_entry_with(""), kFileInfo, "null"),
       "invalid type: null, expected struct HistoryAudioFileInfo"},
      {"export_check_null", swapped(new_entry_with(""), kExportCheck, "null"),
       "invalid type: null, expected struct HistoryExportCheck"},
      {"no_app_version", without_key(new_entry_with(""), R"("appVersion":"1.0")"),
       "missing field `appVersion`"},
      {"no_triggered_rules", without_key(new_entry_with(""), R"("triggeredRules":[])"),
       "missing field `triggeredRules`"},
  });
  EXPECT_FALSE(value_road<NewAnalysisHistoryEntry>(new_entry_with("")).value().primaryRecommendationKey);

  const std::string thirteen = R"(["/a.wav","a.wav","wav","streaming",7.5,"improve",)" + kAnalysis + "," +
                               kFileInfo + ",[],null," + kExportCheck + R"(,"1.0","s"])";
  auto from_array = value_road<NewAnalysisHistoryEntry>(thirteen);
  ASSERT_TRUE(from_array) << from_array.error();
  EXPECT_FALSE(from_array->primaryRecommendationKey);
  const std::string twelve = swapped(thirteen, R"(,"s"])", "]");
  EXPECT_EQ(value_road<NewAnalysisHistoryEntry>(twelve).error(),
            "invalid length 12, expected struct NewAnalysisHistoryEntry with 13 elements");
  EXPECT_EQ(value_road<NewAnalysisHistoryEntry>("null").error(),
            "invalid type: null, expected struct NewAnalysisHistoryEntry");
}

TEST(HistoryDetailCodec, FileInfoKeyTable) {
  expect_rows<HistoryAudioFileInfo>({
      {"texts_and_size_only", kFileInfo},
      {"measurements_null",
       swapped(kFileInfo, "}",
               R"(,"durationSeconds":null,"sampleRate":null,"channels":null,"bitDepth":null,)"
               R"("sampleFrames":null})")},
      {"bit_depth_float", swapped(kFileInfo, "}", R"(,"bitDepth":24.0})"),
       "invalid type: floating point `24.0`, expected u16"},
      {"channels_too_large", swapped(kFileInfo, "}", R"(,"channels":65536})"),
       "invalid value: integer `65536`, expected u16"},
      {"sample_rate_largest", swapped(kFileInfo, "}", R"(,"sampleRate":4294967295})")},
      {"sample_rate_whole_float", swapped(kFileInfo, "}", R"(,"sampleRate":48000.0})"),
       "invalid type: floating point `48000.0`, expected u32"},
      {"size_null", swapped(kFileInfo, "1000", "null"), "invalid type: null, expected u64"},
      {"no_size", without_key(kFileInfo, R"("fileSizeBytes":1000)"), "missing field `fileSizeBytes`"},
      {"file_name_in_other_case", swapped(kFileInfo, "\"fileName\"", "\"FileName\""),
       "missing field `fileName`"},
      // Sorted keys on the value road: `channels` comes before `fileSizeBytes`; the text names what comes
      // first.
      {"two_faults", swapped(swapped(kFileInfo, "1000", "-1"), "}", R"(,"channels":"x"})"),
       "invalid type: string \"x\", expected u16", "invalid value: integer `-1`, expected u64"},
      {"seven_values", R"(["/a.wav","a.wav","wav","wav","WAV","PCM",1000])",
       "invalid length 7, expected struct HistoryAudioFileInfo with 12 elements"},
      {"twelve_values", R"(["/a.wav","a.wav","wav","wav","WAV","PCM",1000,null,null,null,null,null])"},
  });
  const std::string thirteen =
      R"(["/a.wav","a.wav","wav","wav","WAV","PCM",1000,null,null,null,null,null,1])";
  EXPECT_EQ(value_road<HistoryAudioFileInfo>(thirteen).error(),
            "invalid length 13, expected fewer elements in array");
  const std::string eleven = R"(["/a.wav","a.wav","wav","wav","WAV","PCM",1000,null,null,null,null])";
  EXPECT_EQ(value_road<HistoryAudioFileInfo>(eleven).error(),
            "invalid length 11, expected struct HistoryAudioFileInfo with 12 elements");
  EXPECT_EQ(text_road<HistoryAudioFileInfo>(R"({"path":"a","path":"b"})").error(),
            "duplicate field `path` at line 1 column 19");
  EXPECT_EQ(compact(value_road<HistoryAudioFileInfo>(kFileInfo).value()),
            R"({"path":"/a.wav","fileName":"a.wav","extension":"wav","format":"wav","formatLabel":"WAV",)"
            R"("codec":"PCM","fileSizeBytes":1000,"durationSeconds":null,"sampleRate":null,"channels":null,)"
            R"("bitDepth":null,"sampleFrames":null})");
}

// The inspection answer and the history's copy of it share one key table: the same facts write the same
// text through either record, and only the format's reading differs (the history keeps any text).
TEST(HistoryDetailCodec, InspectionAnswerAndStoredFileInfoShareTheirKeys) {
  AudioFileInfo info{"/m/a.flac", "a.flac", "flac", AudioFormat::Flac, "FLAC", "FLAC", 2048, 1.5, 48000,
                     2,           24,       72000};
  EXPECT_EQ(write_compact(info), write_compact(history_audio_file_info(info)));
  EXPECT_EQ(write_indented(info, 1), write_indented(history_audio_file_info(info), 1));
  info.durationSeconds.reset();
  info.bitDepth.reset();
  EXPECT_EQ(write_compact(info), write_compact(history_audio_file_info(info)));
  EXPECT_EQ(value_road<AudioFileInfo>(write_compact(info)).value(), info);
  EXPECT_EQ(field_count<AudioFileInfo>(), field_count<HistoryAudioFileInfo>());

  const std::string ogg = swapped(kFileInfo, R"("format":"wav")", R"("format":"ogg")");
  EXPECT_EQ(value_road<HistoryAudioFileInfo>(ogg).value().format, "ogg");
  EXPECT_EQ(value_road<AudioFileInfo>(ogg).error(),
            "unknown variant `ogg`, expected one of `wav`, `aiff`, `flac`, `mp3`");
  EXPECT_EQ(value_road<AudioFileInfo>(R"(["/a.wav","a.wav","wav","wav","WAV","PCM",1000])").error(),
            "invalid length 7, expected struct AudioFileInfo with 12 elements");
}

TEST(HistoryDetailCodec, RuleResultKeepsTheSeenValueWithItsKind) {
  expect_rows<HistoryRuleResult>({
      {"actual_null", rule_with(R"("actualValue":null)")},
      {"actual_missing", swapped(rule_with(R"("actualValue":1)"), R"("actualValue":1,)", ""),
       "missing field `actualValue`"},
      {"eight_values", R"(["r","m","s","k",1,[1,{"a":null}],"e","r"])"},
      {"seven_values", R"(["r","m","s","k",1,null,"e"])",
       "invalid length 7, expected struct HistoryRuleResult with 8 elements"},
  });
  struct Case {
    const char* actual;
    const char* written;
  };
  const Case cases[] = {
      {"\"12 dB\"", "\"12 dB\""},
      {"12", "12"},
      {"12.5", "12.5"},
      {"12.0", "12.0"},
      {"true", "true"},
      {"null", "null"},
      {"-3", "-3"},
      {"[]", "[]"},
      {R"({"b":1,"a":[2,3.5]})", R"({"a":[2,3.5],"b":1})"},
  };
  for (const auto& c : cases) {
    const auto rule = rule_with(std::string(R"("actualValue":)") + c.actual);
    for (auto decoded : {value_road<HistoryRuleResult>(rule), text_road<HistoryRuleResult>(rule)}) {
      ASSERT_TRUE(decoded) << decoded.error();
      const auto text = compact(*decoded);
      EXPECT_NE(text.find(std::string(R"("scoreImpact":-1.0,"actualValue":)") + c.written + ","),
                std::string::npos)
          << text;
    }
  }
}

TEST(HistoryDetailCodec, SeenValueIsIndentedLikeAnyOtherValue) {
  auto rule = fixtures::rule_result(testing::parse(R"({"only":[]})"));
  EXPECT_EQ(write_indented(rule, 1),
            "{\n"
            "    \"id\": \"true-peak-ceiling\",\n"
            "    \"metric\": \"truePeakDbtp\",\n"
            "    \"severity\": \"warning\",\n"
            "    \"messageKey\": \"rules.truePeak.over\",\n"
            "    \"scoreImpact\": -1.5,\n"
            "    \"actualValue\": {\n"
            "      \"only\": []\n"
            "    },\n"
            "    \"expected\": \"<= -1.0\",\n"
            "    \"rationale\": \"Streaming encoders can clip above -1 dBTP.\"\n"
            "  }");
}

TEST(HistoryDetailCodec, ExportCheckAndFindings) {
  expect_rows<HistoryExportCheck>({
      {"empty_findings", kExportCheck},
      {"no_findings", without_key(kExportCheck, R"("findings":[])"), "missing field `findings`"},
      {"findings_null", swapped(kExportCheck, R"("findings":[])", R"("findings":null)"),
       "invalid type: null, expected a sequence"},
      {"passed_negative", swapped(kExportCheck, R"("passedCount":1)", R"("passedCount":-1)"),
       "invalid value: integer `-1`, expected usize"},
      {"passed_fraction", swapped(kExportCheck, R"("passedCount":1)", R"("passedCount":2.5)"),
       "invalid type: floating point `2.5`, expected usize"},
      {"passed_whole_float", swapped(kExportCheck, R"("passedCount":1)", R"("passedCount":2.0)"),
       "invalid type: floating point `2.0`, expected usize"},
      {"passed_largest",
       swapped(kExportCheck, R"("passedCount":1)", R"("passedCount":18446744073709551615)")},
      {"finding_without_message_key",
       swapped(kExportCheck, R"("findings":[])", R"("findings":[{"id":"f","category":"c","severity":"s"}])"),
       "missing field `messageKey`"},
  });
  auto largest = value_road<HistoryExportCheck>(
      swapped(kExportCheck, R"("passedCount":1)", R"("passedCount":18446744073709551615)"));
  EXPECT_NE(compact(*largest).find("18446744073709551615"), std::string::npos);

  expect_rows<HistoryExportFinding>({
      {"no_replacements", finding_with("")},
      {"replacements_null", finding_with(R"(,"replacements":null)"), "invalid type: null, expected a map"},
      {"replacements_list", finding_with(R"(,"replacements":[])"), "invalid type: sequence, expected a map"},
      {"replacement_number", finding_with(R"(,"replacements":{"a":3})"),
       "invalid type: integer `3`, expected a string"},
      {"replacement_flag", finding_with(R"(,"replacements":{"a":true})"),
       "invalid type: boolean `true`, expected a string"},
      {"four_texts", R"(["f","format","pass","k"])"},
      {"three_values", R"(["f","format","pass"])",
       "invalid length 3, expected struct HistoryExportFinding with 5 elements"},
  });
  auto bare = value_road<HistoryExportFinding>(finding_with("")).value();
  EXPECT_TRUE(bare.replacements.empty());
  EXPECT_EQ(compact(bare),
            R"({"id":"f","category":"format","severity":"pass","messageKey":"k","replacements":{}})");
  EXPECT_EQ(value_road<HistoryExportFinding>(R"(["f","format","pass","k"])").value(), bare);

  // Names come back in ascending byte order; in the store text a repeated name keeps the later value.
  auto repeated =
      text_road<HistoryExportFinding>(finding_with(R"(,"replacements":{"b":"2","a":"1","b":"3"})"));
  ASSERT_TRUE(repeated) << repeated.error();
  EXPECT_EQ(repeated->replacements, (TextMap{{"a", "1"}, {"b", "3"}}));
  EXPECT_NE(compact(*repeated).find(R"("replacements":{"a":"1","b":"3"})"), std::string::npos);
  EXPECT_EQ(without_position(
                text_road<HistoryExportCheck>(swapped(kExportCheck, R"("findings":[])", R"("findings":[5])"))
                    .error()),
            "invalid type: integer `5`, expected struct HistoryExportFinding");
}

TEST(HistoryDetailCodec, OptionalDetailReaders) {
  JsonReader null_reader("null");
  EXPECT_EQ(read_stored_optional_history_audio_file_info(null_reader).value(), std::nullopt);
  JsonReader broken("nul,");
  EXPECT_EQ(without_position(read_stored_optional_history_audio_file_info(broken).error()), "expected ident");
  auto number = text_road<AnalysisHistoryEntry>(entry_with(R"("exportCheck":5)"));
  EXPECT_EQ(without_position(number.error()),
            "invalid type: integer `5`, expected struct HistoryExportCheck");
}

}  // namespace
}  // namespace sonvira::codec
