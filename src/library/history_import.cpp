#include "library/history_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include "codec/enums.h"

#include "library/delivery_targets.h"
#include "library/ids.h"
#include "library/text_checks.h"
#include "store/unicode_text.h"

namespace sonvira::library {
namespace {

constexpr std::array<std::string_view, 3> kStatuses{"excellent", "improve", "needsWork"};

constexpr std::size_t kMaxFileNameCharacters = 1024;
constexpr std::size_t kMaxVersionCharacters = 128;
constexpr std::size_t kMaxTriggeredRules = 100;
constexpr std::size_t kMaxExportFindings = 100;
constexpr std::size_t kMaxOverviewPoints = 180;
constexpr std::size_t kMaxIssueMarkers = 48;
constexpr double kTimeSlackSeconds = 0.01;
constexpr double kMaxAnalyzedSeconds = 180.0;
constexpr double kMinBpm = 40.0;
constexpr double kMaxBpm = 240.0;
constexpr std::size_t kMaxBpmAlternatives = 2;
constexpr std::uint32_t kMaxNearestBeats = 1000;
constexpr std::uint32_t kMaxNearestBars = 250;
constexpr std::size_t kMinProfileSegments = 1;
constexpr std::size_t kMaxProfileSegments = 12;
constexpr double kMaxDynamicRangeDb = 120.0;
constexpr double kMinSegmentRmsDbfs = -120.0;
constexpr double kMaxEventsPerSecond = 100.0;
constexpr std::uint32_t kMaxTransientEvents = 20000;

bool one_of(std::string_view value, std::span<const std::string_view> allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

bool finite(double value) {
  return std::isfinite(value);
}

bool finite_or_none(const std::optional<double>& value) {
  return !value || std::isfinite(*value);
}

// Finite and within [low, high], both ends included.
bool within(double value, double low, double high) {
  return std::isfinite(value) && value >= low && value <= high;
}

// Not blank, and at most `max` characters counted on the text as sent.
bool bounded_text(std::string_view text, std::size_t max) {
  return !store::is_blank(text) && store::count_characters(text) <= max;
}

// 0 ≤ start ≤ end ≤ limit, both finite.
bool ordered_span(double start, double end, double limit) {
  return finite(start) && finite(end) && start >= 0.0 && start <= end && end <= limit;
}

}  // namespace

bool validate_imported_overview_points(const std::vector<codec::AudioOverviewPoint>& points,
                                       double duration) {
  if (points.size() > kMaxOverviewPoints) return false;
  const double limit = duration + kTimeSlackSeconds;
  return std::all_of(points.begin(), points.end(), [&](const codec::AudioOverviewPoint& point) {
    return finite(point.peakDbfs) && finite(point.rmsDbfs) &&
           ordered_span(point.startSeconds, point.endSeconds, limit);
  });
}

bool validate_imported_issue_markers(const std::vector<codec::AudioIssueMarker>& markers, double duration) {
  if (markers.size() > kMaxIssueMarkers) return false;
  const double limit = duration + kTimeSlackSeconds;
  return std::all_of(markers.begin(), markers.end(), [&](const codec::AudioIssueMarker& marker) {
    return finite_or_none(marker.value) && finite_or_none(marker.threshold) &&
           ordered_span(marker.startSeconds, marker.endSeconds, limit);
  });
}

bool validate_imported_energy_profile(const codec::EnergyProfile& profile, double analyzed) {
  const std::size_t n = profile.segments.size();
  if (n < kMinProfileSegments || n > kMaxProfileSegments) return false;
  if (!within(profile.dynamicRangeDb, 0.0, kMaxDynamicRangeDb)) return false;
  if (profile.peakSegmentIndex >= n) return false;
  const double limit = analyzed + kTimeSlackSeconds;
  return std::all_of(
      profile.segments.begin(), profile.segments.end(), [&](const codec::EnergyProfileSegment& s) {
        return ordered_span(s.startSeconds, s.endSeconds, limit) &&
               within(s.rmsDbfs, kMinSegmentRmsDbfs, 0.0) && within(s.relativeEnergy, 0.0, 1.0);
      });
}

bool validate_imported_transient_profile(const codec::TransientProfile& profile, double analyzed) {
  const std::size_t n = profile.segments.size();
  if (n < kMinProfileSegments || n > kMaxProfileSegments) return false;
  if (!within(profile.eventsPerSecond, 0.0, kMaxEventsPerSecond)) return false;
  if (profile.totalEvents > kMaxTransientEvents) return false;
  const double limit = analyzed + kTimeSlackSeconds;
  std::uint64_t sum = 0;
  for (const codec::TransientProfileSegment& s : profile.segments) {
    if (!ordered_span(s.startSeconds, s.endSeconds, limit) || !within(s.relativeDensity, 0.0, 1.0) ||
        s.eventCount > kMaxTransientEvents) {
      return false;
    }
    sum += s.eventCount;
  }
  return sum == profile.totalEvents;
}

bool validate_imported_musical_analysis(const codec::MusicalAnalysisResult& musical, double duration) {
  const double analyzed = musical.analyzedSeconds;
  if (!within(analyzed, 0.0, std::min(duration, kMaxAnalyzedSeconds) + kTimeSlackSeconds)) return false;
  if (const auto& bpm = musical.bpm) {
    if (!within(bpm->value, kMinBpm, kMaxBpm) || !within(bpm->confidence, 0.0, 1.0)) return false;
    if (bpm->alternatives.size() > kMaxBpmAlternatives) return false;
    for (const double alternative : bpm->alternatives) {
      if (!within(alternative, kMinBpm, kMaxBpm)) return false;
    }
  }
  if (musical.key && !within(musical.key->confidence, 0.0, 1.0)) return false;
  const codec::LoopInspectionResult& loop = musical.loopInspector;
  if (loop.nearestBeats && *loop.nearestBeats > kMaxNearestBeats) return false;
  if (loop.nearestBars && *loop.nearestBars > kMaxNearestBars) return false;
  for (const auto& ms : {loop.timingDriftMs, loop.timingToleranceMs}) {
    if (ms && !(finite(*ms) && *ms >= 0.0)) return false;
  }
  if (!(finite(loop.boundaryDiscontinuity) && loop.boundaryDiscontinuity >= 0.0)) return false;
  if (!(finite(loop.boundaryThreshold) && loop.boundaryThreshold > 0.0)) return false;
  if (musical.energyProfile && !validate_imported_energy_profile(*musical.energyProfile, analyzed))
    return false;
  if (musical.transientProfile && !validate_imported_transient_profile(*musical.transientProfile, analyzed))
    return false;
  return true;
}

bool validate_imported_history_entry(const codec::AudioAnalysisResult& a) {
  if (a.sampleRate == 0 || a.channels == 0) return false;
  const double duration = a.durationSeconds;
  if (!(finite(duration) && duration >= 0.0)) return false;
  if (!finite(a.samplePeak) || !finite(a.samplePeakDbfs) || !finite(a.rms) || !finite(a.rmsDbfs))
    return false;
  if (!finite_or_none(a.integratedLufs)) return false;
  if (!finite(a.truePeak) || !finite(a.truePeakDbtp)) return false;
  if (a.truePeakOversamplingFactor == 0) return false;
  if (!finite_or_none(a.loudnessRangeLu) || !finite_or_none(a.stereoCorrelation)) return false;
  if (!validate_imported_overview_points(a.overview, duration)) return false;
  if (!validate_imported_issue_markers(a.issueMarkers, duration)) return false;
  if (a.musicalAnalysis && !validate_imported_musical_analysis(*a.musicalAnalysis, duration)) return false;
  return true;
}

bool validate_imported_entry(const codec::AnalysisHistoryEntry& entry) {
  if (store::is_blank(entry.path)) return false;
  if (!bounded_text(entry.fileName, kMaxFileNameCharacters)) return false;
  if (!one_of(entry.format, codec::wire_strings<codec::AudioFormat>()) ||
      !is_delivery_target_id(entry.targetId) || !one_of(entry.status, kStatuses))
    return false;
  if (!within(entry.score, 0.0, 10.0)) return false;
  if (!bounded_text(entry.appVersion, kMaxVersionCharacters)) return false;
  if (!bounded_text(entry.scoringVersion, kMaxVersionCharacters)) return false;
  if (entry.triggeredRules.size() > kMaxTriggeredRules) return false;
  if (entry.exportCheck && entry.exportCheck->findings.size() > kMaxExportFindings) return false;
  return validate_imported_history_entry(entry.analysis);
}

StoreResult<AnalysisHistory> import_analysis_history_entry_in_store(const store::StoreIo& io,
                                                                    const std::string& folder,
                                                                    codec::AnalysisHistoryEntry entry,
                                                                    std::uint64_t now) {
  return store_new_history_entry(io, folder, entry.path, kImportedAnalysisIdPrefix, now,
                                 [&](std::string checked_path) {
                                   if (entry.fileInfo) entry.fileInfo->path = checked_path;
                                   entry.path = std::move(checked_path);
                                   return std::move(entry);
                                 });
}

CommandResult<AnalysisHistory> import_analysis_history_entry(const StorageContext& context,
                                                             codec::AnalysisHistoryEntry entry) {
  if (!validate_imported_entry(entry)) return std::unexpected(std::string(kImportedEntryInvalidText));
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return import_analysis_history_entry_in_store(io, folder, std::move(entry), now);
      });
}

}  // namespace sonvira::library
