#pragma once

// The closed value sets of the stored records other than the analysis result. Each variant is numbered from 0
// in declaration order, which is also the order in which their wire strings are listed.

#include <cstdint>

namespace sonvira::codec {

enum class AppLanguage : std::uint8_t { En, Ru };

enum class AppSection : std::uint8_t {
  Home,
  Reference,
  Analyzer,
  Projects,
  Training,
  Bpm,
  Recent,
  Diagnostics,
  Settings,
};

enum class InterfaceDensity : std::uint8_t { Comfortable, Compact };

enum class TrackProjectStatus : std::uint8_t {
  Idea,
  Draft,
  Mix,
  Mastering,
  Review,
  Ready,
  Released,
  Archive
};

enum class CreativeDirectionRole : std::uint8_t { Foundation, Influence, Experiment };

enum class ProductionProjectIntent : std::uint8_t {
  Beat,
  Instrumental,
  FullVocalTrack,
  RapTrack,
  RecordingMix
};

enum class ProductionStage : std::uint8_t {
  Idea,
  Arrangement,
  Recording,
  Editing,
  Mixing,
  Mastering,
  Export
};

enum class ProductionDawId : std::uint8_t { FlStudio, LogicPro, AbletonLive, FenderStudioPro, Other };

enum class ProductionWorkflowArea : std::uint8_t {
  BeatProduction,
  Arrangement,
  VocalRecording,
  VocalEditing,
  Mixing,
  Mastering,
  Export,
};

enum class ProductionPluginBudget : std::uint8_t { StockOnly, FreeAllowed, PaidAllowed };

enum class ProductionExperienceLevel : std::uint8_t { Beginner, Independent, Professional };

enum class ProductionMaterialReadiness : std::uint8_t { NotYet, VocalRecordings, Stems, VocalsAndStems };

enum class StyleCueId : std::uint8_t {
  SteadyEnergy,
  SectionContrast,
  SparseAccents,
  BalancedPulse,
  DenseMotion
};

enum class EarTrainingCourse : std::uint8_t { Fundamentals, DynamicsEffects };

enum class EarTrainingDifficulty : std::uint8_t { Starter, Standard, Precise };

enum class EarTrainingSkillKind : std::uint8_t {
  Eq,
  Gain,
  Pan,
  Filter,
  CompressionRatio,
  CompressionAttack,
  CompressionRelease,
  Distortion,
  Delay,
  Reverb,
};

}  // namespace sonvira::codec
