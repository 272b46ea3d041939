#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "codec/records/analysis_result_codec.h"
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

TEST(AnalysisResultCodec, FullResultMatchesTheGoldenTextsOnBothWriters) {
  const auto result = fixtures::full_analysis();
  EXPECT_EQ(compact(result), load_golden("analysis_result.compact.json"));
  EXPECT_EQ(pretty(result), load_golden("analysis_result.pretty.json"));
  EXPECT_EQ(write_audio_analysis_result_response(result), load_golden("analysis_result.compact.json"));
}

TEST(AnalysisResultCodec, FullResultReadsBackEqualOnBothRoads) {
  const auto result = fixtures::full_analysis();
  for (const auto& text :
       {load_golden("analysis_result.compact.json"), load_golden("analysis_result.pretty.json")}) {
    auto from_value = value_road<AudioAnalysisResult>(text);
    ASSERT_TRUE(from_value) << from_value.error();
    EXPECT_EQ(*from_value, result);
    auto from_text = text_road<AudioAnalysisResult>(text);
    ASSERT_TRUE(from_text) << from_text.error();
    EXPECT_EQ(*from_text, result);
  }
}

// The smallest valid result; the rows below add to it or take from it.
constexpr std::string_view kRequired =
    R"("sampleRate":48000,"channels":2,"sampleFrames":96000,"durationSeconds":2.0,"samplePeak":0.5,)"
    R"("samplePeakDbfs":-6.02,"rms":0.1,"rmsDbfs":-20.0,"truePeak":0.52,"truePeakDbtp":-5.68,)"
    R"("truePeakOversamplingFactor":4)";

std::string result_with(std::string_view extra) {
  return "{" + std::string(kRequired) + (extra.empty() ? "" : ",") + std::string(extra) + "}";
}

constexpr std::string_view kLoop =
    R"({"status":"goodCandidate","boundaryDiscontinuity":0.0,"boundaryThreshold":0.08,"boundaryRisk":false})";

std::string musical_with(std::string_view extra) {
  return result_with(R"("musicalAnalysis":{"analyzedSeconds":2.0,"loopInspector":)" + std::string(kLoop) +
                     (extra.empty() ? "" : ",") + std::string(extra) + "}");
}

const std::string kIssueKinds =
    "`sampleClipping`, `phaseRisk`, `dcOffset`, `channelImbalance`, `leadingSilence`, `trailingSilence`, "
    "`abruptStart`, `abruptEnd`";

