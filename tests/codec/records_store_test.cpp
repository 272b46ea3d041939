#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "codec/records/record_codecs.h"
#include "codec/records_fixtures.h"
#include "codec/records_test_support.h"

namespace sonvira::codec {
namespace {

using testing::compact;
using testing::expect_rows;
using testing::load_golden;
using testing::pretty;
using testing::Row;
using testing::swapped;
using testing::text_road;
using testing::value_road;
using testing::without_key;
using testing::without_position;

TEST(StoreRoot, DefaultStoreIsWrittenAsTheExactDefaultText) {
  const auto text = write_store_json(default_app_storage_data());
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text, load_golden("default_store.json"));
  EXPECT_EQ(read_store_text(*text).value(), default_app_storage_data());
}

TEST(StoreRoot, MinimalVersionOneStoreTakesTheDefaultsOfLaterKeys) {
  const auto read = read_store_text(" \n{\"settings\":{},\"recentFiles\":[],\"currentSession\":{}}\r\n\t");
  ASSERT_TRUE(read) << read.error();
  auto expected = default_app_storage_data();
  expected.schemaVersion = 1;
  EXPECT_EQ(*read, expected);
  const auto written = write_store_json(*read);
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(read_store_text(*written).value(), *read);
}

TEST(StoreRoot, FullStoreReadsWritesAndReadsBackEqual) {
  const auto store = fixtures::full_store();
  const auto text = write_store_json(store);
  ASSERT_TRUE(text) << text.error();
  const auto read = read_store_text(*text);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, store);
  EXPECT_EQ(write_store_json(*read).value(), *text);
  // The command channel's compact form reads back the same.
  EXPECT_EQ(read_store_text(compact(store)).value(), store);
  EXPECT_EQ(value_road<AppStorageData>(*text).value(), store);
}

TEST(StoreRoot, RootKeyTable) {
  const std::string minimal = R"({"settings":{},"recentFiles":[],"currentSession":{}})";
  EXPECT_EQ(read_store_text("[]").error(),
            "invalid length 1, expected struct AppStorageData with 8 elements at line 1 column 2");
  EXPECT_EQ(value_road<AppStorageData>("[]").error(),
            "invalid length 1, expected struct AppStorageData with 8 elements");
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"{}", "missing field `settings`"},
      {R"({"settings":{}})", "missing field `recentFiles`"},
      {swapped(minimal, "{\"", "{\"schemaVersion\":-1,\""), "invalid value: integer `-1`, expected u32"},
      {swapped(minimal, "{\"", "{\"schemaVersion\":10.0,\""),
       "invalid type: floating point `10.0`, expected u32"},
      {swapped(minimal, "}}", R"(},"analysisHistory":null})"), "invalid type: null, expected a sequence"},
      {swapped(minimal, "}}", R"(},"earTrainingProgress":null})"),
       "invalid type: null, expected struct EarTrainingProgress"},
      {swapped(minimal, R"("recentFiles":[])", R"("recentFiles":null)"),
       "invalid type: null, expected a sequence"},
      {swapped(minimal, R"("recentFiles":[])", R"("recentFiles":[{"path":"a","addedAtMs":1},])"),
       "trailing comma"},
      {swapped(minimal, R"("recentFiles":[])", R"("recentFiles":[{"path":"a","addedAtMs":1} {}])"),
       "expected `,` or `]`"},
      {minimal + "x", "trailing characters"},
      {"\xEF\xBB\xBF" + minimal, "expected value"},
      {swapped(minimal, "{\"", "{\"settings\":{},\""), "duplicate field `settings`"},
  };
  for (const auto& c : cases) {
    auto read = read_store_text(c.text);
    ASSERT_FALSE(read) << c.text;
    EXPECT_EQ(without_position(read.error()), c.error) << c.text;
  }
  auto eleven = read_store_text(swapped(minimal, "{\"", "{\"schemaVersion\":11,\""));
  EXPECT_EQ(eleven.value().schemaVersion, 11u);
  // An undeclared root key is skipped however deep it nests, beyond the limit for declared values.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  EXPECT_TRUE(read_store_text(swapped(minimal, "{\"", "{\"future\":" + deep + ",\"")));
}

