#pragma once

// The ear-training sessions the user finished, oldest first. A default-constructed progress is the value a
// reset stores and a store without progress starts with.

#include <cstdint>
#include <vector>

#include "codec/records/record_enums.h"

namespace sonvira::codec {

struct EarTrainingSkillRecord {
  EarTrainingSkillKind skill = EarTrainingSkillKind::Eq;
  std::uint32_t correct = 0;
  std::uint32_t total = 0;

  bool operator==(const EarTrainingSkillRecord&) const = default;
};

struct EarTrainingSessionRecord {
  std::uint64_t completedAtMs = 0;
  EarTrainingCourse course = EarTrainingCourse::Fundamentals;
  EarTrainingDifficulty difficulty = EarTrainingDifficulty::Starter;
  std::uint32_t correct = 0;
  std::uint32_t total = 0;
  std::vector<EarTrainingSkillRecord> bySkill;

  bool operator==(const EarTrainingSessionRecord&) const = default;
};

struct EarTrainingProgress {
  std::uint32_t progressVersion = 1;
  std::vector<EarTrainingSessionRecord> sessions;

  bool operator==(const EarTrainingProgress&) const = default;
};

}  // namespace sonvira::codec
