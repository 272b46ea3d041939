#pragma once

// The largest store that the storage commands' limits let the user's data reach, built to measure how long
// its text can grow (the size cap of the store file stands well above it).
//
// What counts as "at its largest":
// - every list at the commands' limit: 20 recent files, 100 history entries, 50 projects with 100 versions,
//   100 linked files and 50 custom checklist items each, 200 references with 20 tags, 24 ear-training
//   sessions;
// - every text that has a character limit at that limit, each character four bytes of UTF-8 (the widest a
//   typed character is; a control character, written as a six-byte escape, is no text a user types);
// - every path, which no command limits, as long as the system lets a path be (4095 bytes), every file name
//   255 bytes;
// - every measurement record as full as the analysis and the import let it be: 180 overview points, 48
//   issue markers, 2 tempo alternatives, 12 segments in both profiles, every optional value present, every
//   number as long as the analysis writes it and integers at the largest value of their type;
// - what the program fills in from its own tables (the assessment's rules and the export check's findings,
//   format and codec names) as the program fills it, with all sixteen of the assessment's rules at once.
//
// Every project, version and entry has the same length (identifiers and times have fixed widths), so the
// length of the whole text grows by one project's length per project.

#include <cstdint>
#include <limits>
#include <string>

#include "codec/records/app_storage_data.h"
#include "store_fixtures.h"