TEST(StoreRoot, ABadValueDeepInAProjectVersionFailsTheWholeStore) {
  auto store = fixtures::full_store();
  auto text = write_store_json(store).value();
  // The first marker kind in the file sits in the history; the second in the project's version.
  const auto first = text.find("\"sampleClipping\"");
  const auto second = text.find("\"sampleClipping\"", first + 1);
  ASSERT_NE(second, std::string::npos);
  text.replace(second, 16, "\"SampleClipping\"");
  auto read = read_store_text(text);
  ASSERT_FALSE(read);
  EXPECT_TRUE(without_position(read.error()).starts_with("unknown variant `SampleClipping`")) << read.error();
}

TEST(StoreRoot, NumbersJsonCannotHoldAreNeverStoredAsNull) {
  auto store = fixtures::full_store();
  store.trackProjects[0].versions[0].historyEntry.score = std::nan("");
  EXPECT_EQ(write_store_json(store).error(),
            "cannot store the number at `trackProjects[0].versions[0].historyEntry.score`: it is not finite");
  store = fixtures::full_store();
  store.settings.referencePlayer.referenceBVolume = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(write_store_json(store));
  // Optional numbers become null and read back as no value.
  store = fixtures::full_store();
  store.analysisHistory[0].analysis.loudnessRangeLu = std::numeric_limits<double>::infinity();
  auto read = read_store_text(write_store_json(store).value());
  EXPECT_FALSE(read.value().analysisHistory[0].analysis.loudnessRangeLu);
  // The command channel still answers: null stands where JSON has no number.
  store.analysisHistory[0].score = std::nan("");
  EXPECT_NE(compact(store.analysisHistory[0]).find(R"("score":null)"), std::string::npos);
}

TEST(StoreRoot, TextsThatAreNotUtf8AreNeverStored) {
  auto store = default_app_storage_data();
  store.recentFiles = {RecentFile{"/music/\xC3\x28.wav", 1}};
  EXPECT_TRUE(write_store_json(store).error().starts_with("cannot store a text that is not valid UTF-8"));
  store.recentFiles = {RecentFile{"/m\xC3\xBCsik/\xF0\x9F\x8E\xB5.wav", 1}};
  EXPECT_TRUE(write_store_json(store));
}

// Whether the store can be written is known in advance, and agrees with the writer, wherever the bad
// text or number sits: deep in a record, in a list, an optional record, a text map or a JSON value.
TEST(StoreRoot, WritabilityIsKnownBeforeWriting) {
  const std::string bad = "\xED\xA0\x80";  // an encoded surrogate
  const std::vector<std::pair<const char*, std::function<void(AppStorageData&)>>> changes = {
      {"recent file", [&](AppStorageData& s) { s.recentFiles[0].path = bad; }},
      {"version note", [&](AppStorageData& s) { s.trackProjects[0].versions[0].notes = bad; }},
      {"nested file name",
       [&](AppStorageData& s) { s.trackProjects[0].versions[0].historyEntry.fileName = "a" + bad; }},
      {"reference tag", [&](AppStorageData& s) { s.references[0].tags.push_back(bad); }},
      {"rule value",
       [&](AppStorageData& s) { s.analysisHistory[0].triggeredRules[0].actualValue = JsonValue(bad); }},
      {"finding replacement",
       [&](AppStorageData& s) {
         s.analysisHistory[0].exportCheck->findings[1].replacements["actual"] = bad;
       }},
      {"score", [&](AppStorageData& s) { s.analysisHistory[0].score = std::nan(""); }},
  };
  const AppStorageData good = fixtures::full_store();
  ASSERT_TRUE(store_text_can_be_written(good));
  ASSERT_TRUE(write_store_json(good));
  for (const auto& [where, change] : changes) {
    AppStorageData store = good;
    change(store);
    EXPECT_FALSE(store_text_can_be_written(store)) << where;
    EXPECT_FALSE(write_store_json(store)) << where;
  }
}

