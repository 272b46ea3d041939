/*
 * Checks validate_imported_entry, the check for imported analysis history entries, and the
 * delivery target ids it accepts. A table drives the first test: each case takes a fresh valid
 * entry, applies one edit and states whether the result must still pass. The target tests collect
 * the ids from the embedded catalog, compare them with delivery_target_ids, then send them through
 * the validator and the storage import. The last test gives small catalog texts to
 * parse_delivery_target_ids and pins its error wording.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "codec/catalog_file.h"
#include "history_fixtures.h"
#include "library/analysis_history.h"
#include "library/delivery_targets.h"
#include "library/history_import.h"
#include "library_fixture.h"

namespace sonvira::library {
namespace {

using Entry = codec::AnalysisHistoryEntry;
using testing::exported_entry;

// Every ordering comparison with NaN is false, so a range check written as x < 0 || x > 10 would
// let it through. The NaN cases hold the validator to refusing it.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
// Infinity satisfies a lone lower bound such as x >= 0. The duration and tolerance cases would
// slip through if only the sign were checked.
constexpr double kInf = std::numeric_limits<double>::infinity();

std::string repeat(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// Follows musicalAnalysis without a check, so a case that resets it must not call this or the two
// helpers below afterwards. The reference points into the entry, so assignments through it change
// the entry itself.
codec::MusicalAnalysisResult& musical(Entry& e) {
  return *e.analysis.musicalAnalysis;
}
codec::EnergyProfile& energy(Entry& e) {
  return *musical(e).energyProfile;
}
codec::TransientProfile& transient(Entry& e) {
  return *musical(e).transientProfile;
}

// One edit of a valid entry and the verdict it must lead to. A refusal says something about the
// named rule only if the edit breaks no second rule, so cases that change a count also adjust the
// fields that depend on it.
struct Case {
  // Numbers the rule under test and indexes rows_seen in the first test, so it must stay within 0
  // to 26. A row 27 would need a larger vector and a later loop end there.
  int row;
  const char* what;
  std::function<void(Entry&)> change;
  bool accepted;
};

// Every row of the import check, each boundary from both sides. The base entry (10 s, analysed 10 s) passes.
const std::vector<Case>& cases() {
  static const std::vector<Case> all{
      {0, "the base entry", [](Entry&) {}, true},

      {1, "path blank", [](Entry& e) { e.path = " \u00A0\t"; }, false},
      {1, "path one character", [](Entry& e) { e.path = "x"; }, true},
      {1, "path of a missing file", [](Entry& e) { e.path = "/no/such/file.wav"; }, true},

      {2, "fileName blank", [](Entry& e) { e.fileName = "\u3000"; }, false},
      {2, "fileName 1024 characters", [](Entry& e) { e.fileName = repeat("\u00E9", 1024); }, true},
      {2, "fileName 1025 characters", [](Entry& e) { e.fileName = repeat("a", 1025); }, false},
      {2, "fileName spaces count", [](Entry& e) { e.fileName = " " + repeat("a", 1023) + " "; }, false},

      {3, "format aiff", [](Entry& e) { e.format = "aiff"; }, true},
      {3, "format flac", [](Entry& e) { e.format = "flac"; }, true},
      {3, "format mp3", [](Entry& e) { e.format = "mp3"; }, true},
      {3, "format wave", [](Entry& e) { e.format = "wave"; }, false},
      {3, "format WAV", [](Entry& e) { e.format = "WAV"; }, false},
      {3, "format with a trailing space", [](Entry& e) { e.format = "wav "; }, false},

      {4, "target Spotify", [](Entry& e) { e.targetId = "Spotify"; }, false},
      {4, "target unknown", [](Entry& e) { e.targetId = "vinyl"; }, false},

      {5, "status needsWork", [](Entry& e) { e.status = "needsWork"; }, true},
      {5, "status excellent", [](Entry& e) { e.status = "excellent"; }, true},
      {5, "status Improve", [](Entry& e) { e.status = "Improve"; }, false},

      {6, "score 0", [](Entry& e) { e.score = 0; }, true},
      {6, "score 10", [](Entry& e) { e.score = 10; }, true},
      {6, "score 10.0001", [](Entry& e) { e.score = 10.0001; }, false},
      {6, "score -0.5", [](Entry& e) { e.score = -0.5; }, false},
      {6, "score NaN", [](Entry& e) { e.score = kNan; }, false},

      {7, "appVersion blank", [](Entry& e) { e.appVersion = "  "; }, false},
      {7, "appVersion 128", [](Entry& e) { e.appVersion = repeat("1", 128); }, true},
      {7, "appVersion 129", [](Entry& e) { e.appVersion = repeat("1", 129); }, false},
      {8, "scoringVersion blank", [](Entry& e) { e.scoringVersion = ""; }, false},
      {8, "scoringVersion 128", [](Entry& e) { e.scoringVersion = repeat("\u20AC", 128); }, true},
      {8, "scoringVersion 129", [](Entry& e) { e.scoringVersion = repeat("2", 129); }, false},

      {9, "100 rules", [](Entry& e) { e.triggeredRules.resize(100); }, true},
      {9, "101 rules", [](Entry& e) { e.triggeredRules.resize(101); }, false},

      {10, "no export check", [](Entry& e) { e.exportCheck.reset(); }, true},
      {10, "100 findings", [](Entry& e) { e.exportCheck->findings.resize(100); }, true},
      {10, "101 findings", [](Entry& e) { e.exportCheck->findings.resize(101); }, false},

      {11, "sampleRate 0", [](Entry& e) { e.analysis.sampleRate = 0; }, false},
      {11, "sampleRate 1", [](Entry& e) { e.analysis.sampleRate = 1; }, true},
      {11, "channels 0", [](Entry& e) { e.analysis.channels = 0; }, false},
      {11, "channels 1", [](Entry& e) { e.analysis.channels = 1; }, true},

      {12, "duration 0 with nothing timed",
       [](Entry& e) {
         // The overview, markers and musical analysis carry times that are checked against the
         // duration, so they are removed to keep them from being what fails. The pass also shows
         // that an empty overview and marker list are accepted.
         e.analysis.durationSeconds = 0;
         e.analysis.overview.clear();
         e.analysis.issueMarkers.clear();
         e.analysis.musicalAnalysis.reset();
       },
       true},
      {12, "duration negative", [](Entry& e) { e.analysis.durationSeconds = -0.001; }, false},
      {12, "duration infinite", [](Entry& e) { e.analysis.durationSeconds = kInf; }, false},

      {13, "samplePeak NaN", [](Entry& e) { e.analysis.samplePeak = kNan; }, false},
      {13, "samplePeakDbfs -inf", [](Entry& e) { e.analysis.samplePeakDbfs = -kInf; }, false},
      {13, "rms infinite", [](Entry& e) { e.analysis.rms = kInf; }, false},
      {13, "rmsDbfs NaN", [](Entry& e) { e.analysis.rmsDbfs = kNan; }, false},
      {13, "levels far out but finite", [](Entry& e) { e.analysis.rmsDbfs = -1000; }, true},

      {14, "integratedLufs null", [](Entry& e) { e.analysis.integratedLufs.reset(); }, true},
      {14, "integratedLufs -inf", [](Entry& e) { e.analysis.integratedLufs = -kInf; }, false},

      {15, "truePeak infinite", [](Entry& e) { e.analysis.truePeak = kInf; }, false},
      {15, "truePeakDbtp NaN", [](Entry& e) { e.analysis.truePeakDbtp = kNan; }, false},

      {16, "oversampling 0", [](Entry& e) { e.analysis.truePeakOversamplingFactor = 0; }, false},
      {16, "oversampling 1", [](Entry& e) { e.analysis.truePeakOversamplingFactor = 1; }, true},

      {17, "loudnessRange null", [](Entry& e) { e.analysis.loudnessRangeLu.reset(); }, true},
      {17, "loudnessRange NaN", [](Entry& e) { e.analysis.loudnessRangeLu = kNan; }, false},
      {17, "stereoCorrelation null", [](Entry& e) { e.analysis.stereoCorrelation.reset(); }, true},
      {17, "stereoCorrelation infinite", [](Entry& e) { e.analysis.stereoCorrelation = kInf; }, false},

      {18, "180 points",
       [](Entry& e) {
         // All 180 points cover the same span, so the pass also shows that points need not follow
         // one another in time.
         e.analysis.overview.assign(180, {0, 10, -1, -14});
       },
       true},
      {18, "181 points",
       [](Entry& e) {
         e.analysis.overview.assign(181, {0, 10, -1, -14});
       },
       false},
      {18, "point ends at D + 0.01", [](Entry& e) { e.analysis.overview[1].endSeconds = 10.0 + 0.01; }, true},
      {18, "point ends at D + 0.02", [](Entry& e) { e.analysis.overview[1].endSeconds = 10.02; }, false},
      {18, "point starts before 0", [](Entry& e) { e.analysis.overview[0].startSeconds = -0.001; }, false},
      {18, "point starts after its end", [](Entry& e) { e.analysis.overview[0].startSeconds = 5.5; }, false},
      {18, "point of zero length", [](Entry& e) { e.analysis.overview[0].startSeconds = 5.0; }, true},
      {18, "point peak NaN", [](Entry& e) { e.analysis.overview[0].peakDbfs = kNan; }, false},
      {18, "point rms -inf", [](Entry& e) { e.analysis.overview[1].rmsDbfs = -kInf; }, false},

      {19, "48 markers", [](Entry& e) { e.analysis.issueMarkers.assign(48, e.analysis.issueMarkers[0]); },
       true},
      {19, "49 markers", [](Entry& e) { e.analysis.issueMarkers.assign(49, e.analysis.issueMarkers[0]); },
       false},
      {19, "marker ends at D + 0.01", [](Entry& e) { e.analysis.issueMarkers[0].endSeconds = 10.0 + 0.01; },
       true},
      {19, "marker ends at D + 0.02", [](Entry& e) { e.analysis.issueMarkers[0].endSeconds = 10.02; }, false},
      {19, "marker starts after its end", [](Entry& e) { e.analysis.issueMarkers[0].startSeconds = 2; },
       false},
      {19, "marker without value and threshold",
       [](Entry& e) {
         // Both fields may be absent, but a value that is present must be finite, as the next two
         // cases show.
         e.analysis.issueMarkers[0].value.reset();
         e.analysis.issueMarkers[0].threshold.reset();
       },
       true},
      {19, "marker value infinite", [](Entry& e) { e.analysis.issueMarkers[0].value = kInf; }, false},
      {19, "marker threshold NaN", [](Entry& e) { e.analysis.issueMarkers[0].threshold = kNan; }, false},

      {20, "no musical analysis", [](Entry& e) { e.analysis.musicalAnalysis.reset(); }, true},

      {21, "analysed D + 0.01", [](Entry& e) { musical(e).analyzedSeconds = 10.0 + 0.01; }, true},
      {21, "analysed D + 0.02", [](Entry& e) { musical(e).analyzedSeconds = 10.02; }, false},
      {21, "analysed negative", [](Entry& e) { musical(e).analyzedSeconds = -0.01; }, false},
      {21, "analysed 180.01 of a long file",
       [](Entry& e) {
         // At 10 s the duration would be the tighter limit. Raising it to 600 exposes the other
         // one: the analysed time may not exceed the smaller of the duration and 180 s, plus 0.01
         // s.
         e.analysis.durationSeconds = 600;
         musical(e).analyzedSeconds = 180.0 + 0.01;
       },
       true},
      {21, "analysed 180.02 of a long file",
       [](Entry& e) {
         e.analysis.durationSeconds = 600;
         musical(e).analyzedSeconds = 180.02;
       },
       false},
      {21, "analysed NaN", [](Entry& e) { musical(e).analyzedSeconds = kNan; }, false},

      {22, "no tempo", [](Entry& e) { musical(e).bpm.reset(); }, true},
      {22, "tempo 40", [](Entry& e) { musical(e).bpm->value = 40; }, true},
      {22, "tempo 240", [](Entry& e) { musical(e).bpm->value = 240; }, true},
      {22, "tempo 39.9", [](Entry& e) { musical(e).bpm->value = 39.9; }, false},
      {22, "tempo 240.1", [](Entry& e) { musical(e).bpm->value = 240.1; }, false},
      {22, "tempo confidence 0", [](Entry& e) { musical(e).bpm->confidence = 0; }, true},
      {22, "tempo confidence 1.01", [](Entry& e) { musical(e).bpm->confidence = 1.01; }, false},
      {22, "three alternatives",
       [](Entry& e) {
         // Each of the three tempos lies within 40 to 240, so the refusal comes from their number.
         musical(e).bpm->alternatives = {60, 90, 180};
       },
       false},
      {22, "alternative 39", [](Entry& e) { musical(e).bpm->alternatives = {39}; }, false},
      {22, "alternative 241", [](Entry& e) { musical(e).bpm->alternatives = {241}; }, false},

      {23, "no key", [](Entry& e) { musical(e).key.reset(); }, true},
      {23, "key confidence 1", [](Entry& e) { musical(e).key->confidence = 1; }, true},
      {23, "key confidence 1.0001", [](Entry& e) { musical(e).key->confidence = 1.0001; }, false},
      {23, "key confidence -0.1", [](Entry& e) { musical(e).key->confidence = -0.1; }, false},

      {24, "1000 beats", [](Entry& e) { musical(e).loopInspector.nearestBeats = 1000; }, true},
      {24, "1001 beats", [](Entry& e) { musical(e).loopInspector.nearestBeats = 1001; }, false},
      {24, "250 bars", [](Entry& e) { musical(e).loopInspector.nearestBars = 250; }, true},
      {24, "251 bars", [](Entry& e) { musical(e).loopInspector.nearestBars = 251; }, false},
      {24, "drift 0", [](Entry& e) { musical(e).loopInspector.timingDriftMs = 0; }, true},
      {24, "drift negative", [](Entry& e) { musical(e).loopInspector.timingDriftMs = -0.1; }, false},
      {24, "tolerance infinite", [](Entry& e) { musical(e).loopInspector.timingToleranceMs = kInf; }, false},
      {24, "no drift and tolerance",
       [](Entry& e) {
         musical(e).loopInspector.timingDriftMs.reset();
         musical(e).loopInspector.timingToleranceMs.reset();
       },
       true},
      {24, "discontinuity 0", [](Entry& e) { musical(e).loopInspector.boundaryDiscontinuity = 0; }, true},
      {24, "discontinuity negative", [](Entry& e) { musical(e).loopInspector.boundaryDiscontinuity = -0.01; },
       false},
      {24, "threshold 0", [](Entry& e) { musical(e).loopInspector.boundaryThreshold = 0; }, false},
      {24, "threshold tiny", [](Entry& e) { musical(e).loopInspector.boundaryThreshold = 1e-9; }, true},
      {24, "threshold NaN", [](Entry& e) { musical(e).loopInspector.boundaryThreshold = kNan; }, false},

      {25, "no energy profile", [](Entry& e) { musical(e).energyProfile.reset(); }, true},
      {25, "energy without segments", [](Entry& e) { energy(e).segments.clear(); }, false},
      {25, "12 energy segments",
       [](Entry& e) {
         energy(e).segments.assign(12, energy(e).segments[0]);
         // The index must be below the segment count, so 11 names the last of twelve. The base
         // entry has two segments, which is why an index of 2 is refused further down.
         energy(e).peakSegmentIndex = 11;
       },
       true},
      {25, "13 energy segments", [](Entry& e) { energy(e).segments.assign(13, energy(e).segments[0]); },
       false},
      {25, "dynamic range 120", [](Entry& e) { energy(e).dynamicRangeDb = 120; }, true},
      {25, "dynamic range 120.1", [](Entry& e) { energy(e).dynamicRangeDb = 120.1; }, false},
      {25, "dynamic range negative", [](Entry& e) { energy(e).dynamicRangeDb = -0.1; }, false},
      {25, "peak index = segments", [](Entry& e) { energy(e).peakSegmentIndex = 2; }, false},
      {25, "energy segment ends at A + 0.01",
       [](Entry& e) { energy(e).segments[1].endSeconds = 10.0 + 0.01; }, true},
      {25, "energy segment ends at A + 0.02", [](Entry& e) { energy(e).segments[1].endSeconds = 10.02; },
       false},
      {25, "energy segment reversed", [](Entry& e) { energy(e).segments[0].startSeconds = 6; }, false},
      {25, "energy rms -120 and 0",
       [](Entry& e) {
         // Tries both ends of the range in one entry; a pass means that -120 and 0 are each
         // allowed.
         energy(e).segments[0].rmsDbfs = -120;
         energy(e).segments[1].rmsDbfs = 0;
       },
       true},
      {25, "energy rms -120.1", [](Entry& e) { energy(e).segments[0].rmsDbfs = -120.1; }, false},
      {25, "energy rms 0.1", [](Entry& e) { energy(e).segments[0].rmsDbfs = 0.1; }, false},
      {25, "relative energy 0", [](Entry& e) { energy(e).segments[0].relativeEnergy = 0; }, true},
      {25, "relative energy 1.1", [](Entry& e) { energy(e).segments[0].relativeEnergy = 1.1; }, false},

      {26, "no transient profile", [](Entry& e) { musical(e).transientProfile.reset(); }, true},
      {26, "transients without segments",
       [](Entry& e) {
         transient(e).segments.clear();
         // Keeps the total equal to the sum of the segments, here zero, so that the empty list
         // alone is at fault.
         transient(e).totalEvents = 0;
       },
       false},
      {26, "12 transient segments",
       [](Entry& e) {
         transient(e).segments.assign(12, transient(e).segments[0]);
         // The first segment holds 10 events, so twelve of them make 120. A total left at 30 would
         // break the sum rule instead of testing the segment count.
         transient(e).totalEvents = 120;
       },
       true},
      {26, "13 transient segments",
       [](Entry& e) {
         transient(e).segments.assign(13, transient(e).segments[0]);
         transient(e).totalEvents = 130;
       },
       false},
      {26, "events per second 100", [](Entry& e) { transient(e).eventsPerSecond = 100; }, true},
      {26, "events per second 100.1", [](Entry& e) { transient(e).eventsPerSecond = 100.1; }, false},
      {26, "total one above the sum", [](Entry& e) { transient(e).totalEvents = 31; }, false},
      {26, "total one below the sum", [](Entry& e) { transient(e).totalEvents = 29; }, false},
      {26, "20000 events",
       [](Entry& e) {
         // The second segment keeps its 20 events: 19980 + 20 gives exactly 20000, the highest
         // total accepted.
         transient(e).segments[0].eventCount = 19980;
         transient(e).totalEvents = 20000;
       },
       true},
      {26, "20001 events",
       [](Entry& e) {
         // 19981 + 20 is 20001, so total and sum agree and the refusal comes from the cap.
         transient(e).segments[0].eventCount = 19981;
         transient(e).totalEvents = 20001;
       },
       false},
      {26, "a segment of 20001 events",
       [](Entry& e) {
         // The braces copy the segment into a temporary list first, so the element is read before
         // the vector is overwritten.
         transient(e).segments = {transient(e).segments[0]};
         transient(e).segments[0].eventCount = 20001;
         transient(e).totalEvents = 20001;
       },
       false},
      {26, "density 1.01", [](Entry& e) { transient(e).segments[1].relativeDensity = 1.01; }, false},
      {26, "density NaN", [](Entry& e) { transient(e).segments[1].relativeDensity = kNan; }, false},
      {26, "transient segment ends at A + 0.02",
       [](Entry& e) { transient(e).segments[1].endSeconds = 10.02; }, false},
  };
  return all;
}

TEST(HistoryImportChecks, EveryRowAtBothSidesOfItsBoundary) {
  std::vector<bool> rows_seen(27, false);
  for (const Case& c : cases()) {
    Entry entry = exported_entry();
    c.change(entry);
    // An EXPECT lets the loop go on, so one wrong verdict does not hide the cases after it.
    EXPECT_EQ(validate_imported_entry(entry), c.accepted) << "row " << c.row << ": " << c.what;
    rows_seen[static_cast<std::size_t>(c.row)] = true;
  }
  // Guards the table itself: if the last case of a rule is removed, this fails although the
  // remaining cases still pass.
  for (int row = 1; row <= 26; ++row) EXPECT_TRUE(rows_seen[static_cast<std::size_t>(row)]) << "row " << row;
}

// The interface offers the targets of its catalog file; every id there must be one an imported entry may
// name, read here from the file the build embeds rather than from a list of this test's own.
std::vector<std::string> catalog_target_ids() {
  // Relies on each group holding a list of targets and each target a text id, since the pointers
  // from find are followed directly. Ids are gathered in file order across the groups, which the
  // comparison with delivery_target_ids depends on.
  const codec::JsonValue catalog = codec::testing::read_catalog_json("delivery_targets.json");
  std::vector<std::string> ids;
  for (const codec::JsonValue& group : catalog.find("groups")->as_list()) {
    for (const codec::JsonValue& target : group.find("targets")->as_list()) {
      ids.push_back(target.find("id")->as_text());
    }
  }
  return ids;
}

TEST(HistoryImportChecks, EveryTargetIdOfTheCatalogIsAcceptedAndNothingElse) {
  const std::vector<std::string> ids = catalog_target_ids();
  ASSERT_FALSE(ids.empty());
  // Vector equality covers order and count too, so delivery_target_ids must answer in the order of
  // the file.
  EXPECT_EQ(delivery_target_ids(), ids);
  for (const std::string& target : ids) {
    Entry entry = exported_entry();
    entry.targetId = target;
    EXPECT_TRUE(validate_imported_entry(entry)) << target;
    entry.targetId = target + " ";
    EXPECT_FALSE(validate_imported_entry(entry)) << target;
  }
  // Ids are matched exactly: another letter case of a catalog id is no id.
  std::string capitalised = ids.front();
  // The first catalog id must start with a lowercase letter; otherwise toupper changes nothing,
  // the id stays valid and the check below fails. The cast is needed because toupper is undefined
  // for negative char values other than EOF.
  capitalised[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capitalised[0])));
  for (const std::string& unknown : {std::string(), capitalised, std::string("no such target")}) {
    Entry entry = exported_entry();
    entry.targetId = unknown;
    EXPECT_FALSE(validate_imported_entry(entry)) << unknown;
  }
}

TEST(HistoryImportChecks, ACatalogTargetIsImportedThroughTheStorageCommand) {
  const std::vector<std::string> ids = catalog_target_ids();
  ASSERT_FALSE(ids.empty());
  testing::StorageFixture fx(7000);
  for (const std::string& target : ids) {
    Entry entry = exported_entry();
    entry.targetId = target;
    const auto history = import_analysis_history_entry(fx.context(), entry);
    // Must end the test on failure, because the next line dereferences the result. The streamed
    // message is evaluated only when the assertion fails, so error() is not read from a good
    // result.
    ASSERT_TRUE(history) << target << ": " << history.error();
    EXPECT_EQ(history->front().targetId, target);
  }
  // All imports of the loop went into one store. Entries that differ only in their target are
  // neither merged nor dropped.
  EXPECT_EQ(load_analysis_history(fx.context())->size(), ids.size());
}

TEST(HistoryImportChecks, ACatalogTextThatDoesNotHoldTargetsIsRefused) {
  // Only target ids are collected: the group id a is left out, a group without an id is accepted,
  // and an empty target list adds nothing.
  EXPECT_EQ(parse_delivery_target_ids(R"({"groups":[{"id":"a","targets":[{"id":"x"}]},{"targets":[]}]})"),
            (std::vector<std::string>{"x"}));
  // Groups are counted from zero. In the fourth text group 0 is valid though empty, so the numeric
  // id 7 is reported for group 1. A target that is a bare string gives the same message as one
  // whose id has the wrong type.
  const struct {
    const char* text;
    const char* error;
  } refused[] = {
      {"{", "the delivery target catalog is not JSON"},
      {R"({"targets":[]})", "the catalog has no list of groups"},
      {R"({"groups":[{"id":"a"}]})", "group 0 has no list of targets"},
      {R"({"groups":[{"targets":[]},{"targets":[{"id":7}]}]})", "a target of group 1 has no text id"},
      {R"({"groups":[{"targets":["x"]}]})", "a target of group 0 has no text id"},
  };
  for (const auto& c : refused) {
    const auto ids = parse_delivery_target_ids(c.text);
    ASSERT_FALSE(ids) << c.text;
    EXPECT_EQ(ids.error(), c.error);
  }
}

}  // namespace
}  // namespace sonvira::library
