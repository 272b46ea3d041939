#include "codec/records/finite_check.h"

#include <cmath>
#include <string_view>

#include <fmt/format.h>

namespace sonvira::codec {

namespace {

// Collects the path of the first failing number; every check after the first failure is a no-op.
class FiniteScan {
 public:
  void number(std::string_view path, double value) {
    if (!found_ && !std::isfinite(value)) found_ = std::string(path);
  }

  template <class F>
  void nested(std::string_view prefix, F&& scan) {
    if (found_) return;
    FiniteScan inner;
    scan(inner);
    if (inner.found_) found_ = fmt::format("{}.{}", prefix, *inner.found_);
  }

  template <class List, class F>
  void each(std::string_view key, const List& list, F&& scan) {
    // The element's path is spelled out only for the element that fails.
    for (std::size_t i = 0; i < list.size() && !found_; ++i) {
      FiniteScan inner;
      scan(inner, list[i]);
      if (inner.found_) found_ = fmt::format("{}[{}].{}", key, i, *inner.found_);
    }
  }

  std::optional<std::string> result() && { return std::move(found_); }

 private:
  std::optional<std::string> found_;
};

void scan_analysis(FiniteScan& s, const AudioAnalysisResult& r) {
  s.number("durationSeconds", r.durationSeconds);
  s.number("samplePeak", r.samplePeak);
  s.number("samplePeakDbfs", r.samplePeakDbfs);
  s.number("rms", r.rms);
  s.number("rmsDbfs", r.rmsDbfs);
  s.number("truePeak", r.truePeak);
  s.number("truePeakDbtp", r.truePeakDbtp);
  s.each("overview", r.overview, [](FiniteScan& p, const AudioOverviewPoint& point) {
    p.number("startSeconds", point.startSeconds);
    p.number("endSeconds", point.endSeconds);
    p.number("peakDbfs", point.peakDbfs);
    p.number("rmsDbfs", point.rmsDbfs);
  });
  s.each("issueMarkers", r.issueMarkers, [](FiniteScan& m, const AudioIssueMarker& marker) {
    m.number("startSeconds", marker.startSeconds);
    m.number("endSeconds", marker.endSeconds);
  });
  if (!r.musicalAnalysis) return;
  s.nested("musicalAnalysis", [&](FiniteScan& m) {
    const auto& musical = *r.musicalAnalysis;
    m.number("analyzedSeconds", musical.analyzedSeconds);
    if (musical.bpm) {
      m.nested("bpm", [&](FiniteScan& b) {
        b.number("value", musical.bpm->value);
        b.number("confidence", musical.bpm->confidence);
        for (std::size_t i = 0; i < musical.bpm->alternatives.size(); ++i) {
          b.number(fmt::format("alternatives[{}]", i), musical.bpm->alternatives[i]);
        }
      });
    }
    if (musical.key) m.nested("key", [&](FiniteScan& k) { k.number("confidence", musical.key->confidence); });
    m.nested("loopInspector", [&](FiniteScan& l) {
      l.number("boundaryDiscontinuity", musical.loopInspector.boundaryDiscontinuity);
      l.number("boundaryThreshold", musical.loopInspector.boundaryThreshold);
    });
    if (musical.energyProfile) {
      m.nested("energyProfile", [&](FiniteScan& e) {
        e.each("segments", musical.energyProfile->segments,
               [](FiniteScan& g, const EnergyProfileSegment& seg) {
                 g.number("startSeconds", seg.startSeconds);
                 g.number("endSeconds", seg.endSeconds);
                 g.number("rmsDbfs", seg.rmsDbfs);
                 g.number("relativeEnergy", seg.relativeEnergy);
               });
        e.number("dynamicRangeDb", musical.energyProfile->dynamicRangeDb);
      });
    }
    if (musical.transientProfile) {
      m.nested("transientProfile", [&](FiniteScan& t) {
        t.each("segments", musical.transientProfile->segments,
               [](FiniteScan& g, const TransientProfileSegment& seg) {
                 g.number("startSeconds", seg.startSeconds);
                 g.number("endSeconds", seg.endSeconds);
                 g.number("relativeDensity", seg.relativeDensity);
               });
        t.number("eventsPerSecond", musical.transientProfile->eventsPerSecond);
      });
    }
  });
}

void scan_history_entry(FiniteScan& s, const AnalysisHistoryEntry& e) {
  s.number("score", e.score);
  s.nested("analysis", [&](FiniteScan& a) { scan_analysis(a, e.analysis); });
  s.each("triggeredRules", e.triggeredRules,
         [](FiniteScan& r, const HistoryRuleResult& rule) { r.number("scoreImpact", rule.scoreImpact); });
}

}  // namespace

std::optional<std::string> find_non_finite_required_number(const AudioAnalysisResult& result) {
  FiniteScan scan;
  scan_analysis(scan, result);
  return std::move(scan).result();
}

std::optional<std::string> find_non_finite_required_number(const AnalysisHistoryEntry& entry) {
  FiniteScan scan;
  scan_history_entry(scan, entry);
  return std::move(scan).result();
}

std::optional<std::string> find_non_finite_required_number(const AppStorageData& store) {
  FiniteScan scan;
  scan.nested("settings", [&](FiniteScan& s) {
    s.nested("referencePlayer", [&](FiniteScan& p) {
      p.number("trackAVolume", store.settings.referencePlayer.trackAVolume);
      p.number("referenceBVolume", store.settings.referencePlayer.referenceBVolume);
    });
  });
  scan.each("analysisHistory", store.analysisHistory, scan_history_entry);
  scan.each("trackProjects", store.trackProjects, [](FiniteScan& p, const TrackProject& project) {
    p.each("versions", project.versions, [](FiniteScan& v, const TrackProjectVersion& version) {
      v.nested("historyEntry", [&](FiniteScan& h) { scan_history_entry(h, version.historyEntry); });
    });
  });
  scan.each("references", store.references, [](FiniteScan& r, const ReferenceEntry& entry) {
    if (entry.analysis) r.nested("analysis", [&](FiniteScan& a) { scan_analysis(a, *entry.analysis); });
  });
  return std::move(scan).result();
}

}  // namespace sonvira::codec