TEST(SettingsCodec, KeyTables) {
  expect_rows<AppSettings>({
      {"empty_object", "{}"},
      {"empty_list", "[]"},
      {"language_only_in_a_list", R"(["en"])"},
      {"eight_elements", R"(["en","home","compact",false,false,0,{},1])",
       "invalid length 8, expected fewer elements in array", "trailing characters"},
      {"language_null", R"({"language":null})", "invalid type: null, expected string or map",
       "expected value"},
      {"language_case", R"({"language":"EN"})", "unknown variant `EN`, expected `en` or `ru`"},
      {"density_case", R"({"interfaceDensity":"Compact"})",
       "unknown variant `Compact`, expected `comfortable` or `compact`"},
      {"recent_section_read_as_stored", R"({"activeSection":"recent"})"},
      {"reduce_motion_null", R"({"reduceMotion":null})", "invalid type: null, expected a boolean"},
      {"reduce_motion_number", R"({"reduceMotion":1})", "invalid type: integer `1`, expected a boolean"},
      {"onboarding_largest", R"({"onboardingVersion":4294967295})"},
      {"onboarding_too_large", R"({"onboardingVersion":4294967296})",
       "invalid value: integer `4294967296`, expected u32"},
      {"onboarding_negative", R"({"onboardingVersion":-1})", "invalid value: integer `-1`, expected u32"},
      {"onboarding_whole_float", R"({"onboardingVersion":5.0})",
       "invalid type: floating point `5.0`, expected u32"},
      {"player_null", R"({"referencePlayer":null})",
       "invalid type: null, expected struct ReferencePlayerSettings"},
      {"volume_text", R"({"referencePlayer":{"trackAVolume":"1"}})",
       "invalid type: string \"1\", expected f32"},
      {"unknown_key", R"({"theme":{"dark":[true]}})"},
  });
  EXPECT_EQ(value_road<AppSettings>("{}").value(), AppSettings{});
  EXPECT_EQ(value_road<AppSettings>(R"(["en"])").value().language, AppLanguage::En);
  auto volumes =
      value_road<AppSettings>(R"({"referencePlayer":{"trackAVolume":2,"referenceBVolume":0.1}})").value();
  EXPECT_EQ(volumes.referencePlayer.trackAVolume, 2.0f);
  EXPECT_EQ(volumes.referencePlayer.referenceBVolume, 0.1f);
  EXPECT_NE(compact(volumes).find(R"("trackAVolume":2.0,"referenceBVolume":0.1,)"), std::string::npos);

  expect_rows<RecentFile>({
      {"no_added", R"({"path":"/a.wav"})", "missing field `addedAtMs`"},
      {"nothing", "{}", "missing field `path`"},
      {"short_list", R"(["/a.wav"])", "invalid length 1, expected struct RecentFile with 2 elements"},
  });
  expect_rows<CurrentSession>({
      {"empty", "{}"},
      {"null_path", R"({"activePath":null})"},
      {"empty_path", R"({"activePath":""})"},
      {"empty_list", "[]", "invalid length 0, expected struct CurrentSession with 1 element"},
  });
  EXPECT_EQ(value_road<CurrentSession>(R"({"activePath":""})").value().activePath, "");
  EXPECT_EQ(write_indented(CurrentSession{}), "{\n  \"activePath\": null\n}");
}

TEST(EarTrainingCodec, KeyTables) {
  const std::string session =
      R"({"completedAtMs":0,"course":"fundamentals","difficulty":"starter","correct":9,"total":5,"bySkill":[]})";
  expect_rows<EarTrainingProgress>({
      {"empty", "{}"},
      {"sessions_only", "{\"sessions\":[" + session + "]}"},
      {"version_two_is_form_only", R"({"progressVersion":2})"},
      {"version_null", R"({"progressVersion":null})", "invalid type: null, expected u32"},
  });
  EXPECT_EQ(value_road<EarTrainingProgress>("{}").value(), EarTrainingProgress{});
  expect_rows<EarTrainingSessionRecord>({
      {"counts_not_checked", session},
      {"empty", "{}", "missing field `completedAtMs`"},
      {"no_by_skill", without_key(session, R"("bySkill":[])"), "missing field `bySkill`"},
      {"by_skill_null", swapped(session, R"("bySkill":[])", R"("bySkill":null)"),
       "invalid type: null, expected a sequence"},
      {"by_skill_object", swapped(session, R"("bySkill":[])", R"("bySkill":{})"),
       "invalid type: map, expected a sequence"},
      {"negative_time", swapped(session, R"("completedAtMs":0)", R"("completedAtMs":-5)"),
       "invalid value: integer `-5`, expected u64"},
      {"course_object_form", swapped(session, R"("fundamentals")", R"({"fundamentals":null})")},
      {"course_misspelt", swapped(session, R"("fundamentals")", R"("fundamental")"),
       "unknown variant `fundamental`, expected `fundamentals` or `dynamics-effects`"},
      {"five_elements", R"([1,"fundamentals","starter",1,1])",
       "invalid length 5, expected struct EarTrainingSessionRecord with 6 elements"},
      {"skill_list_of_two", R"([1,"fundamentals","starter",1,1,[["eq",1]]])",
       "invalid length 2, expected struct EarTrainingSkillRecord with 3 elements"},
      {"skill_without_total",
       swapped(session, R"("bySkill":[])", R"("bySkill":[{"skill":"eq","correct":1}])"),
       "missing field `total`"},
  });
}

