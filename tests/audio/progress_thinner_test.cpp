#include "audio/jobs/progress_thinner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace sonvira::audio {
namespace {

// One call on the thinner: a value for `emit`, or nothing for `finish`.
using Call = std::optional<double>;
constexpr Call kFinish = std::nullopt;

struct ThinnerCase {
  const char* name;
  std::vector<Call> calls;
  std::vector<double> sent;
};

std::vector<double> run(const std::vector<Call>& calls, const CancelFlag& cancel = nullptr) {
  std::vector<double> sent;
  ProgressThinner thinner([&](double value) { sent.push_back(value); }, cancel);
  for (const Call& call : calls) {
    if (call) {
      thinner.emit(*call);
    } else {
      thinner.finish();
    }
  }
  return sent;
}

TEST(ProgressThinner, SendsOnlyValuesThatGrewByAThousandth) {
  const ThinnerCase cases[] = {
      {"the first value goes whatever it is", {0.0}, {0.0}},
      {"a first value past 0 goes too", {0.25, 0.2505, 0.26}, {0.25, 0.26}},
      {"growth below the step waits until it adds up",
       {0.0, 0.0004, 0.0009, 0.001, 0.0015, 0.0019, 0.002},
       {0.0, 0.001, 0.002}},
      {"repeated and lower values are dropped", {0.0, 0.5, 0.5, 0.3, 0.5009, 0.501}, {0.0, 0.5, 0.501}},
      {"large steps all go, however few", {0.0, 0.3, 0.6, 0.9}, {0.0, 0.3, 0.6, 0.9}},
      {"a reader's 1 waits for the end", {0.0, 0.999, 1.0, 1.5}, {0.0, 0.999}},
      {"the end goes once, however close to the last value",
       {0.0, 0.9995, kFinish, kFinish, 0.5},
       {0.0, 0.9995, 1.0}},
      {"nothing passes after the end", {0.0, kFinish, 0.9999}, {0.0, 1.0}},
      {"an end with no value before it", {kFinish}, {1.0}},
      {"not a number never passes after the first", {0.0, std::nan(""), 0.002}, {0.0, 0.002}},
  };
  for (const ThinnerCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.calls), c.sent);
  }
}

TEST(ProgressThinner, NothingButTheEndPassesOnceTheJobIsCancelled) {
  const CancelFlag cancel = std::make_shared<std::atomic<bool>>(false);
  std::vector<double> sent;
  ProgressThinner thinner([&](double value) { sent.push_back(value); }, cancel);
  thinner.emit(0.0);
  thinner.emit(0.4);
  cancel->store(true);
  thinner.emit(0.8);
  EXPECT_EQ(sent, (std::vector<double>{0.0, 0.4}));
  // A job that still ended well (the flag came after its last read) has its 1.
  thinner.finish();
  EXPECT_EQ(sent, (std::vector<double>{0.0, 0.4, 1.0}));

  EXPECT_TRUE(run({0.0, 0.5}, cancel).empty());
}

// However finely a long file reports, about a thousand values get through, spread evenly and rising.
TEST(ProgressThinner, AMillionValuesBecomeAboutAThousand) {
  std::vector<Call> calls;
  constexpr int kValues = 1'000'000;
  for (int i = 0; i < kValues; ++i) calls.emplace_back(static_cast<double>(i) / kValues);
  calls.push_back(kFinish);
  const std::vector<double> sent = run(calls);
  ASSERT_GE(sent.size(), 1000u);
  EXPECT_LE(sent.size(), 1001u);
  EXPECT_EQ(sent.front(), 0.0);
  EXPECT_EQ(sent.back(), 1.0);
  for (std::size_t i = 1; i + 1 < sent.size(); ++i) {
    EXPECT_GE(sent[i], sent[i - 1] + ProgressThinner::kStep) << i;
    EXPECT_LT(sent[i] - sent[i - 1], ProgressThinner::kStep + 2.0 / kValues) << i;
  }
}

TEST(ProgressThinner, TargetPassesEveryEventThroughTheThinner) {
  std::vector<double> sent;
  ProgressThinner thinner([&](double value) { sent.push_back(value); });
  const ProgressTarget target = thinner.target("job-3");
  EXPECT_EQ(target.job_id, "job-3");
  for (double value : {0.0, 0.0001, 0.01, 0.0105, 0.02}) emit_analysis_progress(target, value);
  EXPECT_EQ(sent, (std::vector<double>{0.0, 0.01, 0.02}));
}

}  // namespace
}  // namespace sonvira::audio
