#pragma once

// Small builders of fully populated records, so that every key, optional value and nested record of a tree
// crosses the codecs at least once.

#include "codec/records/app_storage_data.h"

namespace sonvira::codec::fixtures {

// A stereo analysis with every optional value present except where a null is worth writing: the musical
// analysis has a key with an alternative and both profiles; one marker has no value and no threshold.
inline AudioAnalysisResult full_analysis() {
  AudioAnalysisResult r;
  r.sampleRate = 44100;
  r.channels = 2;
  r.sampleFrames = 1323000;
  r.durationSeconds = 30.0;
  r.samplePeak = 0.9986;
  r.samplePeakDbfs = -0.01;
  r.rms = 0.2512;
  r.rmsDbfs = -12.0;
  r.integratedLufs = -9.87;
  r.truePeak = 1.0123;
  r.truePeakDbtp = 0.11;
  r.truePeakOversamplingFactor = 4;
  r.loudnessRangeLu = 5.4;
  r.stereoCorrelation = 0.8125;
  r.overview = {{0.0, 0.25, -3.5, -12.25}, {0.25, 0.5, -0.01, -11.0}};
  r.issueMarkers = {
      {IssueMarkerKind::SampleClipping, IssueMarkerSeverity::Warning, 0.25, 0.5, -0.01, -0.01},
      {IssueMarkerKind::AbruptEnd, IssueMarkerSeverity::Info, 30.0, 30.0, std::nullopt, std::nullopt},
  };
  MusicalAnalysisResult m;
  m.analyzedSeconds = 30.0;
  m.bpm = BpmEstimate{128.0, 0.82, {64.0}};
  m.key =
      KeyEstimate{KeyTonic::FSharp, MusicalMode::Minor, 0.61, KeyCandidate{KeyTonic::A, MusicalMode::Major}};
  m.loopInspector =
      LoopInspectionResult{LoopInspectionStatus::Attention, 64, 16, 12.5, 18.75, 0.0123, 0.08, false};
  m.energyProfile = EnergyProfile{{{0.0, 15.0, -14.5, 0.0}, {15.0, 30.0, -10.25, 1.0}}, 4.25, 1};
  m.transientProfile = TransientProfile{{{0.0, 15.0, 20, 0.5}, {15.0, 30.0, 40, 1.0}}, 2.0, 60};
  r.musicalAnalysis = m;
  return r;
}

// The same measurements without any optional value, as a short mono file gives them.
inline AudioAnalysisResult bare_analysis() {
  AudioAnalysisResult r;
  r.sampleRate = 48000;
  r.channels = 1;
  r.sampleFrames = 4800;
  r.durationSeconds = 0.1;
  r.truePeakOversamplingFactor = 4;
  return r;
}

inline HistoryAudioFileInfo full_file_info() {
  return HistoryAudioFileInfo{"/music/mix \"final\".wav",
                              "mix \"final\".wav",
                              "wav",
                              "wav",
                              "WAV",
                              "PCM 24-bit",
                              7938044,
                              30.0,
                              44100,
                              2,
                              24,
                              1323000};
}

inline HistoryExportCheck full_export_check() {
  return HistoryExportCheck{
      "warning",
      6,
      1,
      {HistoryExportFinding{"sample-rate", "sampleRate", "pass", "export.sampleRate.ok", {}},
       HistoryExportFinding{"bit-depth",
                            "bitDepth",
                            "warning",
                            "export.bitDepth.low",
                            {{"actual", "16"}, {"expected", "24"}}}},
  };
}

inline HistoryRuleResult rule_result(JsonValue actual) {
  return HistoryRuleResult{"true-peak-ceiling",
                           "truePeakDbtp",
                           "warning",
                           "rules.truePeak.over",
                           -1.5,
                           std::move(actual),
                           "<= -1.0",
                           "Streaming encoders can clip above -1 dBTP."};
}

// An entry with every optional part present and rule results whose seen values are of several JSON kinds.
inline AnalysisHistoryEntry full_history_entry() {
  AnalysisHistoryEntry e;
  e.id = "analysis-1718000000000-0";
  e.path = "/music/mix \"final\".wav";
  e.fileName = "mix \"final\".wav";
  e.format = "wav";
  e.targetId = "streaming";
  e.score = 8.4;
  e.status = "improve";
  e.createdAtMs = 1718000000000;
  e.analysis = full_analysis();
  e.fileInfo = full_file_info();
  JsonObject object;
  object.emplace("b", JsonValue(1));
  object.emplace("a", JsonValue(JsonList{JsonValue(2), JsonValue(3.5)}));
  e.triggeredRules = {rule_result(JsonValue(0.11)), rule_result(JsonValue("12 dB")),
                      rule_result(JsonValue(std::move(object))), rule_result(JsonValue(nullptr))};
  e.primaryRecommendationKey = "recommend.lowerCeiling";
  e.exportCheck = full_export_check();
  e.appVersion = "1.4.0";
  e.scoringVersion = "technical-score-1";
  return e;
}

// A store of the current version holding one of every record, each optional part present somewhere.
inline AppStorageData full_store() {
  AppStorageData s = default_app_storage_data();
  s.settings.language = AppLanguage::En;
  s.settings.activeSection = AppSection::Projects;
  s.settings.interfaceDensity = InterfaceDensity::Compact;
  s.settings.reduceMotion = true;
  s.settings.onboardingVersion = 5;
  s.settings.referencePlayer = ReferencePlayerSettings{0.8f, 1.25f, true};
  s.recentFiles = {RecentFile{"/music/mix.wav", 1718000000000}};
  s.currentSession.activePath = "/music/mix.wav";
  s.analysisHistory = {full_history_entry()};

  TrackProject p;
  p.id = "project-1718000000000-0";
  p.name = "Night Drive";
  p.createdAtMs = 1718000000000;
  p.updatedAtMs = 1718000500000;
  p.status = TrackProjectStatus::Mastering;
  p.notes = "Vocals\tneed air.\nCheck the low end.";
  p.notesUpdatedAtMs = 1718000400000;
  p.referencePath = "/refs/ref.flac";
  p.referenceId = "reference-1718000000000-0";
  p.linkedFiles = {ProjectLinkedFile{"linked-1718000100000-0", "Cover", "/art/cover.png", 1718000100000}};
  p.versions = {
      TrackProjectVersion{"version-1718000200000-0", "Master v2", "", 1718000200000, full_history_entry()}};
  p.releaseReadiness.finalAnalysisId = "analysis-1718000000000-0";
  p.releaseReadiness.manualItems[0].completed = true;
  p.releaseReadiness.customItems = {
      ReleaseCustomItem{"custom-1718000300000-0", "Send to label", true, false, 1718000300000}};
  p.creativeBrief = CreativeBriefDraft{
      1,
      1,
      CreativeQuestionnaireAnswers{{"dark", "dreamy"},
                                   "medium",
                                   {"half-time"},
                                   "balanced",
                                   {"melodic"},
                                   {"808", "pads"},
                                   {"headphones"}},
      {CreativeDirectionChoice{CreativeDirectionRole::Foundation, "trap-drill", "melodic-trap"},
       CreativeDirectionChoice{CreativeDirectionRole::Influence, "ambient-cinematic", std::nullopt},
       CreativeDirectionChoice{CreativeDirectionRole::Experiment, "garage-bass", ""}}};
  ProductionProfileSnapshot profile{
      1,
      ProductionProjectIntent::FullVocalTrack,
      ProductionStage::Mixing,
      ProductionWorkflowSplit{{
          {ProductionDawId::FlStudio,
           {ProductionWorkflowArea::BeatProduction, ProductionWorkflowArea::Arrangement,
            ProductionWorkflowArea::Mixing, ProductionWorkflowArea::Mastering,
            ProductionWorkflowArea::Export}},
          {ProductionDawId::LogicPro,
           {ProductionWorkflowArea::VocalRecording, ProductionWorkflowArea::VocalEditing}},
      }},
      ProductionPluginBudget::FreeAllowed,
      ProductionExperienceLevel::Independent,
      ProductionMaterialReadiness::VocalsAndStems};
  p.productionProfile = profile;
  ProductionPlanSnapshot plan;
  plan.sourceProfile = profile;
  plan.creativeContext = ProductionPlanCreativeContext{1, 1, "trap-drill", "melodic-trap"};
  for (const auto& row : knowledge_catalog_rows(profile.projectIntent)) {
    plan.steps.push_back(*plan_step_for_catalog_entry(row, profile.workflowSplit));
  }
  plan.musicalInsight = MusicalInsightSelection{"analysis-1718000000000-0", StyleCueId::BalancedPulse};
  p.productionPlan = plan;
  s.trackProjects = {p};

  ReferenceEntry r;
  r.id = "reference-1718000000000-0";
  r.path = "/refs/ref.flac";
  r.fileName = "ref.flac";
  r.title = "Reference Track";
  r.artist = "";
  r.tags = {"club", "Club"};
  r.comment = "Loud but open.";
  r.file = HistoryAudioFileInfo{"/refs/ref.flac", "ref.flac",   "flac", "flac", "FLAC",       "FLAC",
                                30000000,         std::nullopt, 48000,  2,      std::nullopt, std::nullopt};
  r.analysis = bare_analysis();
  r.addedAtMs = 1718000000000;
  r.updatedAtMs = 1718000000000;
  ReferenceEntry bare = r;
  bare.id = "reference-1718000000001-1";
  bare.path = "/refs/other.wav";
  bare.analysis = std::nullopt;
  s.references = {r, bare};

  s.earTrainingProgress.sessions = {
      EarTrainingSessionRecord{1718000600000,
                               EarTrainingCourse::DynamicsEffects,
                               EarTrainingDifficulty::Precise,
                               6,
                               8,
                               {EarTrainingSkillRecord{EarTrainingSkillKind::CompressionAttack, 2, 3},
                                EarTrainingSkillRecord{EarTrainingSkillKind::Reverb, 4, 5}}}};
  return s;
}

}  // namespace sonvira::codec::fixtures