const std::string kProject =
    R"({"id":"project-1-0","name":"Song","createdAtMs":1,"updatedAtMs":2,"versions":[]})";

TEST(ProjectCodec, TrackProjectKeyTable) {
  expect_rows<TrackProject>({
      {"five_required_keys", kProject},
      {"no_versions", without_key(kProject, R"("versions":[])"), "missing field `versions`"},
      {"status_null", swapped(kProject, "}", R"(,"status":null})"),
       "invalid type: null, expected string or map", "expected value"},
      {"status_case", swapped(kProject, "}", R"(,"status":"Draft"})"),
       "unknown variant `Draft`, expected one of `idea`, `draft`, `mix`, `mastering`, `review`, `ready`, "
       "`released`, `archive`"},
      {"status_object_form", swapped(kProject, "}", R"(,"status":{"review":null}})")},
      {"notes_null", swapped(kProject, "}", R"(,"notes":null})"), "invalid type: null, expected a string"},
      {"optionals_null", swapped(kProject, "}",
                                 R"(,"referencePath":null,"referenceId":null,"creativeBrief":null,)"
                                 R"("productionProfile":null,"productionPlan":null})")},
      {"readiness_empty", swapped(kProject, "}", R"(,"releaseReadiness":{}})")},
      {"readiness_null", swapped(kProject, "}", R"(,"releaseReadiness":null})"),
       "invalid type: null, expected struct ReleaseReadiness"},
      {"time_negative", swapped(kProject, R"("createdAtMs":1)", R"("createdAtMs":-1)"),
       "invalid value: integer `-1`, expected u64"},
      {"time_fraction", swapped(kProject, R"("createdAtMs":1)", R"("createdAtMs":1.5)"),
       "invalid type: floating point `1.5`, expected u64"},
      {"time_exponent", swapped(kProject, R"("createdAtMs":1)", R"("createdAtMs":1e3)"),
       "invalid type: floating point `1000.0`, expected u64"},
      {"unknown_key", swapped(kProject, "}", R"(,"color":"red"})")},
      {"version_without_notes",
       swapped(kProject, R"("versions":[])",
               R"("versions":[{"id":"v","label":"l","addedAtMs":1,"historyEntry":)" +
                   compact(fixtures::full_history_entry()) + "}]"),
       "missing field `notes`"},
      // The first element without a default that the list leaves out is `referencePath`, at place 7.
      {"short_list", R"(["project-1-0","Song",1,2])",
       "invalid length 7, expected struct TrackProject with 15 elements"},
  });
  auto project = value_road<TrackProject>(kProject).value();
  EXPECT_EQ(project.status, TrackProjectStatus::Draft);
  EXPECT_EQ(project.notes, "");
  EXPECT_EQ(project.notesUpdatedAtMs, 0u);
  EXPECT_EQ(project.releaseReadiness, default_release_readiness());
  EXPECT_EQ(
      compact(project),
      R"({"id":"project-1-0","name":"Song","createdAtMs":1,"updatedAtMs":2,"status":"draft","notes":"",)"
      R"("notesUpdatedAtMs":0,"referencePath":null,"referenceId":null,"linkedFiles":[],"versions":[],)"
      R"("releaseReadiness":{"finalAnalysisId":null,"manualItems":[)" +
          std::string(R"({"id":"cover-ready","enabled":true,"completed":false})") +
          compact(default_release_manual_items()).substr(54) +
          R"(,"customItems":[]},"creativeBrief":null,"productionProfile":null,"productionPlan":null})");
  EXPECT_TRUE(value_road<TrackProject>(swapped(kProject, "}", R"(,"color":"red"})")).value() == project);
}

