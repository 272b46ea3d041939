#pragma once

// The JSON form of the analysis result and the records inside it: one key table per record, which the
// record machinery (codec/record.h) turns into the value decoder, the store-text reader and both writers.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "codec/json_reader.h"
#include "codec/json_value.h"
#include "codec/record.h"
#include "codec/records/analysis_result.h"

namespace sonvira::codec {

constexpr auto json_table(RecordTag<AudioOverviewPoint>) {
  using R = AudioOverviewPoint;
  return record("AudioOverviewPoint", field("startSeconds", &R::startSeconds),
                field("endSeconds", &R::endSeconds), field("peakDbfs", &R::peakDbfs),
                field("rmsDbfs", &R::rmsDbfs));
}

constexpr auto json_table(RecordTag<AudioIssueMarker>) {
  using R = AudioIssueMarker;
  return record("AudioIssueMarker", field("kind", &R::kind), field("severity", &R::severity),
                field("startSeconds", &R::startSeconds), field("endSeconds", &R::endSeconds),
                field("value", &R::value, none), field("threshold", &R::threshold, none));
}

constexpr auto json_table(RecordTag<BpmEstimate>) {
  using R = BpmEstimate;
  return record("BpmEstimate", field("value", &R::value), field("confidence", &R::confidence),
                field("alternatives", &R::alternatives));
}

constexpr auto json_table(RecordTag<KeyCandidate>) {
  using R = KeyCandidate;
  return record("KeyCandidate", field("tonic", &R::tonic), field("mode", &R::mode));
}

constexpr auto json_table(RecordTag<KeyEstimate>) {
  using R = KeyEstimate;
  return record("KeyEstimate", field("tonic", &R::tonic), field("mode", &R::mode),
                field("confidence", &R::confidence), field("alternative", &R::alternative, none));
}

constexpr auto json_table(RecordTag<LoopInspectionResult>) {
  using R = LoopInspectionResult;
  return record("LoopInspectionResult", field("status", &R::status),
                field("nearestBeats", &R::nearestBeats, none), field("nearestBars", &R::nearestBars, none),
                field("timingDriftMs", &R::timingDriftMs, none),
                field("timingToleranceMs", &R::timingToleranceMs, none),
                field("boundaryDiscontinuity", &R::boundaryDiscontinuity),
                field("boundaryThreshold", &R::boundaryThreshold), field("boundaryRisk", &R::boundaryRisk));
}

constexpr auto json_table(RecordTag<EnergyProfileSegment>) {
  using R = EnergyProfileSegment;
  return record("EnergyProfileSegment", field("startSeconds", &R::startSeconds),
                field("endSeconds", &R::endSeconds), field("rmsDbfs", &R::rmsDbfs),
                field("relativeEnergy", &R::relativeEnergy));
}

constexpr auto json_table(RecordTag<EnergyProfile>) {
  using R = EnergyProfile;
  return record("EnergyProfile", field("segments", &R::segments), field("dynamicRangeDb", &R::dynamicRangeDb),
                field("peakSegmentIndex", &R::peakSegmentIndex, required, usize));
}

constexpr auto json_table(RecordTag<TransientProfileSegment>) {
  using R = TransientProfileSegment;
  return record("TransientProfileSegment", field("startSeconds", &R::startSeconds),
                field("endSeconds", &R::endSeconds), field("eventCount", &R::eventCount),
                field("relativeDensity", &R::relativeDensity));
}

constexpr auto json_table(RecordTag<TransientProfile>) {
  using R = TransientProfile;
  return record("TransientProfile", field("segments", &R::segments),
                field("eventsPerSecond", &R::eventsPerSecond), field("totalEvents", &R::totalEvents));
}

// The two profiles are defaulted as well as optional: an array form may end after `loopInspector`.
constexpr auto json_table(RecordTag<MusicalAnalysisResult>) {
  using R = MusicalAnalysisResult;
  return record("MusicalAnalysisResult", field("analyzedSeconds", &R::analyzedSeconds),
                field("bpm", &R::bpm, none), field("key", &R::key, none),
                field("loopInspector", &R::loopInspector),
                field("energyProfile", &R::energyProfile, defaulted),
                field("transientProfile", &R::transientProfile, defaulted));
}

// An array form may end after `stereoCorrelation`: the two lists and the musical analysis are defaulted.
constexpr auto json_table(RecordTag<AudioAnalysisResult>) {
  using R = AudioAnalysisResult;
  return record(
      "AudioAnalysisResult", field("sampleRate", &R::sampleRate), field("channels", &R::channels),
      field("sampleFrames", &R::sampleFrames), field("durationSeconds", &R::durationSeconds),
      field("samplePeak", &R::samplePeak), field("samplePeakDbfs", &R::samplePeakDbfs), field("rms", &R::rms),
      field("rmsDbfs", &R::rmsDbfs), field("integratedLufs", &R::integratedLufs, none),
      field("truePeak", &R::truePeak), field("truePeakDbtp", &R::truePeakDbtp),
      field("truePeakOversamplingFactor", &R::truePeakOversamplingFactor),
      field("loudnessRangeLu", &R::loudnessRangeLu, none),
      field("stereoCorrelation", &R::stereoCorrelation, none), field("overview", &R::overview, defaulted),
      field("issueMarkers", &R::issueMarkers, defaulted),
      field("musicalAnalysis", &R::musicalAnalysis, defaulted));
}

// A whole result from a JSON value: an object or an array form; anything else, null included, is refused
// with "struct AudioAnalysisResult".
std::expected<AudioAnalysisResult, std::string> decode_audio_analysis_result_value(const JsonValue& value);

// The store-text readers the other stored records reach the analysis through.
std::expected<AudioAnalysisResult, std::string> read_stored_audio_analysis_result(JsonReader& reader);
std::expected<std::optional<AudioAnalysisResult>, std::string> read_stored_optional_audio_analysis_result(
    JsonReader& reader);

// A key's place in the table, or the field count for any other key.
std::size_t match_audio_analysis_result_field(std::string_view key);
std::size_t match_loop_inspection_result_field(std::string_view key);

// The answer of `analyze_audio_file`: the result as compact JSON.
std::string write_audio_analysis_result_response(const AudioAnalysisResult& result);

}  // namespace sonvira::codec