TEST(AnalysisResultCodec, BothRoadsAgreeWithTheKeyTable) {
  expect_rows<AudioAnalysisResult>({
      Row{"only_required_keys", result_with(""), "", ""},
      Row{"empty_object", "{}", "missing field `sampleRate`", ""},
      Row{"first_missing_in_declaration_order",
          R"({"truePeakOversamplingFactor":4,"truePeakDbtp":0,"rmsDbfs":0,"samplePeakDbfs":0,"samplePeak":0,)"
          R"("durationSeconds":0,"sampleFrames":0,"channels":1,"sampleRate":1})",
          "missing field `rms`", ""},
      Row{"overview_null", result_with(R"("overview":null)"), "invalid type: null, expected a sequence", ""},
      Row{"issue_markers_null", result_with(R"("issueMarkers":null)"),
          "invalid type: null, expected a sequence", ""},
      Row{"optional_levels_null",
          result_with(R"("integratedLufs":null,"loudnessRangeLu":null,"stereoCorrelation":null,)"
                      R"("musicalAnalysis":null)"),
          "", ""},
      Row{"sample_rate_fraction", swapped(result_with(""), "48000", "44100.5"),
          "invalid type: floating point `44100.5`, expected u32", ""},
      Row{"sample_rate_whole_float", swapped(result_with(""), "48000", "48000.0"),
          "invalid type: floating point `48000.0`, expected u32", ""},
      Row{"duration_integer", swapped(result_with(""), "\"durationSeconds\":2.0", "\"durationSeconds\":3"),
          "", ""},
      Row{"key_in_other_case", swapped(result_with(""), "sampleRate", "SampleRate"),
          "missing field `sampleRate`", ""},
      Row{"unknown_keys_at_any_depth",
          result_with(R"("extra":{"deep":[1,{"x":null}]},"overview":[{"startSeconds":0,"endSeconds":1,)"
                      R"("peakDbfs":-1,"rmsDbfs":-2,"note":"x"}])"),
          "", ""},
      Row{"marker_not_a_record", result_with(R"("issueMarkers":[5])"),
          "invalid type: integer `5`, expected struct AudioIssueMarker", ""},
      Row{"marker_without_value_and_threshold",
          result_with(
              R"("issueMarkers":[{"kind":"dcOffset","severity":"info","startSeconds":0,"endSeconds":1}])"),
          "", ""},
      Row{"marker_missing_kind_and_start",
          result_with(R"("issueMarkers":[{"severity":"info","endSeconds":1}])"), "missing field `kind`", ""},
      // The value road visits keys in ascending order, the text road in text order.
      Row{"marker_two_faults_sorted_against_text_order",
          result_with(
              R"("issueMarkers":[{"kind":"clip","severity":"info","startSeconds":0,"endSeconds":"x"}])"),
          "invalid type: string \"x\", expected f64",
          "unknown variant `clip`, expected one of " + kIssueKinds},
      Row{"marker_kind_in_one_key_object",
          result_with(R"("issueMarkers":[{"kind":{"phaseRisk":null},"severity":"warning","startSeconds":0,)"
                      R"("endSeconds":1}])"),
          "", ""},
      Row{"musical_minimal", musical_with(""), "", ""},
      Row{"musical_loop_null",
          result_with(R"("musicalAnalysis":{"analyzedSeconds":2.0,"loopInspector":null})"),
          "invalid type: null, expected struct LoopInspectionResult", ""},
      Row{"bpm_without_alternatives", musical_with(R"("bpm":{"value":120,"confidence":0.5})"),
          "missing field `alternatives`", ""},
      Row{"bpm_empty_alternatives", musical_with(R"("bpm":{"value":120,"confidence":0.5,"alternatives":[]})"),
          "", ""},
      Row{"bpm_null_alternative",
          musical_with(R"("bpm":{"value":120,"confidence":0.5,"alternatives":[null]})"),
          "invalid type: null, expected f64", ""},
      Row{"bpm_alternatives_null",
          musical_with(R"("bpm":{"value":120,"confidence":0.5,"alternatives":null})"),
          "invalid type: null, expected a sequence", ""},
      Row{"key_tonic_in_upper_case", musical_with(R"("key":{"tonic":"C","mode":"major","confidence":0.5})"),
          "unknown variant `C`, expected one of `c`, `cSharp`, `d`, `dSharp`, `e`, `f`, `fSharp`, `g`, "
          "`gSharp`, `a`, `aSharp`, `b`",
          ""},
      Row{"key_mode_in_upper_case", musical_with(R"("key":{"tonic":"c","mode":"Major","confidence":0.5})"),
          "unknown variant `Major`, expected `major` or `minor`", ""},
      Row{"key_array_of_three", musical_with(R"("key":["c","major",0.5])"),
          "invalid length 3, expected struct KeyEstimate with 4 elements", ""},
      Row{"key_array_of_four", musical_with(R"("key":["c","major",0.5,null])"), "", ""},
      Row{"boundary_risk_number",
          result_with(R"("musicalAnalysis":{"analyzedSeconds":2.0,"loopInspector":{"status":"attention",)"
                      R"("boundaryDiscontinuity":0.1,"boundaryThreshold":0.08,"boundaryRisk":1}})"),
          "invalid type: integer `1`, expected a boolean", ""},
      Row{"peak_segment_index_float",
          musical_with(R"("energyProfile":{"segments":[],"dynamicRangeDb":0,"peakSegmentIndex":2.0})"),
          "invalid type: floating point `2.0`, expected usize", ""},
      Row{"peak_segment_index_negative",
          musical_with(R"("energyProfile":{"segments":[],"dynamicRangeDb":0,"peakSegmentIndex":-1})"),
          "invalid value: integer `-1`, expected usize", ""},
      Row{"peak_segment_index_beyond_segments_is_form_only",
          musical_with(R"("energyProfile":{"segments":[],"dynamicRangeDb":0,"peakSegmentIndex":7})"), "", ""},
      Row{"musical_array_of_four",
          result_with(std::string(R"("musicalAnalysis":[2.0,null,null,)") + std::string(kLoop) + "]"), "",
          ""},
      Row{"musical_array_of_three", result_with(R"("musicalAnalysis":[2.0,null,null])"),
          "invalid length 3, expected struct MusicalAnalysisResult with 6 elements", ""},
  });
}

TEST(AnalysisResultCodec, IntegerWidthsAndSigns) {
  struct Case {
    std::string key;
    std::string number;
    std::string error;
  };
  const Case cases[] = {
      {"channels", "65536", "invalid value: integer `65536`, expected u16"},
      {"channels", "65535", ""},
      {"sampleFrames", "-1", "invalid value: integer `-1`, expected u64"},
      {"sampleFrames", "18446744073709551615", ""},
      {"sampleRate", "4294967296", "invalid value: integer `4294967296`, expected u32"},
      {"sampleRate", "1e2", "invalid type: floating point `100.0`, expected u32"},
      {"truePeakOversamplingFactor", "true", "invalid type: boolean `true`, expected u16"},
      {"durationSeconds", "\"2\"", "invalid type: string \"2\", expected f64"},
  };
  for (const auto& c : cases) {
    // The same key twice would be refused on the text road, so the row's key is swapped into the object.
    auto value = testing::parse(result_with(""));
    value.as_object()[c.key] = testing::parse(c.number);
    const auto json = to_compact_json(value);
    auto from_value = value_road<AudioAnalysisResult>(json);
    auto from_text = text_road<AudioAnalysisResult>(json);
    if (c.error.empty()) {
      EXPECT_TRUE(from_value && from_text) << c.key << " " << c.number;
    } else {
      ASSERT_FALSE(from_value) << c.key;
      EXPECT_EQ(from_value.error(), c.error);
      ASSERT_FALSE(from_text) << c.key;
      EXPECT_EQ(testing::without_position(from_text.error()), c.error);
    }
  }
}