TEST(ProjectCodec, ReleaseReadinessKeyTable) {
  expect_rows<ReleaseReadiness>({
      {"empty", "{}"},
      {"empty_list_form", "[]"},
      {"empty_manual_items_stay_empty", R"({"manualItems":[]})"},
      {"manual_null", R"({"manualItems":null})", "invalid type: null, expected a sequence"},
      {"custom_null", R"({"customItems":null})", "invalid type: null, expected a sequence"},
      {"final_null", R"({"finalAnalysisId":null})"},
      {"unknown_manual_id_kept", R"({"manualItems":[{"id":"mine","enabled":false,"completed":true}]})"},
      {"manual_without_completed", R"({"manualItems":[{"id":"mine","enabled":false}]})",
       "missing field `completed`"},
      {"custom_without_created",
       R"({"customItems":[{"id":"c","label":"l","enabled":true,"completed":false}]})",
       "missing field `createdAtMs`"},
      {"custom_created_whole_float",
       R"({"customItems":[{"id":"c","label":"l","enabled":true,"completed":false,"createdAtMs":1.0}]})",
       "invalid type: floating point `1.0`, expected u64"},
  });
  EXPECT_EQ(value_road<ReleaseReadiness>("{}").value(), default_release_readiness());
  EXPECT_TRUE(value_road<ReleaseReadiness>(R"({"manualItems":[]})").value().manualItems.empty());
  EXPECT_EQ(without_position(text_road<ReleaseReadiness>(R"({"customItems":[],"customItems":[]})").error()),
            "duplicate field `customItems`");
}

TEST(ProjectCodec, ReferenceEntriesKeyTables) {
  const std::string file = compact(fixtures::full_file_info());
  const std::string entry =
      R"({"id":"reference-1-0","path":"/r.flac","fileName":"r.flac","title":"T","artist":"",)"
      R"("tags":[],"comment":"","file":)" +
      file + R"(,"addedAtMs":1,"updatedAtMs":1})";
  expect_rows<ReferenceEntry>({
      {"no_analysis", entry},
      {"analysis_null", swapped(entry, R"(,"addedAtMs")", R"(,"analysis":null,"addedAtMs")")},
      {"artist_null", swapped(entry, R"("artist":"")", R"("artist":null)"),
       "invalid type: null, expected a string"},
      {"no_tags", without_key(entry, R"("tags":[])"), "missing field `tags`"},
      {"tag_number", swapped(entry, R"("tags":[])", R"("tags":["a",1])"),
       "invalid type: integer `1`, expected a string"},
      {"file_null", swapped(entry, file, "null"), "invalid type: null, expected struct HistoryAudioFileInfo"},
      {"no_title_and_no_updated", without_key(without_key(entry, R"("title":"T")"), R"("updatedAtMs":1)"),
       "missing field `title`"},
  });
  const std::string fresh =
      R"({"path":"/r.flac","fileName":"r.flac","title":"T","artist":"A","tags":["x"],"comment":"","file":)" +
      file + "}";
  expect_rows<NewReferenceEntry>({
      {"without_analysis", fresh},
      {"empty", "{}", "missing field `path`"},
      {"no_artist", without_key(fresh, R"("artist":"A")"), "missing field `artist`"},
      {"artist_null", swapped(fresh, R"("artist":"A")", R"("artist":null)"),
       "invalid type: null, expected a string"},
      {"tags_text", swapped(fresh, R"("tags":["x"])", R"("tags":"x")"),
       "invalid type: string \"x\", expected a sequence"},
      {"seven_elements", R"(["/r","r","T","A",[],"",)" + file + "]",
       "invalid length 7, expected struct NewReferenceEntry with 8 elements"},
      {"eight_elements", R"(["/r","r","T","A",[],"",)" + file + ",null]"},
  });
}

