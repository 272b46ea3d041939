/*
 * Holds the enumerations' wire strings fixed and checks that matching, decoding parsed values,
 * reading stored text and writing agree on them. A template walks one enumeration's expected
 * strings through each of these paths, and the round-trip test calls it once per enumeration. The
 * remaining tests pin the enumerator counts, the refusals with their texts, and the list and
 * display-name forms of one enumeration. Errors from parsed values carry no position, while errors
 * from stored text end in a line and column.
 */
#include "codec/enums.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/record.h"
#include "codec/stored_readers.h"

namespace sonvira::codec {
namespace {

// Every variant of E: its wire string, both value forms, both store-text forms and both writers.
template <class E>
void expect_round_trip(const std::vector<std::string>& expected_wire) {
  // The calls share these source lines, so the trace is what tells which enumeration a failure
  // belongs to.
  SCOPED_TRACE(std::string(EnumTraits<E>::name));
  // The loop is bounded by the expected list, so a length mismatch has to stop it first: a longer
  // list would cast indexes that no variant has, and a shorter one would leave variants unchecked.
  // Only this helper returns; the caller goes on to its next enumeration.
  ASSERT_EQ(variant_count<E>(), expected_wire.size());
  for (std::size_t i = 0; i < expected_wire.size(); ++i) {
    // The index is taken as the enumerator's value, so enumerators must count up from 0 without
    // gaps. Index 1 of the project statuses, for example, is "draft" and has to be
    // TrackProjectStatus::Draft.
    const E variant = static_cast<E>(i);
    const std::string& wire = expected_wire[i];
    EXPECT_EQ(wire_string(variant), wire);
    EXPECT_EQ(match_enum<E>(wire), variant);
    EXPECT_EQ(decode_enum<E>(JsonValue(wire)), variant);
    // A map whose one key is the wire string and whose value is null stands for the same variant
    // as the bare string.
    JsonObject one_key;
    one_key[wire] = JsonValue();
    EXPECT_EQ(decode_enum<E>(JsonValue(one_key)), variant);
    EXPECT_EQ(write_compact(variant), "\"" + wire + "\"");
    EXPECT_EQ(write_indented(variant), "\"" + wire + "\"");
    EXPECT_EQ(read_stored_text<E>("\"" + wire + "\""), variant);
    EXPECT_EQ(read_stored_text<E>("{ \"" + wire + "\" : null }"), variant);
    const std::string quoted = "\"" + wire + "\"";
    JsonReader reader(quoted);
    EXPECT_EQ(read_stored_enum_string<E>(reader), variant);
  }
}

// Order inside each list matters as much as spelling: swapping two entries fails for both. A new
// enumeration is covered once it has its own call here.
TEST(Enums, AllTwentySixRoundTripWithTheirWireStrings) {
  expect_round_trip<TrackProjectStatus>(
      {"idea", "draft", "mix", "mastering", "review", "ready", "released", "archive"});
  expect_round_trip<AppLanguage>({"en", "ru"});
  expect_round_trip<AppSection>(
      {"home", "reference", "analyzer", "projects", "training", "bpm", "recent", "diagnostics", "settings"});
  expect_round_trip<InterfaceDensity>({"comfortable", "compact"});
  expect_round_trip<EarTrainingCourse>({"fundamentals", "dynamics-effects"});
  expect_round_trip<EarTrainingDifficulty>({"starter", "standard", "precise"});
  expect_round_trip<EarTrainingSkillKind>({"eq", "gain", "pan", "filter", "compression-ratio",
                                           "compression-attack", "compression-release", "distortion", "delay",
                                           "reverb"});
  expect_round_trip<CreativeDirectionRole>({"foundation", "influence", "experiment"});
  expect_round_trip<ProductionProjectIntent>(
      {"beat", "instrumental", "full-vocal-track", "rap-track", "recording-mix"});
  expect_round_trip<ProductionStage>(
      {"idea", "arrangement", "recording", "editing", "mixing", "mastering", "export"});
  expect_round_trip<ProductionDawId>(
      {"fl-studio", "logic-pro", "ableton-live", "fender-studio-pro", "other"});
  expect_round_trip<ProductionWorkflowArea>({"beat-production", "arrangement", "vocal-recording",
                                             "vocal-editing", "mixing", "mastering", "export"});
  expect_round_trip<ProductionPluginBudget>({"stock-only", "free-allowed", "paid-allowed"});
  expect_round_trip<ProductionExperienceLevel>({"beginner", "independent", "professional"});
  expect_round_trip<ProductionMaterialReadiness>(
      {"not-yet", "vocal-recordings", "stems", "vocals-and-stems"});
  expect_round_trip<StyleCueId>(
      {"steady-energy", "section-contrast", "sparse-accents", "balanced-pulse", "dense-motion"});
  expect_round_trip<IssueMarkerKind>({"sampleClipping", "phaseRisk", "dcOffset", "channelImbalance",
                                      "leadingSilence", "trailingSilence", "abruptStart", "abruptEnd"});
  expect_round_trip<IssueMarkerSeverity>({"warning", "info"});
  expect_round_trip<KeyTonic>(
      {"c", "cSharp", "d", "dSharp", "e", "f", "fSharp", "g", "gSharp", "a", "aSharp", "b"});
  expect_round_trip<MusicalMode>({"major", "minor"});
  expect_round_trip<LoopInspectionStatus>(
      {"goodCandidate", "attention", "tempoUnavailable", "notApplicable"});
  expect_round_trip<PlaybackSlotId>({"a", "b"});
  expect_round_trip<CreativeReferencePlatform>({"yandex-music", "spotify", "apple-music", "youtube-music"});
  expect_round_trip<AudioFormat>({"wav", "aiff", "flac", "mp3"});
  expect_round_trip<PlaybackStatus>({"empty", "stopped", "playing", "paused"});
  expect_round_trip<PlaybackSlotStatus>({"empty", "ready", "unavailable", "corrupted", "unsupported"});
}

// What the wire tables are checked against at compile time: the enumerators the compiler knows, counted
// from 0 up to the first value that none names.
enum class ThreeNamed : std::uint8_t { First, Second, Third };
// 0 and 1 are named and 2 is not, so the count is 2 and the enumerator at 3 is left out of it.
enum class GapAfterTwo : std::uint8_t { First, Second, Fourth = 3 };
// The count stops at the unnamed 1, long before 255, the largest value the underlying type holds.
enum class LastOfAByte : std::uint8_t { First, Last = 255 };

TEST(Enums, EnumeratorCountsAreTheCompilersOwn) {
  EXPECT_EQ(enumerator_count<ThreeNamed>(), 3u);
  EXPECT_EQ(enumerator_count<GapAfterTwo>(), 2u);
  EXPECT_EQ(enumerator_count<LastOfAByte>(), 1u);
  EXPECT_EQ(enumerator_count<IssueMarkerKind>(), 8u);
  EXPECT_EQ(enumerator_count<KeyTonic>(), 12u);
}

TEST(Enums, UnknownVariantTexts) {
  const std::string statuses =
      "one of `idea`, `draft`, `mix`, `mastering`, `review`, `ready`, `released`, `archive`";
  // Matching neither folds case nor trims, and the refused text is echoed as given, leading space
  // included.
  EXPECT_EQ(match_enum<TrackProjectStatus>("Idea").error(), "unknown variant `Idea`, expected " + statuses);
  EXPECT_EQ(match_enum<TrackProjectStatus>(" idea").error(), "unknown variant ` idea`, expected " + statuses);
  EXPECT_EQ(match_enum<AppLanguage>("de").error(), "unknown variant `de`, expected `en` or `ru`");
  EXPECT_EQ(match_enum<PlaybackSlotId>("").error(), "unknown variant ``, expected `a` or `b`");
  EXPECT_FALSE(match_enum<KeyTonic>("C"));
  EXPECT_FALSE(match_enum<KeyTonic>("c#"));
  EXPECT_EQ(match_enum<InterfaceDensity>("Compact").error(),
            "unknown variant `Compact`, expected `comfortable` or `compact`");
  // Each field accepts only its own enumeration's strings.
  EXPECT_EQ(match_enum<ProductionStage>("idea"), ProductionStage::Idea);
  EXPECT_FALSE(match_enum<ProductionStage>("draft"));
  EXPECT_EQ(match_enum<ProductionWorkflowArea>("mastering"), ProductionWorkflowArea::Mastering);
  EXPECT_FALSE(match_enum<ProductionWorkflowArea>("idea"));
}

TEST(Enums, ValueForms) {
  // Each pair is a JSON text and its expected error, or "ok". The map form needs exactly one key,
  // so an empty map and one with two keys get the same message; the key must name a variant and
  // its value must be null.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"a":null})", "ok"},
      {R"({"a":1})", "invalid type: integer `1`, expected unit"},
      {R"({"a":"x"})", "invalid type: string \"x\", expected unit"},
      {R"({"c":null})", "unknown variant `c`, expected `a` or `b`"},
      {R"({})", "invalid value: map, expected map with a single key"},
      {R"({"a":null,"b":null})", "invalid value: map, expected map with a single key"},
      {"0", "invalid type: integer `0`, expected string or map"},
      {"null", "invalid type: null, expected string or map"},
      {"[\"a\"]", "invalid type: sequence, expected string or map"},
      {"true", "invalid type: boolean `true`, expected string or map"},
  };
  for (const auto& [text, error] : cases) {
    // The parser's ok flag is not looked at, so a text added to the table must be valid JSON; what
    // is under test is the shape of the value.
    auto decoded = decode_enum<PlaybackSlotId>(parse_json(text).value);
    EXPECT_EQ(decoded ? "ok" : decoded.error(), error) << text;
  }
}

TEST(Enums, StoreTextForms) {
  const std::string statuses =
      "one of `idea`, `draft`, `mix`, `mastering`, `review`, `ready`, `released`, `archive`";
  // The same two shapes as in the value forms, but read straight from text. An unknown name is
  // reported at its closing quote: column 7 for "Draft" alone, and column 8 once a brace stands
  // before it. A second key shows up as a comma where the closing brace should be, at column 15,
  // and not as a map of the wrong size.
  const std::pair<std::string, std::string> cases[] = {
      {R"("draft")", "ok"},
      {R"({"draft": null})", "ok"},
      {R"("dr\u0061ft")", "ok"},
      {R"({"dr\u0061ft":null})", "ok"},
      {R"({"draft": 1})", "invalid type: integer `1`, expected unit at line 1 column 11"},
      {R"({})", "expected value at line 1 column 2"},
      {R"({"draft": null, "idea": null})", "expected value at line 1 column 15"},
      {"3", "expected value at line 1 column 1"},
      {"null", "expected value at line 1 column 1"},
      {"[\"draft\"]", "expected value at line 1 column 1"},
      {R"("Draft")", "unknown variant `Draft`, expected " + statuses + " at line 1 column 7"},
      {R"({"Draft": null})", "unknown variant `Draft`, expected " + statuses + " at line 1 column 8"},
      {R"({5: null})", "key must be a string at line 1 column 2"},
      {R"({"draft" null})", "expected `:` at line 1 column 10"},
      {R"({"draft": nul})", "expected ident at line 1 column 14"},
      {R"({"draft": nul)", "EOF while parsing a value at line 1 column 13"},
      {R"({"draft": null)", "EOF while parsing an object at line 1 column 14"},
      {R"({"draft")", "EOF while parsing an object at line 1 column 8"},
      {R"({)", "EOF while parsing an object at line 1 column 1"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"\"draft", "EOF while parsing a string at line 1 column 6"},
  };
  for (const auto& [text, error] : cases) {
    JsonReader reader(text);
    auto read = read_stored_enum<TrackProjectStatus>(reader);
    EXPECT_EQ(read ? "ok" : read.error(), error) << text;
    // Each accepted text names the same variant, two of them through an escape that must be
    // decoded before matching.
    if (read) {
      EXPECT_EQ(*read, TrackProjectStatus::Draft);
    }
  }
  // The object form only, and the text form only.
  JsonReader object_only("\"draft\"");
  // A string is reported at its closing quote, hence column 7.
  EXPECT_EQ(read_stored_enum_object_key<TrackProjectStatus>(object_only).error(),
            "invalid type: string \"draft\", expected a map at line 1 column 7");
  JsonReader text_only("{\"draft\":null}");
  // A map is reported at its opening brace, hence column 1.
  EXPECT_EQ(read_stored_enum_string<TrackProjectStatus>(text_only).error(),
            "invalid type: map, expected a string at line 1 column 1");
}

TEST(Enums, WorkflowAreaListsAndDisplayNames) {
  auto areas = read_stored_text<std::vector<ProductionWorkflowArea>>(R"(["mixing", "mastering"])");
  ASSERT_TRUE(areas);
  EXPECT_EQ(*areas, (std::vector{ProductionWorkflowArea::Mixing, ProductionWorkflowArea::Mastering}));
  EXPECT_EQ(write_compact(*areas), R"(["mixing","mastering"])");
  EXPECT_EQ(write_indented(*areas), "[\n  \"mixing\",\n  \"mastering\"\n]");
  // One bad item fails the whole list, with the item's own position: the 5 stands at column 12.
  EXPECT_EQ(read_stored_text<std::vector<ProductionWorkflowArea>>(R"(["mixing", 5])").error(),
            "expected value at line 1 column 12");

  // Display names are the enumerators' identifiers and not the wire strings: "BeatProduction" here
  // against "beat-production" on the wire.
  const std::pair<ProductionWorkflowArea, std::string> names[] = {
      {ProductionWorkflowArea::BeatProduction, "BeatProduction"},
      {ProductionWorkflowArea::Arrangement, "Arrangement"},
      {ProductionWorkflowArea::VocalRecording, "VocalRecording"},
      {ProductionWorkflowArea::VocalEditing, "VocalEditing"},
      {ProductionWorkflowArea::Mixing, "Mixing"},
      {ProductionWorkflowArea::Mastering, "Mastering"},
      {ProductionWorkflowArea::Export, "Export"},
  };
  for (const auto& [area, name] : names) EXPECT_EQ(display_name(area), name);
}

}  // namespace
}  // namespace sonvira::codec