TEST(AnalysisResultCodec, ArrayFormTakesTheDefaultsOfTheLastThreeKeys) {
  const std::string fourteen = "[48000,2,96000,2.0,0.5,-6.02,0.1,-20.0,null,0.52,-5.68,4,null,null";
  auto short_form = value_road<AudioAnalysisResult>(fourteen + "]");
  ASSERT_TRUE(short_form) << short_form.error();
  EXPECT_TRUE(short_form->overview.empty());
  EXPECT_TRUE(short_form->issueMarkers.empty());
  EXPECT_FALSE(short_form->musicalAnalysis);
  EXPECT_EQ(text_road<AudioAnalysisResult>(fourteen + "]").value(), *short_form);
  EXPECT_EQ(value_road<AudioAnalysisResult>(fourteen + ",[]]").value(), *short_form);

  const std::string thirteen = "[48000,2,96000,2.0,0.5,-6.02,0.1,-20.0,null,0.52,-5.68,4,null]";
  EXPECT_EQ(value_road<AudioAnalysisResult>(thirteen).error(),
            "invalid length 13, expected struct AudioAnalysisResult with 17 elements");
  EXPECT_EQ(testing::without_position(text_road<AudioAnalysisResult>(thirteen).error()),
            "invalid length 13, expected struct AudioAnalysisResult with 17 elements");

  const std::string eighteen = fourteen + ",[],[],null,null]";
  EXPECT_EQ(value_road<AudioAnalysisResult>(eighteen).error(),
            "invalid length 18, expected fewer elements in array");
  EXPECT_EQ(testing::without_position(text_road<AudioAnalysisResult>(eighteen).error()),
            "trailing characters");
  EXPECT_EQ(value_road<AudioAnalysisResult>("[]").error(),
            "invalid length 0, expected struct AudioAnalysisResult with 17 elements");
}

TEST(AnalysisResultCodec, TextRoadRefusesARepeatedKeyWhateverItsFirstValue) {
  const auto json = "{\"musicalAnalysis\":null," + std::string(kRequired) + ",\"musicalAnalysis\":null}";
  EXPECT_EQ(testing::without_position(text_road<AudioAnalysisResult>(json).error()),
            "duplicate field `musicalAnalysis`");
  // The value road never sees repeats: the parsed object keeps the last value.
  EXPECT_TRUE(value_road<AudioAnalysisResult>(json));
}

TEST(AnalysisResultCodec, ReverseKeyOrderReadsEqual) {
  auto value = testing::parse(load_golden("analysis_result.compact.json"));
  // Written by hand in reverse: the writer of the value model sorts keys, so build the text from the pieces.
  std::string reversed = "{";
  const auto& object = value.as_object();
  for (auto it = object.rbegin(); it != object.rend(); ++it) {
    if (reversed.size() > 1) reversed += ",";
    reversed += "\"" + it->first + "\":" + to_compact_json(it->second);
  }
  reversed += "}";
  EXPECT_EQ(text_road<AudioAnalysisResult>(reversed).value(), fixtures::full_analysis());
}

TEST(AnalysisResultCodec, AbsentOptionalsAreWrittenAsNullAndEmptyLists) {
  const auto text = compact(fixtures::bare_analysis());
  EXPECT_EQ(text,
            R"({"sampleRate":48000,"channels":1,"sampleFrames":4800,"durationSeconds":0.1,"samplePeak":0.0,)"
            R"("samplePeakDbfs":-120.0,"rms":0.0,"rmsDbfs":-120.0,"integratedLufs":null,"truePeak":0.0,)"
            R"("truePeakDbtp":-120.0,"truePeakOversamplingFactor":4,"loudnessRangeLu":null,)"
            R"("stereoCorrelation":null,"overview":[],"issueMarkers":[],"musicalAnalysis":null})");
  EXPECT_EQ(text_road<AudioAnalysisResult>(text).value(), fixtures::bare_analysis());
}

TEST(AnalysisResultCodec, NonFiniteNumbersBecomeNull) {
  auto result = fixtures::bare_analysis();
  result.integratedLufs = -std::numeric_limits<double>::infinity();
  result.rms = std::nan("");
  const auto text = compact(result);
  EXPECT_NE(text.find(R"("rms":null)"), std::string::npos);
  EXPECT_NE(text.find(R"("integratedLufs":null)"), std::string::npos);
  // Null in a required key is refused when read back.
  EXPECT_EQ(testing::without_position(text_road<AudioAnalysisResult>(text).error()),
            "invalid type: null, expected f64");
  result.rms = 0.0;
  EXPECT_FALSE(text_road<AudioAnalysisResult>(compact(result)).value().integratedLufs);
}

}  // namespace
}  // namespace sonvira::codec
