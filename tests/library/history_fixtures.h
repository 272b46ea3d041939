#pragma once

// Analysis records for the history tests: one that every import check accepts, with a musical analysis
// holding every optional part.

#include "codec/records/history.h"

namespace sonvira::library::testing {

inline codec::AudioAnalysisResult valid_analysis() {
  codec::AudioAnalysisResult a;
  a.sampleRate = 48000;
  a.channels = 2;
  a.sampleFrames = 480000;
  a.durationSeconds = 10.0;
  a.samplePeak = 0.9;
  a.samplePeakDbfs = -0.92;
  a.rms = 0.2;
  a.rmsDbfs = -13.98;
  a.integratedLufs = -14.0;
  a.truePeak = 0.95;
  a.truePeakDbtp = -0.45;
  a.truePeakOversamplingFactor = 4;
  a.loudnessRangeLu = 6.5;
  a.stereoCorrelation = 0.8;
  a.overview = {{0.0, 5.0, -1.0, -14.0}, {5.0, 10.0, -2.0, -15.0}};
  codec::AudioIssueMarker marker;
  marker.startSeconds = 1.0;
  marker.endSeconds = 1.5;
  marker.value = 0.99;
  marker.threshold = 0.98;
  a.issueMarkers = {marker};

  codec::MusicalAnalysisResult m;
  m.analyzedSeconds = 10.0;
  m.bpm = codec::BpmEstimate{120.0, 0.8, {60.0, 240.0}};
  m.key = codec::KeyEstimate{codec::KeyTonic::A, codec::MusicalMode::Minor, 0.7, std::nullopt};
  m.loopInspector.nearestBeats = 16;
  m.loopInspector.nearestBars = 4;
  m.loopInspector.timingDriftMs = 3.0;
  m.loopInspector.timingToleranceMs = 10.0;
  m.loopInspector.boundaryDiscontinuity = 0.02;
  m.loopInspector.boundaryThreshold = 0.08;
  m.energyProfile = codec::EnergyProfile{{{0.0, 5.0, -14.0, 0.8}, {5.0, 10.0, -12.0, 1.0}}, 6.0, 1};
  m.transientProfile = codec::TransientProfile{{{0.0, 5.0, 10, 0.5}, {5.0, 10.0, 20, 1.0}}, 3.0, 30};
  a.musicalAnalysis = m;
  return a;
}

inline codec::HistoryAudioFileInfo file_info(const std::string& path) {
  codec::HistoryAudioFileInfo info;
  info.path = path;
  info.fileName = "mix.wav";
  info.extension = "wav";
  info.format = "wav";
  info.formatLabel = "WAV";
  info.codec = "PCM";
  info.fileSizeBytes = 1920044;
  info.durationSeconds = 10.0;
  info.sampleRate = 48000;
  info.channels = 2;
  info.bitDepth = 16;
  info.sampleFrames = 480000;
  return info;
}

inline codec::NewAnalysisHistoryEntry new_entry(const std::string& path = "/music/mix.wav") {
  codec::NewAnalysisHistoryEntry e;
  e.path = path;
  e.fileName = "mix.wav";
  e.format = "wav";
  e.targetId = "streaming";
  e.score = 8.5;
  e.status = "excellent";
  e.analysis = valid_analysis();
  e.fileInfo = file_info(path);
  e.exportCheck.status = "pass";
  e.appVersion = "1.4.0";
  e.scoringVersion = "2";
  return e;
}

// An exported entry as a report carries it back.
inline codec::AnalysisHistoryEntry exported_entry(const std::string& path = "/music/mix.wav") {
  codec::AnalysisHistoryEntry e;
  e.id = "analysis-1700000000000-3";
  e.path = path;
  e.fileName = "mix.wav";
  e.format = "wav";
  e.targetId = "spotify";
  e.score = 7.25;
  e.status = "improve";
  e.createdAtMs = 1700000000000;
  e.analysis = valid_analysis();
  e.fileInfo = file_info("/elsewhere/mix.wav");
  e.exportCheck = codec::HistoryExportCheck{"warning", 3, 1, {}};
  e.appVersion = "1.4.0";
  e.scoringVersion = "2";
  return e;
}

}  // namespace sonvira::library::testing
