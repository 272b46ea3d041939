#include "store/ear_training_rules.h"

#include <algorithm>
#include <bitset>
#include <limits>
#include <span>
#include <string>

#include <fmt/format.h>

namespace sonvira::store {
namespace {

using Skill = codec::EarTrainingSkillKind;

constexpr Skill kFundamentalsSkills[] = {Skill::Eq, Skill::Gain, Skill::Pan};
constexpr Skill kDynamicsEffectsSkills[] = {Skill::Filter,
                                            Skill::CompressionRatio,
                                            Skill::CompressionAttack,
                                            Skill::CompressionRelease,
                                            Skill::Distortion,
                                            Skill::Delay,
                                            Skill::Reverb};
constexpr std::size_t kSkillCount = codec::variant_count<Skill>();
constexpr std::uint32_t kMinSessionTotal = 5;
constexpr std::uint32_t kMaxSessionTotal = 10;

std::span<const Skill> course_skills(codec::EarTrainingCourse course) {
  if (course == codec::EarTrainingCourse::Fundamentals) return kFundamentalsSkills;
  return kDynamicsEffectsSkills;
}

std::uint32_t saturating_add(std::uint32_t a, std::uint32_t b) {
  return b > std::numeric_limits<std::uint32_t>::max() - a ? std::numeric_limits<std::uint32_t>::max()
                                                           : a + b;
}

std::unexpected<StorageError> fail(std::string reason) {
  return std::unexpected(StorageError::invalid_ear_training_progress(std::move(reason)));
}

}  // namespace

std::expected<void, StorageError> validate_ear_training_session(
    const codec::EarTrainingSessionRecord& session) {
  if (session.completedAtMs == 0) return fail("completion time must be positive");
  if (session.total < kMinSessionTotal || session.total > kMaxSessionTotal) {
    return fail(fmt::format("session total must be between {} and {}", kMinSessionTotal, kMaxSessionTotal));
  }
  if (session.correct > session.total) return fail("session correct count exceeds total");

  const std::span<const Skill> expected = course_skills(session.course);
  std::bitset<kSkillCount> seen;
  for (const codec::EarTrainingSkillRecord& entry : session.bySkill) {
    const auto skill = static_cast<std::size_t>(entry.skill);
    if (skill < kSkillCount) seen.set(skill);
  }
  std::bitset<kSkillCount> wanted;
  for (const Skill skill : expected) wanted.set(static_cast<std::size_t>(skill));
  if (seen != wanted || session.bySkill.size() != expected.size()) {
    return fail("skill summaries do not match the selected course");
  }

  std::uint32_t total = 0;
  std::uint32_t correct = 0;
  for (const codec::EarTrainingSkillRecord& entry : session.bySkill) {
    if (entry.total == 0 || entry.correct > entry.total) return fail("skill summary counts are invalid");
    total = saturating_add(total, entry.total);
    correct = saturating_add(correct, entry.correct);
  }
  if (total != session.total || correct != session.correct) {
    return fail("skill summaries do not add up to the session totals");
  }
  return {};
}

std::expected<void, StorageError> validate_ear_training_progress(const codec::EarTrainingProgress& progress) {
  if (progress.progressVersion != 1)
    return fail(fmt::format("unsupported progress version {}", progress.progressVersion));
  if (progress.sessions.size() > kMaxEarTrainingSessions) {
    return fail(fmt::format("history exceeds {} sessions", kMaxEarTrainingSessions));
  }
  for (const codec::EarTrainingSessionRecord& session : progress.sessions) {
    if (auto ok = validate_ear_training_session(session); !ok) return ok;
  }
  return {};
}

}  // namespace sonvira::store