TEST(ProductionCodec, KeyTables) {
  const auto store = fixtures::full_store();
  const auto& project = store.trackProjects[0];
  const std::string profile = compact(*project.productionProfile);
  const std::string plan = compact(*project.productionPlan);
  const std::string bare_plan = swapped(
      swapped(
          plan,
          R"("creativeContext":{"briefVersion":1,"catalogVersion":1,"directionId":"trap-drill","subgenreId":"melodic-trap"},)",
          ""),
      R"(,"musicalInsight":{"sourceHistoryEntryId":"analysis-1718000000000-0","styleCueId":"balanced-pulse"})",
      "");
  auto plan_with = [&](std::string_view extra) {
    return bare_plan.substr(0, bare_plan.size() - 1) + "," + std::string(extra) + "}";
  };
  expect_rows<ProductionPlanSnapshot>({
      {"full", plan},
      {"without_context_and_insight", bare_plan},
      {"context_and_insight_null",
       swapped(plan_with(R"("musicalInsight":null)"), R"("steps")", R"("creativeContext":null,"steps")")},
      {"empty_steps",
       R"({"planVersion":1,"knowledgeCatalogVersion":1,"sourceProfile":)" + profile + R"(,"steps":[]})"},
      {"no_source_profile", R"({"planVersion":1,"knowledgeCatalogVersion":1,"steps":[]})",
       "missing field `sourceProfile`"},
      {"source_profile_number_and_no_steps",
       R"({"planVersion":1,"knowledgeCatalogVersion":1,"sourceProfile":5})",
       "invalid type: integer `5`, expected struct ProductionProfileSnapshot"},
      // Sorted keys: `creativeContext` comes before `steps` on the value road.
      {"two_wrong_types", R"({"steps":5,"creativeContext":5,"planVersion":1})",
       "invalid type: integer `5`, expected struct ProductionPlanCreativeContext",
       "invalid type: integer `5`, expected a sequence"},
      {"context_empty", swapped(bare_plan, R"("steps")", R"("creativeContext":{},"steps")"),
       "missing field `briefVersion`"},
      {"insight_without_cue", plan_with(R"("musicalInsight":{"sourceHistoryEntryId":"a"})"),
       "missing field `styleCueId`"},
      {"cue_first_word", plan_with(R"("musicalInsight":{"sourceHistoryEntryId":"a","styleCueId":"steady"})"),
       "unknown variant `steady`, expected one of `steady-energy`, `section-contrast`, `sparse-accents`, "
       "`balanced-pulse`, `dense-motion`"},
      {"plan_version_in_other_case", swapped(plan, "planVersion", "PlanVersion"),
       "missing field `planVersion`"},
      {"plan_version_too_large", swapped(plan, R"("planVersion":1)", R"("planVersion":4294967296)"),
       "invalid value: integer `4294967296`, expected u32"},
      {"five_elements", R"([1,1,)" + profile + R"(,null,[]])"},
      {"four_elements", R"([1,1,)" + profile + R"(,null])",
       "invalid length 4, expected struct ProductionPlanSnapshot with 6 elements"},
      {"seven_elements", R"([1,1,)" + profile + R"(,null,[],null,1])",
       "invalid length 7, expected fewer elements in array", "trailing characters"},
  });
  EXPECT_NE(compact(value_road<ProductionPlanSnapshot>(bare_plan).value()).find(R"("creativeContext":null,)"),
            std::string::npos);

  expect_rows<ProductionProfileSnapshot>({
      {"full", profile},
      {"no_assignments", swapped(profile, R"("assignments":[)", R"("assignments":[],"x":[)")},
      {"daw_object_form", swapped(profile, R"("fl-studio")", R"({"logic-pro":null})")},
      {"daw_case", swapped(profile, R"("fl-studio")", R"("Logic-Pro")"),
       "unknown variant `Logic-Pro`, expected one of `fl-studio`, `logic-pro`, `ableton-live`, "
       "`fender-studio-pro`, `other`"},
      {"area_number", swapped(profile, R"("areas":["beat-production")", R"("areas":[5)"),
       "invalid type: integer `5`, expected string or map", "expected value"},
      {"areas_text",
       swapped(profile, R"("areas":["vocal-recording","vocal-editing"])", R"("areas":"mixing")"),
       "invalid type: string \"mixing\", expected a sequence"},
      {"assignment_without_daw", swapped(profile, R"("dawId":"fl-studio",)", ""), "missing field `dawId`"},
      {"split_empty_list", swapped(profile, R"("workflowSplit":{)", R"("workflowSplit":[],"x":{)"),
       "invalid length 0, expected struct ProductionWorkflowSplit with 1 element"},
  });
  expect_rows<ProductionPlanCreativeContext>({
      {"three_elements", R"([1,1,"pop"])",
       "invalid length 3, expected struct ProductionPlanCreativeContext with 4 elements"},
      {"empty_subgenre", R"({"briefVersion":1,"catalogVersion":1,"directionId":"pop","subgenreId":""})"},
  });
  EXPECT_EQ(value_road<ProductionPlanCreativeContext>(R"([1,1,"pop",""])").value().subgenreId, "");
}

