#include "codec/records/analysis_result.h"

#include <gtest/gtest.h>

namespace sonvira::codec {
namespace {

// Equality reaches every nested record, so a result that differs deep inside compares unequal.
TEST(AnalysisResultRecord, EqualityComparesNestedRecords) {
  AudioAnalysisResult a;
  a.sampleRate = 44100;
  a.issueMarkers.push_back({IssueMarkerKind::AbruptEnd, IssueMarkerSeverity::Info, 1.0, 1.0, -3.0, -21.94});
  MusicalAnalysisResult musical;
  musical.key =
      KeyEstimate{KeyTonic::A, MusicalMode::Minor, 0.5, KeyCandidate{KeyTonic::C, MusicalMode::Major}};
  a.musicalAnalysis = musical;
  AudioAnalysisResult b = a;
  EXPECT_EQ(a, b);
  b.musicalAnalysis->key->alternative->tonic = KeyTonic::D;
  EXPECT_NE(a, b);
  b = a;
  b.issueMarkers[0].threshold.reset();
  EXPECT_NE(a, b);
}

TEST(AnalysisResultRecord, EnumerationsCountFromZeroInDeclarationOrder) {
  EXPECT_EQ(static_cast<int>(IssueMarkerKind::AbruptEnd), 7);
  EXPECT_EQ(static_cast<int>(KeyTonic::B), 11);
  EXPECT_EQ(static_cast<int>(LoopInspectionStatus::NotApplicable), 3);
}

}  // namespace
}  // namespace sonvira::codec