namespace sonvira::store::testing {

// `characters` characters of the widest kind a user types: each one four bytes of UTF-8 (U+1F3B5).
inline std::string widest_text(std::size_t characters) {
  std::string text;
  text.reserve(characters * 4);
  for (std::size_t i = 0; i < characters; ++i) text += "\xF0\x9F\x8E\xB5";
  return text;
}

// A path as long as a system call takes one (PATH_MAX on Linux, the terminating NUL included), and a file
// name as long as a folder entry's name may be; both count bytes, which the writer copies as they are.
inline constexpr std::size_t kLongestPathBytes = 4095;
inline constexpr std::size_t kLongestFileNameBytes = 255;

inline std::string widest_path() {
  return "/" + std::string(kLongestPathBytes - 1, 'p');
}

inline std::string widest_file_name() {
  return std::string(kLongestFileNameBytes, 'f');
}

// Numbers as long as the analysis writes them: times in seconds rounded to 3 decimals (a file of more
// than a day), levels in dB rounded to 2 decimals, and the values it does not round with 17 significant
// digits and a sign.
inline constexpr double kLongestTime = 99999.999;
inline constexpr double kLongestLevel = -119.99;
inline constexpr double kLongestUnrounded = -0.12345678901234566;
inline constexpr double kLongestUnroundedPositive = 0.12345678901234566;

inline constexpr std::uint64_t kLongestU64 = std::numeric_limits<std::uint64_t>::max();
inline constexpr std::uint32_t kLongestU32 = std::numeric_limits<std::uint32_t>::max();
inline constexpr std::uint16_t kLongestU16 = std::numeric_limits<std::uint16_t>::max();

// A fixed-width identifier: the prefix, a 13-digit time and a counter of fixed width.
inline std::string fixed_id(std::string_view prefix, int counter) {
  std::string digits = std::to_string(counter);
  return std::string(prefix) + "1765000000000-" + std::string(6 - digits.size(), '0') + digits;
}

inline codec::AudioAnalysisResult largest_analysis() {
  codec::AudioAnalysisResult a;
  a.sampleRate = kLongestU32;
  a.channels = kLongestU16;
  a.sampleFrames = kLongestU64;
  a.durationSeconds = kLongestTime;
  a.samplePeak = kLongestUnroundedPositive;
  a.samplePeakDbfs = kLongestLevel;
  a.rms = kLongestUnroundedPositive;
  a.rmsDbfs = kLongestLevel;
  a.integratedLufs = kLongestLevel;
  a.truePeak = kLongestUnroundedPositive;
  a.truePeakDbtp = kLongestLevel;
  a.truePeakOversamplingFactor = kLongestU16;
  a.loudnessRangeLu = kLongestLevel;
  a.stereoCorrelation = kLongestUnrounded;
  for (int i = 0; i < 180; ++i)
    a.overview.push_back({kLongestTime, kLongestTime, kLongestLevel, kLongestLevel});
  for (int i = 0; i < 48; ++i) {
    a.issueMarkers.push_back({codec::IssueMarkerKind::ChannelImbalance, codec::IssueMarkerSeverity::Warning,
                              kLongestTime, kLongestTime, kLongestUnrounded, kLongestUnrounded});
  }
  codec::MusicalAnalysisResult m;
  m.analyzedSeconds = kLongestTime;
  m.bpm = codec::BpmEstimate{kLongestUnrounded, kLongestUnrounded, {kLongestUnrounded, kLongestUnrounded}};
  m.key = codec::KeyEstimate{codec::KeyTonic::FSharp, codec::MusicalMode::Minor, kLongestUnrounded,
                             codec::KeyCandidate{codec::KeyTonic::FSharp, codec::MusicalMode::Minor}};
  m.loopInspector = {codec::LoopInspectionStatus::TempoUnavailable,
                     1000u,
                     250u,
                     kLongestUnrounded,
                     kLongestUnrounded,
                     kLongestUnrounded,
                     kLongestUnrounded,
                     false};
  codec::EnergyProfile energy;
  codec::TransientProfile transient;
  for (int s = 0; s < 12; ++s) {
    energy.segments.push_back({kLongestTime, kLongestTime, kLongestLevel, kLongestUnrounded});
    transient.segments.push_back({kLongestTime, kLongestTime, 20000u, kLongestUnrounded});
  }
  energy.dynamicRangeDb = kLongestUnrounded;
  energy.peakSegmentIndex = 11;
  transient.eventsPerSecond = kLongestUnrounded;
  transient.totalEvents = 20000;
  m.energyProfile = energy;
  m.transientProfile = transient;
  a.musicalAnalysis = m;
  return a;
}

inline codec::HistoryAudioFileInfo largest_file_info() {
  codec::HistoryAudioFileInfo info;
  info.path = widest_path();
  info.fileName = widest_file_name();
  info.extension = "flac";
  info.format = "flac";
  info.formatLabel = "FLAC";
  info.codec = "PCM integer";
  info.fileSizeBytes = kLongestU64;
  info.durationSeconds = kLongestTime;
  info.sampleRate = kLongestU32;
  info.channels = kLongestU16;
  info.bitDepth = kLongestU16;
  info.sampleFrames = kLongestU64;
  return info;
}

inline codec::AnalysisHistoryEntry largest_history_entry(int counter) {
  codec::AnalysisHistoryEntry e;
  e.id = fixed_id("analysis-import-", counter);
  e.path = widest_path();
  e.fileName = widest_file_name();
  e.format = "flac";
  e.targetId = "archiveMaster";
  e.score = kLongestUnroundedPositive;
  e.status = "needsWork";
  e.createdAtMs = kLongestU64;
  e.analysis = largest_analysis();
  e.fileInfo = largest_file_info();
  // All of the assessment's rules at once, each with the longest texts the assessment gives a rule.
  for (int i = 0; i < 16; ++i) {
    e.triggeredRules.push_back({"dynamic-range-healthy", "loudnessRangeLu", "positive",
                                "assessment.loudness.tooQuietCompareReference", kLongestUnrounded,
                                codec::JsonValue(kLongestUnrounded), "-14.25 LUFS ... -13.75 LUFS",
                                "Integrated loudness above the selected internal range can trigger "
                                "normalization or reduce headroom."});
  }
  e.primaryRecommendationKey = "assessment.recommendation.truePeakReduceCeiling";
  codec::HistoryExportCheck check;
  check.status = "attention";
  check.passedCount = kLongestU64;
  check.warningCount = kLongestU64;
  // The export check always makes eight findings; none has more than two replacements.
  for (int i = 0; i < 8; ++i) {
    check.findings.push_back(
        {"sample-rate-minimum-warning",
         "sampleRate",
         "warning",
         "exportChecker.finding.sampleRateMinimumWarning",
         {{"current", "192 kHz / 32-bit float"}, {"expected", "44.1 / 48 / 88.2 / 96 kHz"}}});
  }
  e.exportCheck = check;
  e.appVersion = widest_text(128);
  e.scoringVersion = widest_text(128);
  return e;
}

inline codec::TrackProject largest_project(int p) {
  // The validated records (creative brief, production profile and plan) as the realistic fixture fills
  // them: their values come from fixed catalogs.
  codec::TrackProject project = full_project(p, 1);
  const int first_counter = p * 100;
  project.id = fixed_id("project-", p);
  project.name = widest_text(80);
  project.createdAtMs = kLongestU64;
  project.updatedAtMs = kLongestU64;
  project.notes = widest_text(10000);
  project.notesUpdatedAtMs = kLongestU64;
  project.referencePath = widest_path();
  project.referenceId = fixed_id("reference-", 0);
  project.linkedFiles.clear();
  for (int f = 0; f < 100; ++f) {
    project.linkedFiles.push_back({fixed_id("linked-", f), widest_text(100), widest_path(), kLongestU64});
  }
  project.versions.clear();
  for (int v = 0; v < 100; ++v) {
    codec::TrackProjectVersion version;
    version.id = fixed_id("version-", v);
    version.label = widest_text(100);
    version.notes = widest_text(2000);
    version.addedAtMs = kLongestU64;
    version.historyEntry = largest_history_entry(first_counter + v);
    project.versions.push_back(std::move(version));
  }
  project.releaseReadiness.finalAnalysisId = project.versions[0].historyEntry.id;
  project.releaseReadiness.customItems.clear();
  for (int c = 0; c < 50; ++c) {
    project.releaseReadiness.customItems.push_back(
        {fixed_id("custom-", c), widest_text(120), true, true, kLongestU64});
  }
  if (project.productionPlan && project.productionPlan->musicalInsight) {
    project.productionPlan->musicalInsight->sourceHistoryEntryId = *project.releaseReadiness.finalAnalysisId;
  }
  return project;
}

// The largest store with `projects` projects (50 is the limit; fewer let a test measure one project's
// share without holding all of them).
inline codec::AppStorageData largest_store(int projects) {
  codec::AppStorageData store;
  store.schemaVersion = 10;
  for (int i = 0; i < 20; ++i) store.recentFiles.push_back({widest_path(), kLongestU64});
  store.currentSession.activePath = widest_path();
  for (int i = 0; i < 100; ++i) store.analysisHistory.push_back(largest_history_entry(100'000 + i));
  for (int p = 0; p < projects; ++p) store.trackProjects.push_back(largest_project(p));
  for (int r = 0; r < 200; ++r) {
    codec::ReferenceEntry ref;
    ref.id = fixed_id("reference-", r);
    ref.path = widest_path();
    ref.fileName = widest_file_name();
    ref.title = widest_text(120);
    ref.artist = widest_text(120);
    for (int t = 0; t < 20; ++t) ref.tags.push_back(widest_text(40));
    ref.comment = widest_text(2000);
    ref.file = largest_file_info();
    ref.analysis = largest_analysis();
    ref.addedAtMs = kLongestU64;
    ref.updatedAtMs = kLongestU64;
    store.references.push_back(std::move(ref));
  }
  for (int s = 0; s < 24; ++s) {
    store.earTrainingProgress.sessions.push_back(valid_session(kLongestU64));
  }
  return store;
}

}  // namespace sonvira::store::testing
