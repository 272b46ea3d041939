#include "audio/meter/problem_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "audio/signals.h"

namespace sonvira::audio {
namespace {

using codec::AudioIssueMarker;
using codec::IssueMarkerKind;
using codec::IssueMarkerSeverity;

// Feeds `frames` frames whose samples come from `sample(frame, channel)`.
ProblemMapOutput run(std::uint32_t rate, std::uint16_t channels, std::uint64_t frames,
                     const std::function<double(std::uint64_t, std::size_t)>& sample) {
  ProblemMapAccumulator map(rate, channels);
  std::vector<double> frame(channels);
  for (std::uint64_t i = 0; i < frames; ++i) {
    for (std::size_t c = 0; c < channels; ++c) frame[c] = sample(i, c);
    accumulate_problem_map_frame(map, frame, i);
  }
  return finish_problem_map(std::move(map), frames);
}

std::vector<IssueMarkerKind> kinds(const ProblemMapOutput& out) {
  std::vector<IssueMarkerKind> result;
  for (const auto& m : out.issue_markers) result.push_back(m.kind);
  return result;
}

// 40 Hz at 1000 Hz: whole cycles in every 250-frame window, so no window has a DC offset of its own.
double sine(std::uint64_t i, double amplitude) {
  return amplitude * std::sin(2 * std::numbers::pi * 40.0 * static_cast<double>(i) / 1000.0);
}

TEST(ProblemMap, WindowLengthIsAQuarterSecond) {
  EXPECT_EQ(ProblemMapAccumulator(44100, 2).window_length(), 11025u);
  EXPECT_EQ(ProblemMapAccumulator(48000, 2).window_length(), 12000u);
  EXPECT_EQ(ProblemMapAccumulator(22050, 2).window_length(), 5513u);
  EXPECT_EQ(ProblemMapAccumulator(1, 2).window_length(), 1u);
}

TEST(ProblemMap, NoFramesAndShortAudio) {
  const auto none = run(48000, 2, 0, [](auto, auto) { return 1.0; });
  EXPECT_TRUE(none.overview.empty());
  EXPECT_TRUE(none.issue_markers.empty());

  // 0.2 s at a quiet level: one partial window, one point, no marker.
  const auto short_audio = run(1000, 1, 200, [](auto i, auto) { return sine(i, 0.01); });
  ASSERT_EQ(short_audio.overview.size(), 1u);
  EXPECT_EQ(short_audio.overview[0].startSeconds, 0.0);
  EXPECT_EQ(short_audio.overview[0].endSeconds, 0.2);
  EXPECT_TRUE(short_audio.issue_markers.empty());
}

TEST(ProblemMap, DigitalSilenceGivesOneLeadingSilenceMarker) {
  const auto out = run(1000, 2, 3000, [](auto, auto) { return 0.0; });
  ASSERT_EQ(out.overview.size(), 12u);
  for (const auto& p : out.overview) {
    EXPECT_EQ(p.peakDbfs, -120.0);
    EXPECT_EQ(p.rmsDbfs, -120.0);
  }
  ASSERT_EQ(out.issue_markers.size(), 1u);
  EXPECT_EQ(out.issue_markers[0], (AudioIssueMarker{IssueMarkerKind::LeadingSilence,
                                                    IssueMarkerSeverity::Info, 0.0, 3.0, 3.0, 0.5}));
}

TEST(ProblemMap, OverviewGroupsWindowsIntoAtMost180Points) {
  struct Case {
    std::uint64_t windows;
    std::size_t points;
  };
  for (const Case c : {Case{40, 40}, Case{180, 180}, Case{181, 91}, Case{14400, 180}}) {
    const auto out = run(4, 1, c.windows, [](auto, auto) { return 0.5; });
    EXPECT_EQ(out.overview.size(), c.points) << c.windows;
    EXPECT_EQ(out.overview.back().endSeconds, c.windows / 4.0);
  }
  // No floor below -120: a nearly silent stretch shows its true level.
  const auto quiet = run(1000, 1, 250, [](auto, auto) { return 1e-8; });
  EXPECT_EQ(quiet.overview[0].rmsDbfs, -160.0);
}

TEST(ProblemMap, InvertedStereoIsOnePhaseRiskMarker) {
  const auto out = run(1000, 2, 2000, [](auto i, auto c) {
    const double x = sine(i, 0.5);
    return c == 0 ? x : -x;
  });
  std::vector<AudioIssueMarker> phase;
  for (const auto& m : out.issue_markers) {
    EXPECT_NE(m.kind, IssueMarkerKind::ChannelImbalance);
    if (m.kind == IssueMarkerKind::PhaseRisk) phase.push_back(m);
  }
  ASSERT_EQ(phase.size(), 1u);
  EXPECT_EQ(phase[0], (AudioIssueMarker{IssueMarkerKind::PhaseRisk, IssueMarkerSeverity::Warning, 0.0, 2.0,
                                        -1.0, -0.1}));
}

TEST(ProblemMap, MonoNeverRaisesPhaseOrImbalance) {
  const auto out = run(1000, 1, 2000, [](auto i, auto) { return sine(i, 0.5); });
  for (const auto& m : out.issue_markers) {
    EXPECT_NE(m.kind, IssueMarkerKind::PhaseRisk);
    EXPECT_NE(m.kind, IssueMarkerKind::ChannelImbalance);
  }
}

// Windows of 250 frames at 1000 Hz; `flagged` windows get `clipped` full-scale frames of alternating sign
// over a sine at -20 dBFS.
ProblemMapOutput clipping_in(std::vector<std::uint64_t> flagged, int clipped, std::uint64_t windows = 10) {
  return run(1000, 1, windows * 250, [=](std::uint64_t i, auto) {
    const std::uint64_t window = i / 250;
    const bool flag = std::find(flagged.begin(), flagged.end(), window) != flagged.end();
    const int offset = static_cast<int>(i % 250) - 100;
    if (flag && offset >= 0 && offset < clipped) return offset % 2 == 0 ? 1.0 : -1.0;
    return sine(i, 0.1);
  });
}

TEST(ProblemMap, ClippingNeedsThreeFramesAndBridgesOneQuietWindow) {
  EXPECT_TRUE(kinds(clipping_in({3}, 2)).empty());
  const auto three = clipping_in({3}, 3);
  ASSERT_EQ(three.issue_markers.size(), 1u);
  EXPECT_EQ(three.issue_markers[0], (AudioIssueMarker{IssueMarkerKind::SampleClipping,
                                                      IssueMarkerSeverity::Warning, 0.75, 1.0, 0.0, -0.01}));

  const auto bridged = clipping_in({3, 5}, 4);
  ASSERT_EQ(bridged.issue_markers.size(), 1u);
  EXPECT_EQ(bridged.issue_markers[0].startSeconds, 0.75);
  EXPECT_EQ(bridged.issue_markers[0].endSeconds, 1.5);

  const auto apart = clipping_in({3, 6}, 4);
  ASSERT_EQ(apart.issue_markers.size(), 2u);
  EXPECT_EQ(apart.issue_markers[1].startSeconds, 1.5);
}

TEST(ProblemMap, ImbalanceAndDcOffsetThresholds) {
  auto imbalance = [](double db) {
    const auto out = run(1000, 2, 1000, [=](auto i, auto c) {
      return c == 0 ? sine(i, 0.5) : sine(i, 0.5 * std::pow(10.0, -db / 20.0));
    });
    return std::count_if(out.issue_markers.begin(), out.issue_markers.end(),
                         [](const auto& m) { return m.kind == IssueMarkerKind::ChannelImbalance; });
  };
  EXPECT_EQ(imbalance(9.0), 1);
  EXPECT_EQ(imbalance(8.99), 0);

  auto offset = [](double dc) { return run(1000, 1, 1000, [=](auto i, auto) { return dc + sine(i, 0.1); }); };
  const auto dc = offset(0.02);
  ASSERT_EQ(dc.issue_markers.size(), 1u);
  EXPECT_EQ(dc.issue_markers[0].kind, IssueMarkerKind::DcOffset);
  EXPECT_EQ(dc.issue_markers[0].value, 0.02);
  EXPECT_EQ(dc.issue_markers[0].endSeconds, 1.0);
  EXPECT_TRUE(offset(0.0099).issue_markers.empty());
}

TEST(ProblemMap, AbruptEdgesAndTrailingSilence) {
  // Starts at full level, ends on a frame of peak exactly 0.08.
  const auto edges = run(1000, 1, 1000, [](auto i, auto) {
    if (i == 0) return 1.0;
    if (i == 999) return 0.08;
    return i % 2 == 0 ? 0.01 : -0.01;
  });
  ASSERT_EQ(edges.issue_markers.size(), 2u);
  EXPECT_EQ(edges.issue_markers[0], (AudioIssueMarker{IssueMarkerKind::AbruptStart, IssueMarkerSeverity::Info,
                                                      0.0, 0.0, 0.0, -21.94}));
  EXPECT_EQ(edges.issue_markers[1], (AudioIssueMarker{IssueMarkerKind::AbruptEnd, IssueMarkerSeverity::Info,
                                                      1.0, 1.0, -21.94, -21.94}));

  // Ten seconds of audio and 0.3 s of silence at 48 kHz: one full and one partial silent window.
  const auto tail = run(48000, 1, 496800, [](std::uint64_t i, auto) {
    return i < 480000 ? 0.1 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / 48000.0) : 0.0;
  });
  const auto& last = tail.issue_markers.back();
  EXPECT_EQ(last.kind, IssueMarkerKind::TrailingSilence);
  EXPECT_EQ(last.startSeconds, 10.0);
  EXPECT_EQ(last.endSeconds, 10.35);
  EXPECT_EQ(last.value, 0.35);
}

// Sixty clipping warnings (every third window, too far apart to merge) and DC-offset infos: the cap keeps 48
// warnings and no info, in time order.
TEST(ProblemMap, CapKeepsWarningsThenEarliestInfosInTimeOrder) {
  // 60 clipping markers (windows 0, 3, 6, ...), each window also with a DC offset; infos merge into one run.
  const auto out = run(1000, 1, 180 * 250, [](std::uint64_t i, auto) {
    const std::uint64_t window = i / 250;
    if (window % 3 == 0 && i % 250 < 5) return 1.0;
    return 0.05 + sine(i, 0.1);
  });
  ASSERT_EQ(out.issue_markers.size(), 48u);
  std::size_t warnings = 0;
  for (std::size_t i = 0; i < out.issue_markers.size(); ++i) {
    warnings += out.issue_markers[i].severity == IssueMarkerSeverity::Warning;
    if (i > 0) {
      EXPECT_LE(out.issue_markers[i - 1].startSeconds, out.issue_markers[i].startSeconds);
    }
  }
  EXPECT_EQ(warnings, 48u);
  EXPECT_EQ(out.issue_markers.back().startSeconds, 47 * 0.75);
}

TEST(ProblemMap, MoreCandidatesThanTheCapMixWarningsAndEarlyInfos) {
  // 20 clipping warnings late in the file, 40 DC-offset infos early (each isolated by quiet windows).
  const auto out = run(1000, 1, 240 * 250, [](std::uint64_t i, auto) {
    const std::uint64_t window = i / 250;
    if (window < 120) return window % 3 == 0 ? 0.05 + sine(i, 0.1) : sine(i, 0.1);
    if (window % 6 == 0 && i % 250 < 5) return 1.0;
    return sine(i, 0.1);
  });
  ASSERT_EQ(out.issue_markers.size(), 48u);
  std::size_t warnings = 0;
  for (const auto& m : out.issue_markers) warnings += m.severity == IssueMarkerSeverity::Warning;
  EXPECT_EQ(warnings, 20u);
  // The 28 infos kept are the earliest DC offsets; the later ones (in the clipped windows too) are dropped.
  EXPECT_EQ(out.issue_markers.front().startSeconds, 0.0);
  EXPECT_EQ(out.issue_markers[27].severity, IssueMarkerSeverity::Info);
  EXPECT_EQ(out.issue_markers[28].severity, IssueMarkerSeverity::Warning);
}

// Among markers with equal start, warnings come first, then creation order.
TEST(ProblemMap, EqualStartsPutWarningsFirst) {
  // Full-scale inverted stereo with DC: clipping, phase, DC offset in the same window, abrupt start at 0.
  const auto out = run(1000, 2, 250, [](std::uint64_t i, auto c) {
    const double x = i % 2 == 0 ? 1.0 : 0.2;
    return c == 0 ? x : -x;
  });
  EXPECT_EQ(kinds(out), (std::vector{IssueMarkerKind::SampleClipping, IssueMarkerKind::PhaseRisk,
                                     IssueMarkerKind::DcOffset, IssueMarkerKind::AbruptStart,
                                     IssueMarkerKind::AbruptEnd}));
}

TEST(ProblemMap, WrongLengthFramesAreIgnored) {
  ProblemMapAccumulator map(1000, 2);
  const double frame[3] = {1.0, 1.0, 1.0};
  map.accumulate_frame(std::span<const double>(frame, 3), 0);
  const auto out = std::move(map).finish(0);
  EXPECT_TRUE(out.overview.empty());
  EXPECT_TRUE(out.issue_markers.empty());
}

}  // namespace
}  // namespace sonvira::audio
