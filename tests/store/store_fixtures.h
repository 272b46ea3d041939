#pragma once

// Stores as large as the storage commands let them grow, with every record filled the way a real analysis
// and the interface fill them, and valid under the store rules. Used by the scenario tests and the store
// benchmark.

#include <cmath>
#include <cstdint>
#include <string>

#include "codec/records/app_storage_data.h"

namespace sonvira::store::testing {

// Rounded to 0.01, as reported measurements are.
inline double r2(double v) {
  return std::round(v * 100.0) / 100.0;
}

// A complete analysis of a 3-minute stereo file: 180 overview points, 48 markers, tempo, key, loop check
// and both profiles with 12 segments.
inline codec::AudioAnalysisResult full_analysis(int seed) {
  codec::AudioAnalysisResult a;
  a.sampleRate = 48000;
  a.channels = 2;
  a.durationSeconds = 180.0 + seed % 7;
  a.sampleFrames = static_cast<std::uint64_t>(a.durationSeconds * 48000);
  a.samplePeak = 0.981 - seed * 1e-4;
  a.samplePeakDbfs = r2(20 * std::log10(a.samplePeak));
  a.rms = 0.2131;
  a.rmsDbfs = -13.43;
  a.integratedLufs = -9.87 - seed % 5;
  a.truePeak = 1.0123;
  a.truePeakDbtp = 0.11;
  a.truePeakOversamplingFactor = 4;
  a.loudnessRangeLu = 6.42;
  a.stereoCorrelation = 0.83;
  for (int i = 0; i < 180; ++i) {
    const double t = a.durationSeconds * i / 180.0;
    a.overview.push_back({r2(t), r2(t + a.durationSeconds / 180.0), r2(-1.5 - std::sin(i * 0.1 + seed) * 4),
                          r2(-14.2 - std::cos(i * 0.07) * 3)});
  }
  for (int i = 0; i < 48; ++i) {
    a.issueMarkers.push_back(
        {static_cast<codec::IssueMarkerKind>(i % 8),
         i % 3 == 0 ? codec::IssueMarkerSeverity::Warning : codec::IssueMarkerSeverity::Info, r2(i * 3.7),
         r2(i * 3.7 + 0.25), i % 2 == 0 ? std::optional<double>(0.01 * i) : std::nullopt, 0.99});
  }
  codec::MusicalAnalysisResult m;
  m.analyzedSeconds = 180.0;
  m.bpm = codec::BpmEstimate{128.0, 0.82, {64.0, 96.0, 172.0}};
  m.key = codec::KeyEstimate{codec::KeyTonic::FSharp, codec::MusicalMode::Minor, 0.71,
                             codec::KeyCandidate{codec::KeyTonic::A, codec::MusicalMode::Major}};
  m.loopInspector = {codec::LoopInspectionStatus::Attention, 384u, 96u, 12.5, 20.0, 0.031, 0.08, false};
  codec::EnergyProfile energy;
  codec::TransientProfile transient;
  for (int s = 0; s < 12; ++s) {
    energy.segments.push_back({s * 15.0, (s + 1) * 15.0, r2(-18.0 + s % 5), r2(s / 11.0)});
    transient.segments.push_back(
        {s * 15.0, (s + 1) * 15.0, static_cast<std::uint32_t>(20 + s), r2((20 + s) / 31.0)});
  }
  energy.dynamicRangeDb = 4.0;
  energy.peakSegmentIndex = 4;
  transient.eventsPerSecond = 1.72;
  transient.totalEvents = 306;
  m.energyProfile = energy;
  m.transientProfile = transient;
  a.musicalAnalysis = m;
  return a;
}

inline codec::AnalysisHistoryEntry full_history_entry(const std::string& id, int seed) {
  codec::AnalysisHistoryEntry e;
  e.id = id;
  e.path = "/home/producer/Music/Exports/track " + std::to_string(seed) + " master v3.wav";
  e.fileName = "track " + std::to_string(seed) + " master v3.wav";
  e.format = "wav";
  e.targetId = "streaming";
  e.score = 86.5;
  e.status = "attention";
  e.createdAtMs = 1'765'000'000'000u + static_cast<std::uint64_t>(seed) * 60'000;
  e.analysis = full_analysis(seed);
  codec::HistoryAudioFileInfo info;
  info.path = e.path;
  info.fileName = e.fileName;
  info.extension = "wav";
  info.format = "wav";
  info.formatLabel = "WAV";
  info.codec = "PCM 24-bit";
  info.fileSizeBytes = 51'840'044;
  info.durationSeconds = e.analysis.durationSeconds;
  info.sampleRate = 48000;
  info.channels = 2;
  info.bitDepth = 24;
  info.sampleFrames = e.analysis.sampleFrames;
  e.fileInfo = info;
  for (int i = 0; i < 12; ++i) {
    e.triggeredRules.push_back({"rule-" + std::to_string(i), "integratedLufs", i % 2 ? "warning" : "info",
                                "rules.loudness.tooLoud", -2.5, codec::JsonValue(-9.87), "-14 LUFS ± 1",
                                "Streaming services turn loud masters down."});
  }
  e.primaryRecommendationKey = "recommendations.lowerLoudness";
  codec::HistoryExportCheck check;
  check.status = "warning";
  check.passedCount = 9;
  check.warningCount = 3;
  for (int i = 0; i < 8; ++i) {
    check.findings.push_back({"finding-" + std::to_string(i),
                              "format",
                              "warning",
                              "export.sampleRate",
                              {{"actual", "48000"}, {"expected", "44100"}}});
  }
  e.exportCheck = check;
  e.appVersion = "0.9.0";
  e.scoringVersion = "rules-4";
  return e;
}

inline codec::TrackProject full_project(int p, int versions) {
  using Area = codec::ProductionWorkflowArea;
  using Daw = codec::ProductionDawId;
  codec::TrackProject project;
  project.id = "project-1765000000000-" + std::to_string(p);
  project.name = "Night drive " + std::to_string(p);
  project.createdAtMs = 1'765'000'000'000u;
  project.updatedAtMs = 1'765'000'500'000u;
  project.status = codec::TrackProjectStatus::Mix;
  project.notes = std::string(1500, 'n');
  project.notesUpdatedAtMs = project.updatedAtMs;
  project.referencePath = "/refs/reference " + std::to_string(p) + ".flac";
  for (int f = 0; f < 5; ++f) {
    project.linkedFiles.push_back({"linked-1765000000000-" + std::to_string(f), "Stem " + std::to_string(f),
                                   "/stems/" + std::to_string(p) + "/stem" + std::to_string(f) + ".wav",
                                   1'765'000'000'000u});
  }
  for (int v = 0; v < versions; ++v) {
    codec::TrackProjectVersion version;
    version.id = "version-1765000000000-" + std::to_string(v);
    version.label = "Mix " + std::to_string(v + 1);
    version.notes = "Brighter top end, tighter low end.";
    version.addedAtMs = 1'765'000'000'000u + v;
    version.historyEntry =
        full_history_entry("analysis-1765000000000-" + std::to_string(p * 100 + v), p * 100 + v);
    project.versions.push_back(version);
  }
  for (int c = 0; c < 10; ++c) {
    project.releaseReadiness.customItems.push_back({"custom-1765000000000-" + std::to_string(c),
                                                    "Send to label " + std::to_string(c), true, c % 2 == 0,
                                                    1});
  }
  if (!project.versions.empty())
    project.releaseReadiness.finalAnalysisId = project.versions[0].historyEntry.id;

  codec::CreativeBriefDraft brief;
  brief.answers = {{"dark", "dreamy"}, "medium",        {"half-time"}, "balanced",
                   {"melodic"},        {"808", "pads"}, {"headphones"}};
  brief.choices = {{codec::CreativeDirectionRole::Foundation, "trap-drill", "melodic-drill"},
                   {codec::CreativeDirectionRole::Influence, "ambient-cinematic", std::nullopt},
                   {codec::CreativeDirectionRole::Experiment, "garage-bass", "uk-garage"}};
  project.creativeBrief = brief;

  codec::ProductionProfileSnapshot profile;
  profile.projectIntent = codec::ProductionProjectIntent::FullVocalTrack;
  profile.productionStage = codec::ProductionStage::Mixing;
  profile.materialReadiness = codec::ProductionMaterialReadiness::VocalsAndStems;
  profile.workflowSplit.assignments = {
      {Daw::FlStudio, {Area::BeatProduction, Area::Arrangement}},
      {Daw::AbletonLive,
       {Area::VocalRecording, Area::VocalEditing, Area::Mixing, Area::Mastering, Area::Export}}};
  project.productionProfile = profile;

  codec::ProductionPlanSnapshot plan;
  plan.sourceProfile = profile;
  plan.creativeContext = codec::ProductionPlanCreativeContext{1, 1, "trap-drill", "melodic-drill"};
  for (const codec::KnowledgeCatalogRow& row : codec::knowledge_catalog_rows(profile.projectIntent)) {
    const bool first_daw = row.workflowArea == Area::BeatProduction || row.workflowArea == Area::Arrangement;
    plan.steps.push_back(
        {std::string(row.knowledgeId), row.workflowArea, first_daw ? Daw::FlStudio : Daw::AbletonLive});
  }
  if (project.releaseReadiness.finalAnalysisId) {
    plan.musicalInsight = codec::MusicalInsightSelection{*project.releaseReadiness.finalAnalysisId,
                                                         codec::StyleCueId::SectionContrast};
  }
  project.productionPlan = plan;
  return project;
}

inline codec::EarTrainingSessionRecord valid_session(std::uint64_t at) {
  codec::EarTrainingSessionRecord session;
  session.completedAtMs = at;
  session.course = codec::EarTrainingCourse::Fundamentals;
  session.difficulty = codec::EarTrainingDifficulty::Standard;
  session.correct = 4;
  session.total = 6;
  session.bySkill = {{codec::EarTrainingSkillKind::Eq, 2, 2},
                     {codec::EarTrainingSkillKind::Gain, 1, 2},
                     {codec::EarTrainingSkillKind::Pan, 1, 2}};
  return session;
}

// The store at the commands' limits: 20 recent files, 100 history entries, 50 projects with
// `versions_per_project` versions each, 200 references and 24 ear-training sessions.
inline codec::AppStorageData store_at_limits(int versions_per_project) {
  codec::AppStorageData store;
  store.schemaVersion = 10;
  for (int i = 0; i < 20; ++i) {
    store.recentFiles.push_back({"/home/producer/Music/Exports/track " + std::to_string(i) + ".wav",
                                 1'765'000'000'000u + static_cast<std::uint64_t>(i)});
  }
  store.currentSession.activePath = store.recentFiles[0].path;
  for (int i = 0; i < 100; ++i) {
    store.analysisHistory.push_back(full_history_entry("analysis-1765000000000-" + std::to_string(i), i));
  }
  for (int p = 0; p < 50; ++p) store.trackProjects.push_back(full_project(p, versions_per_project));
  for (int r = 0; r < 200; ++r) {
    codec::ReferenceEntry ref;
    ref.id = "reference-1765000000000-" + std::to_string(r);
    ref.path = "/refs/reference " + std::to_string(r) + ".flac";
    ref.fileName = "reference " + std::to_string(r) + ".flac";
    ref.title = "Reference " + std::to_string(r);
    ref.artist = "Artist";
    ref.tags = {"club", "dark", "wide"};
    ref.comment = "Kick and bass balance.";
    ref.file = *store.analysisHistory[0].fileInfo;
    ref.addedAtMs = 1'765'000'000'000u;
    ref.updatedAtMs = 1'765'000'000'000u;
    store.references.push_back(ref);
  }
  for (int s = 0; s < 24; ++s)
    store.earTrainingProgress.sessions.push_back(valid_session(1'765'000'000'000u + s));
  return store;
}

}  // namespace sonvira::store::testing
