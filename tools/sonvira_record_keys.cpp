// sonvira-record-keys: prints the key table of every record that crosses the command channel, as one JSON
// object, for the interface's check of its record types (ui/src/types/records.backend.test.ts).
//
// {"records": {NAME: [{"key": KEY, "type": TYPE}, ...]}} with the records under the names their tables give
// them and the keys in table order. A TYPE is the JSON a key holds:
//   {"kind": "string"}                                 a text
//   {"kind": "string", "enum": NAME, "values": [...]}  an enumeration, with its wire strings in order
//   {"kind": "number"} / {"kind": "boolean"}           any number form (f64, f32, u16, ...) / a flag
//   {"kind": "any"}                                    any JSON value, kept as it came
//   {"kind": "map"}                                    an object of text values
//   {"kind": "list", "of": TYPE} / {"kind": "nullable", "of": TYPE}
//   {"kind": "record", "name": NAME}                   a nested record, itself among "records"

#include <cstdio>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "codec/json_writer.h"
#include "codec/record.h"
#include "codec/records/audio_file_info.h"
#include "codec/records/playback_state.h"
#include "codec/records/record_codecs.h"

namespace {

using namespace sonvira;
using codec::JsonWriter;

template <class Form>
struct Describe;

void kind(JsonWriter& w, std::string_view name) {
  w.begin_object();
  w.key("kind");
  w.text(name);
}

template <>
struct Describe<codec::TextForm> {
  static void write(JsonWriter& w) {
    kind(w, "string");
    w.end_object();
  }
};
template <>
struct Describe<codec::FlagForm> {
  static void write(JsonWriter& w) {
    kind(w, "boolean");
    w.end_object();
  }
};
template <class Form>
requires std::is_same_v<Form, codec::F64Form> || std::is_same_v<Form, codec::F32Form> ||
    std::is_same_v<Form, codec::U16Form> || std::is_same_v<Form, codec::U32Form> ||
    std::is_same_v<Form, codec::U64Form> || std::is_same_v<Form, codec::UsizeForm>
struct Describe<Form> {
  static void write(JsonWriter& w) {
    kind(w, "number");
    w.end_object();
  }
};
template <>
struct Describe<codec::AnyForm> {
  static void write(JsonWriter& w) {
    kind(w, "any");
    w.end_object();
  }
};
template <>
struct Describe<codec::TextMapForm> {
  static void write(JsonWriter& w) {
    kind(w, "map");
    w.end_object();
  }
};
template <class E>
struct Describe<codec::EnumForm<E>> {
  static void write(JsonWriter& w) {
    kind(w, "string");
    w.key("enum");
    w.text(codec::EnumTraits<E>::name);
    w.key("values");
    w.begin_array();
    for (std::string_view wire : codec::wire_strings<E>()) w.text(wire);
    w.end_array();
    w.end_object();
  }
};
template <class Element>
struct Describe<codec::ListForm<Element>> {
  static void write(JsonWriter& w) {
    kind(w, "list");
    w.key("of");
    Describe<Element>::write(w);
    w.end_object();
  }
};
template <class Inner>
struct Describe<codec::OptionalForm<Inner>> {
  static void write(JsonWriter& w) {
    kind(w, "nullable");
    w.key("of");
    Describe<Inner>::write(w);
    w.end_object();
  }
};
template <class R>
struct Describe<codec::RecordForm<R>> {
  static void write(JsonWriter& w) {
    kind(w, "record");
    w.key("name");
    w.text(codec::table_of<R>.name);
    w.end_object();
  }
};

template <class R>
void write_record(JsonWriter& w) {
  constexpr const auto& table = codec::table_of<R>;
  w.key(table.name);
  w.begin_array();
  std::apply(
      [&](const auto&... field) {
        ((w.begin_object(), w.key("key"), w.text(field.key), w.key("type"),
          Describe<typename std::remove_cvref_t<decltype(field)>::Form>::write(w), w.end_object()),
         ...);
      },
      table.fields);
  w.end_array();
}

// Every record with a key table. The interface's check reads the tables' names from the headers too, so a
// record missing here fails it.
template <class... R>
struct Records {
  static void write(JsonWriter& w) { (write_record<R>(w), ...); }
};
using AllRecords =
    Records<codec::ReferencePlayerSettings, codec::AppSettings, codec::RecentFile, codec::CurrentSession,
            codec::EarTrainingSkillRecord, codec::EarTrainingSessionRecord, codec::EarTrainingProgress,
            codec::AudioFileInfo, codec::AudioOverviewPoint, codec::AudioIssueMarker, codec::BpmEstimate,
            codec::KeyCandidate, codec::KeyEstimate, codec::LoopInspectionResult, codec::EnergyProfileSegment,
            codec::EnergyProfile, codec::TransientProfileSegment, codec::TransientProfile,
            codec::MusicalAnalysisResult, codec::AudioAnalysisResult, codec::HistoryAudioFileInfo,
            codec::HistoryRuleResult, codec::HistoryExportFinding, codec::HistoryExportCheck,
            codec::AnalysisHistoryEntry, codec::NewAnalysisHistoryEntry, codec::AppStorageData,
            codec::ProductionWorkflowAssignment, codec::ProductionWorkflowSplit,
            codec::ProductionProfileSnapshot, codec::ProductionPlanCreativeContext,
            codec::ProductionPlanStepSnapshot, codec::MusicalInsightSelection, codec::ProductionPlanSnapshot,
            codec::ReleaseManualItem, codec::ReleaseCustomItem, codec::ReleaseReadiness,
            codec::ProjectLinkedFile, codec::TrackProjectVersion, codec::TrackProject, codec::ReferenceEntry,
            codec::NewReferenceEntry, codec::CreativeQuestionnaireAnswers, codec::CreativeDirectionChoice,
            codec::CreativeBriefDraft, codec::PlaybackSlotState, codec::PlaybackSlots, codec::PlaybackState>;

}  // namespace

int main() {
  std::string out;
  JsonWriter w(out, codec::JsonStyle::Compact);
  w.begin_object();
  w.key("records");
  w.begin_object();
  AllRecords::write(w);
  w.end_object();
  w.end_object();
  std::fputs(out.c_str(), stdout);
  std::fputc('\n', stdout);
  return 0;
}
