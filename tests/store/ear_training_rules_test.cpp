#include "store/ear_training_rules.h"

#include <gtest/gtest.h>

#include <functional>

namespace sonvira::store {
namespace {

using codec::EarTrainingProgress;
using codec::EarTrainingSessionRecord;
using Course = codec::EarTrainingCourse;
using Skill = codec::EarTrainingSkillKind;

// Fundamentals, 4 of 6: eq 2 of 2, gain 1 of 2, pan 1 of 2.
EarTrainingSessionRecord valid_session() {
  EarTrainingSessionRecord session;
  session.completedAtMs = 1'765'000'000'000;
  session.course = Course::Fundamentals;
  session.correct = 4;
  session.total = 6;
  session.bySkill = {{Skill::Eq, 2, 2}, {Skill::Gain, 1, 2}, {Skill::Pan, 1, 2}};
  return session;
}

std::string message(const std::expected<void, StorageError>& result) {
  return result ? "ok" : storage_error_message(result.error());
}

TEST(EarTrainingRules, ValidSessionsPass) {
  EXPECT_EQ(message(validate_ear_training_session(valid_session())), "ok");
  EarTrainingSessionRecord dynamics;
  dynamics.completedAtMs = 1;
  dynamics.course = Course::DynamicsEffects;
  dynamics.total = 7;
  dynamics.correct = 0;
  for (Skill s : {Skill::Reverb, Skill::Delay, Skill::Distortion, Skill::CompressionRelease,
                  Skill::CompressionAttack, Skill::CompressionRatio, Skill::Filter}) {
    dynamics.bySkill.push_back({s, 0, 1});
  }
  EXPECT_EQ(message(validate_ear_training_session(dynamics)), "ok");
  for (std::uint32_t total : {5u, 10u}) {
    EarTrainingSessionRecord s = valid_session();
    s.total = total;
    s.bySkill[0].total = total - 4;
    s.bySkill[0].correct = std::min(s.bySkill[0].total, 2u);
    s.correct = s.bySkill[0].correct + 2;
    EXPECT_EQ(message(validate_ear_training_session(s)), "ok") << total;
  }
}

TEST(EarTrainingRules, SessionReasonsInCheckOrder) {
  struct Case {
    const char* what;
    std::function<void(EarTrainingSessionRecord&)> change;
    const char* reason;
  };
  const Case cases[] = {
      {"zero time whatever else",
       [](auto& s) {
         s.completedAtMs = 0;
         s.total = 99;
         s.bySkill.clear();
       },
       "completion time must be positive"},
      {"total 4", [](auto& s) { s.total = 4; }, "session total must be between 5 and 10"},
      {"total 11", [](auto& s) { s.total = 11; }, "session total must be between 5 and 10"},
      {"correct above total", [](auto& s) { s.correct = 7; }, "session correct count exceeds total"},
      {"eq twice",
       [](auto& s) {
         s.bySkill.push_back({Skill::Eq, 0, 1});
       },
       "skill summaries do not match the selected course"},
      {"eq twice instead of pan", [](auto& s) { s.bySkill[2].skill = Skill::Eq; },
       "skill summaries do not match the selected course"},
      {"no summaries", [](auto& s) { s.bySkill.clear(); },
       "skill summaries do not match the selected course"},
      {"wrong course", [](auto& s) { s.course = Course::DynamicsEffects; },
       "skill summaries do not match the selected course"},
      {"skill total 0",
       [](auto& s) {
         s.bySkill[1] = {Skill::Gain, 0, 0};
       },
       "skill summary counts are invalid"},
      {"skill correct above its total",
       [](auto& s) {
         s.bySkill[2] = {Skill::Pan, 3, 2};
       },
       "skill summary counts are invalid"},
      {"pan 2 of 2",
       [](auto& s) {
         s.bySkill[2] = {Skill::Pan, 2, 2};
       },
       "skill summaries do not add up to the session totals"},
      {"sums saturate instead of wrapping",
       [](auto& s) {
         s.bySkill[0] = {Skill::Eq, 0, 4294967295u};
         s.bySkill[1] = {Skill::Gain, 0, 8};
         s.bySkill[2] = {Skill::Pan, 4, 4};
       },
       "skill summaries do not add up to the session totals"},
  };
  for (const Case& c : cases) {
    EarTrainingSessionRecord session = valid_session();
    c.change(session);
    EXPECT_EQ(message(validate_ear_training_session(session)),
              std::string("Ear training progress is invalid: ") + c.reason)
        << c.what;
  }
}

TEST(EarTrainingRules, ProgressChecksVersionThenCountThenSessions) {
  EarTrainingProgress progress;
  EXPECT_EQ(message(validate_ear_training_progress(progress)), "ok");
  progress.sessions.assign(24, valid_session());
  EXPECT_EQ(message(validate_ear_training_progress(progress)), "ok");

  EarTrainingSessionRecord bad = valid_session();
  bad.completedAtMs = 0;
  progress.sessions.push_back(bad);
  EXPECT_EQ(message(validate_ear_training_progress(progress)),
            "Ear training progress is invalid: history exceeds 24 sessions");
  progress.progressVersion = 2;
  EXPECT_EQ(message(validate_ear_training_progress(progress)),
            "Ear training progress is invalid: unsupported progress version 2");
  progress.progressVersion = 1;
  progress.sessions.erase(progress.sessions.begin());
  EXPECT_EQ(message(validate_ear_training_progress(progress)),
            "Ear training progress is invalid: completion time must be positive");
}

}  // namespace
}  // namespace sonvira::store