TEST(CreativeBriefCodec, KeyTables) {
  const std::string answers =
      R"({"moods":["dark"],"energy":"low","grooves":[],"density":"sparse","vocals":[],"instruments":[],"contexts":[]})";
  const std::string brief =
      R"({"briefVersion":1,"catalogVersion":1,"answers":)" + answers + R"(,"choices":[]})";
  expect_rows<CreativeBriefDraft>({
      {"no_choices", brief},
      {"energy_list", swapped(brief, R"("energy":"low")", R"("energy":["low"])"),
       "invalid type: sequence, expected a string"},
      {"moods_text", swapped(brief, R"("moods":["dark"])", R"("moods":"dark")"),
       "invalid type: string \"dark\", expected a sequence"},
      {"mood_number", swapped(brief, R"("moods":["dark"])", R"("moods":["dark",1])"),
       "invalid type: integer `1`, expected a string"},
      {"answers_without_moods_and_no_choices",
       without_key(swapped(brief, R"("moods":["dark"],)", ""), R"("choices":[])"), "missing field `moods`"},
      {"answers_without_moods_and_choices_text",
       swapped(swapped(brief, R"("moods":["dark"],)", ""), R"("choices":[])", R"("choices":"x")"),
       "missing field `moods`"},
      {"moods_in_other_case", swapped(brief, "\"moods\"", "\"Moods\""), "missing field `moods`"},
      {"undeclared_facet_skipped_energy_missing", swapped(brief, R"("energy":"low")", R"("energies":"low")"),
       "missing field `energy`"},
      {"version_largest", swapped(brief, R"("briefVersion":1)", R"("briefVersion":4294967295)")},
      {"version_fraction", swapped(brief, R"("briefVersion":1)", R"("briefVersion":1.0)"),
       "invalid type: floating point `1.0`, expected u32"},
      {"brief_number", "5", "invalid type: integer `5`, expected struct CreativeBriefDraft"},
      {"answers_eight_elements", swapped(brief, answers, R"([[],"",[],"",[],[],[],1])"),
       "invalid length 8, expected fewer elements in array", "trailing characters"},
  });
  // A repeated key is refused in the store text even when both values are equal.
  const auto repeated = swapped(brief, R"("choices")", R"("answers":)" + answers + R"(,"choices")");
  EXPECT_EQ(without_position(text_road<CreativeBriefDraft>(repeated).error()), "duplicate field `answers`");
  expect_rows<CreativeDirectionChoice>({
      {"no_subgenre", R"({"role":"foundation","directionId":"pop"})"},
      {"subgenre_null", R"({"role":"foundation","directionId":"pop","subgenreId":null})"},
      {"role_object_form", R"({"role":{"influence":null},"directionId":"pop"})"},
      {"role_case", R"({"role":"Influence","directionId":"pop"})",
       "unknown variant `Influence`, expected one of `foundation`, `influence`, `experiment`"},
      {"two_elements", R"(["foundation","pop"])",
       "invalid length 2, expected struct CreativeDirectionChoice with 3 elements"},
  });
  EXPECT_EQ(
      value_road<CreativeDirectionChoice>(R"({"role":"foundation","directionId":"pop","subgenreId":""})")
          .value()
          .subgenreId,
      "");
}

}  // namespace
}  // namespace sonvira::codec
