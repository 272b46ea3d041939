#include "library/ear_training.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/records/record_codecs.h"
#include "library_fixture.h"

namespace sonvira::library {
namespace {

using codec::EarTrainingSkillKind;
using testing::StorageFixture;

codec::EarTrainingSessionRecord fundamentals(std::uint64_t at) {
  codec::EarTrainingSessionRecord s;
  s.completedAtMs = at;
  s.course = codec::EarTrainingCourse::Fundamentals;
  s.difficulty = codec::EarTrainingDifficulty::Precise;
  s.correct = 4;
  s.total = 6;
  s.bySkill = {{EarTrainingSkillKind::Pan, 1, 2},
               {EarTrainingSkillKind::Eq, 2, 2},
               {EarTrainingSkillKind::Gain, 1, 2}};
  return s;
}

TEST(EarTraining, AFreshStoreHasVersionOneWithoutSessions) {
  StorageFixture fx;
  const auto progress = load_ear_training_progress(fx.context());
  ASSERT_TRUE(progress) << progress.error();
  EXPECT_EQ(progress->progressVersion, 1u);
  EXPECT_TRUE(progress->sessions.empty());
  EXPECT_TRUE(fx.files().empty());
}

TEST(EarTraining, TheTwentyFifthSessionDropsTheOldest) {
  StorageFixture fx;
  for (std::uint64_t i = 1; i <= 23; ++i)
    ASSERT_TRUE(record_ear_training_session(fx.context(), fundamentals(i)));
  auto progress = record_ear_training_session(fx.context(), fundamentals(24));
  ASSERT_EQ(progress->sessions.size(), 24u);
  EXPECT_EQ(progress->sessions.front().completedAtMs, 1u);
  progress = record_ear_training_session(fx.context(), fundamentals(25));
  ASSERT_TRUE(progress) << progress.error();
  ASSERT_EQ(progress->sessions.size(), 24u);
  EXPECT_EQ(progress->sessions.front().completedAtMs, 2u);
  EXPECT_EQ(progress->sessions.back(), fundamentals(25));
  EXPECT_EQ(*load_ear_training_progress(fx.context()), *progress);
}

TEST(EarTraining, InvalidSessionsAreRefusedBeforeTheStoreIsRead) {
  const std::string prefix = "Ear training progress is invalid: ";
  struct Case {
    const char* what;
    void (*change)(codec::EarTrainingSessionRecord&);
    std::string reason;
  };
  const std::vector<Case> cases{
      {"completed at 0", [](auto& s) { s.completedAtMs = 0; }, "completion time must be positive"},
      {"total 4", [](auto& s) { s.total = 4; }, "session total must be between 5 and 10"},
      {"total 11", [](auto& s) { s.total = 11; }, "session total must be between 5 and 10"},
      {"correct above total",
       [](auto& s) {
         s.total = 5;
         s.correct = 6;
       },
       "session correct count exceeds total"},
      {"a skill twice", [](auto& s) { s.bySkill[0].skill = EarTrainingSkillKind::Gain; },
       "skill summaries do not match the selected course"},
      {"a skill repeated at the end", [](auto& s) { s.bySkill.push_back(s.bySkill[0]); },
       "skill summaries do not match the selected course"},
      {"a skill of the other course", [](auto& s) { s.bySkill[0].skill = EarTrainingSkillKind::Delay; },
       "skill summaries do not match the selected course"},
      {"a skill without answers",
       [](auto& s) {
         s.bySkill[0] = {EarTrainingSkillKind::Pan, 0, 0};
         s.bySkill[1].total = 4;
       },
       "skill summary counts are invalid"},
      {"sums one off", [](auto& s) { s.correct = 5; }, "skill summaries do not add up to the session totals"},
  };
  for (const Case& c : cases) {
    StorageFixture fx;
    auto session = fundamentals(1);
    c.change(session);
    const auto progress = record_ear_training_session(fx.context(), session);
    ASSERT_FALSE(progress) << c.what;
    EXPECT_EQ(progress.error(), prefix + c.reason) << c.what;
    EXPECT_TRUE(fx.fs.log().empty()) << c.what;
  }
}

TEST(EarTraining, ResetSavesAnEmptyProgressAlsoWhenEmpty) {
  StorageFixture fx;
  auto progress = reset_ear_training_progress(fx.context());
  ASSERT_TRUE(progress);
  EXPECT_EQ(*progress, codec::EarTrainingProgress{});
  EXPECT_TRUE(std::filesystem::exists(fx.store_file()));
  ASSERT_TRUE(record_ear_training_session(fx.context(), fundamentals(7)));
  progress = reset_ear_training_progress(fx.context());
  EXPECT_TRUE(progress->sessions.empty());
  EXPECT_TRUE(load_ear_training_progress(fx.context())->sessions.empty());
}

}  // namespace
}  // namespace sonvira::library
