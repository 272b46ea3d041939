#pragma once

// The measurements of one audio file, as the analysis builds them and as the command channel and the store
// carry them. Plain values only: nested records and lists belong to the record that holds them. Fields are
// declared in the order their JSON keys are written.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "codec/enums.h"

namespace sonvira::codec {

// One point of the level overview: a run of consecutive 0.25-second windows.
struct AudioOverviewPoint {
  double startSeconds = 0.0;
  double endSeconds = 0.0;
  double peakDbfs = 0.0;
  double rmsDbfs = 0.0;

  bool operator==(const AudioOverviewPoint&) const = default;
};

struct AudioIssueMarker {
  IssueMarkerKind kind = IssueMarkerKind::SampleClipping;
  IssueMarkerSeverity severity = IssueMarkerSeverity::Warning;
  double startSeconds = 0.0;
  double endSeconds = 0.0;
  std::optional<double> value;
  std::optional<double> threshold;

  bool operator==(const AudioIssueMarker&) const = default;
};

struct BpmEstimate {
  double value = 0.0;
  double confidence = 0.0;
  std::vector<double> alternatives;

  bool operator==(const BpmEstimate&) const = default;
};

struct KeyCandidate {
  KeyTonic tonic = KeyTonic::C;
  MusicalMode mode = MusicalMode::Major;

  bool operator==(const KeyCandidate&) const = default;
};

struct KeyEstimate {
  KeyTonic tonic = KeyTonic::C;
  MusicalMode mode = MusicalMode::Major;
  double confidence = 0.0;
  std::optional<KeyCandidate> alternative;

  bool operator==(const KeyEstimate&) const = default;
};

struct LoopInspectionResult {
  LoopInspectionStatus status = LoopInspectionStatus::NotApplicable;
  std::optional<std::uint32_t> nearestBeats;
  std::optional<std::uint32_t> nearestBars;
  std::optional<double> timingDriftMs;
  std::optional<double> timingToleranceMs;
  double boundaryDiscontinuity = 0.0;
  double boundaryThreshold = 0.08;
  bool boundaryRisk = false;

  bool operator==(const LoopInspectionResult&) const = default;
};

struct EnergyProfileSegment {
  double startSeconds = 0.0;
  double endSeconds = 0.0;
  double rmsDbfs = 0.0;
  double relativeEnergy = 0.0;

  bool operator==(const EnergyProfileSegment&) const = default;
};

struct EnergyProfile {
  std::vector<EnergyProfileSegment> segments;
  double dynamicRangeDb = 0.0;
  std::size_t peakSegmentIndex = 0;

  bool operator==(const EnergyProfile&) const = default;
};

struct TransientProfileSegment {
  double startSeconds = 0.0;
  double endSeconds = 0.0;
  std::uint32_t eventCount = 0;
  double relativeDensity = 0.0;

  bool operator==(const TransientProfileSegment&) const = default;
};

struct TransientProfile {
  std::vector<TransientProfileSegment> segments;
  double eventsPerSecond = 0.0;
  std::uint32_t totalEvents = 0;

  bool operator==(const TransientProfile&) const = default;
};

struct MusicalAnalysisResult {
  double analyzedSeconds = 0.0;
  std::optional<BpmEstimate> bpm;
  std::optional<KeyEstimate> key;
  LoopInspectionResult loopInspector;
  std::optional<EnergyProfile> energyProfile;
  std::optional<TransientProfile> transientProfile;

  bool operator==(const MusicalAnalysisResult&) const = default;
};

struct AudioAnalysisResult {
  std::uint32_t sampleRate = 0;
  std::uint16_t channels = 0;
  std::uint64_t sampleFrames = 0;
  double durationSeconds = 0.0;
  double samplePeak = 0.0;
  double samplePeakDbfs = -120.0;
  double rms = 0.0;
  double rmsDbfs = -120.0;
  std::optional<double> integratedLufs;
  double truePeak = 0.0;
  double truePeakDbtp = -120.0;
  std::uint16_t truePeakOversamplingFactor = 0;
  std::optional<double> loudnessRangeLu;
  std::optional<double> stereoCorrelation;
  std::vector<AudioOverviewPoint> overview;
  std::vector<AudioIssueMarker> issueMarkers;
  std::optional<MusicalAnalysisResult> musicalAnalysis;

  bool operator==(const AudioAnalysisResult&) const = default;
};

}  // namespace sonvira::codec
