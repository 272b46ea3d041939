#pragma once

// Every enumeration of the records and commands, with its wire strings in declaration order. The order
// gives the variants' numbers and the order in which the unknown-variant text lists the wire strings.
// Wire strings are compared exactly (letter case included, no trimming).
//
// Generic operations (codec/enum_codec.h): wire_string(v), match_enum<E>(name), decode_enum<E>(value),
// the field form EnumForm<E> used by record tables, and the store-text readers of codec/stored_readers.h.

#include <array>
#include <cstdint>
#include <string_view>

#include "codec/enum_codec.h"

namespace sonvira::codec {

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
  Settings
};

enum class InterfaceDensity : std::uint8_t { Comfortable, Compact };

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
  Reverb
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
  Export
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

enum class IssueMarkerKind : std::uint8_t {
  SampleClipping,
  PhaseRisk,
  DcOffset,
  ChannelImbalance,
  LeadingSilence,
  TrailingSilence,
  AbruptStart,
  AbruptEnd
};

enum class IssueMarkerSeverity : std::uint8_t { Warning, Info };

enum class KeyTonic : std::uint8_t { C, CSharp, D, DSharp, E, F, FSharp, G, GSharp, A, ASharp, B };

enum class MusicalMode : std::uint8_t { Major, Minor };

enum class LoopInspectionStatus : std::uint8_t { GoodCandidate, Attention, TempoUnavailable, NotApplicable };

enum class PlaybackSlotId : std::uint8_t { A, B };

enum class CreativeReferencePlatform : std::uint8_t { YandexMusic, Spotify, AppleMusic, YoutubeMusic };

enum class AudioFormat : std::uint8_t { Wav, Aiff, Flac, Mp3 };

enum class PlaybackStatus : std::uint8_t { Empty, Stopped, Playing, Paused };

enum class PlaybackSlotStatus : std::uint8_t { Empty, Ready, Unavailable, Corrupted, Unsupported };

template <>
struct EnumTraits<TrackProjectStatus> {
  static constexpr std::string_view name = "TrackProjectStatus";
  static constexpr auto wire = std::to_array<std::string_view>(
      {"idea", "draft", "mix", "mastering", "review", "ready", "released", "archive"});
};

template <>
struct EnumTraits<AppLanguage> {
  static constexpr std::string_view name = "AppLanguage";
  static constexpr auto wire = std::to_array<std::string_view>({"en", "ru"});
};

template <>
struct EnumTraits<AppSection> {
  static constexpr std::string_view name = "AppSection";
  static constexpr auto wire = std::to_array<std::string_view>(
      {"home", "reference", "analyzer", "projects", "training", "bpm", "recent", "diagnostics", "settings"});
};

template <>
struct EnumTraits<InterfaceDensity> {
  static constexpr std::string_view name = "InterfaceDensity";
  static constexpr auto wire = std::to_array<std::string_view>({"comfortable", "compact"});
};

template <>
struct EnumTraits<EarTrainingCourse> {
  static constexpr std::string_view name = "EarTrainingCourse";
  static constexpr auto wire = std::to_array<std::string_view>({"fundamentals", "dynamics-effects"});
};

template <>
struct EnumTraits<EarTrainingDifficulty> {
  static constexpr std::string_view name = "EarTrainingDifficulty";
  static constexpr auto wire = std::to_array<std::string_view>({"starter", "standard", "precise"});
};

template <>
struct EnumTraits<EarTrainingSkillKind> {
  static constexpr std::string_view name = "EarTrainingSkillKind";
  static constexpr auto wire = std::to_array<std::string_view>(
      {"eq", "gain", "pan", "filter", "compression-ratio", "compression-attack", "compression-release",
       "distortion", "delay", "reverb"});
};

template <>
struct EnumTraits<CreativeDirectionRole> {
  static constexpr std::string_view name = "CreativeDirectionRole";
  static constexpr auto wire = std::to_array<std::string_view>({"foundation", "influence", "experiment"});
};

template <>
struct EnumTraits<ProductionProjectIntent> {
  static constexpr std::string_view name = "ProductionProjectIntent";
  static constexpr auto wire = std::to_array<std::string_view>(
      {"beat", "instrumental", "full-vocal-track", "rap-track", "recording-mix"});
};

template <>
struct EnumTraits<ProductionStage> {
  static constexpr std::string_view name = "ProductionStage";
  static constexpr auto wire = std::to_array<std::string_view>(
      {"idea", "arrangement", "recording", "editing", "mixing", "mastering", "export"});
};

template <>
struct EnumTraits<ProductionDawId> {
  static constexpr std::string_view name = "ProductionDawId";
  static constexpr auto wire = std::to_array<std::string_view>(
      {"fl-studio", "logic-pro", "ableton-live", "fender-studio-pro", "other"});
};

template <>
struct EnumTraits<ProductionWorkflowArea> {
  static constexpr std::string_view name = "ProductionWorkflowArea";
  static constexpr auto wire =
      std::to_array<std::string_view>({"beat-production", "arrangement", "vocal-recording", "vocal-editing",
                                       "mixing", "mastering", "export"});
};

template <>
struct EnumTraits<ProductionPluginBudget> {
  static constexpr std::string_view name = "ProductionPluginBudget";
  static constexpr auto wire =
      std::to_array<std::string_view>({"stock-only", "free-allowed", "paid-allowed"});
};

template <>
struct EnumTraits<ProductionExperienceLevel> {
  static constexpr std::string_view name = "ProductionExperienceLevel";
  static constexpr auto wire = std::to_array<std::string_view>({"beginner", "independent", "professional"});
};

template <>
struct EnumTraits<ProductionMaterialReadiness> {
  static constexpr std::string_view name = "ProductionMaterialReadiness";
  static constexpr auto wire =
      std::to_array<std::string_view>({"not-yet", "vocal-recordings", "stems", "vocals-and-stems"});
};

template <>
struct EnumTraits<StyleCueId> {
  static constexpr std::string_view name = "StyleCueId";
  static constexpr auto wire = std::to_array<std::string_view>(
      {"steady-energy", "section-contrast", "sparse-accents", "balanced-pulse", "dense-motion"});
};

template <>
struct EnumTraits<IssueMarkerKind> {
  static constexpr std::string_view name = "IssueMarkerKind";
  static constexpr auto wire =
      std::to_array<std::string_view>({"sampleClipping", "phaseRisk", "dcOffset", "channelImbalance",
                                       "leadingSilence", "trailingSilence", "abruptStart", "abruptEnd"});
};

template <>
struct EnumTraits<IssueMarkerSeverity> {
  static constexpr std::string_view name = "IssueMarkerSeverity";
  static constexpr auto wire = std::to_array<std::string_view>({"warning", "info"});
};

template <>
struct EnumTraits<KeyTonic> {
  static constexpr std::string_view name = "KeyTonic";
  static constexpr auto wire = std::to_array<std::string_view>(
      {"c", "cSharp", "d", "dSharp", "e", "f", "fSharp", "g", "gSharp", "a", "aSharp", "b"});
};

template <>
struct EnumTraits<MusicalMode> {
  static constexpr std::string_view name = "MusicalMode";
  static constexpr auto wire = std::to_array<std::string_view>({"major", "minor"});
};

template <>
struct EnumTraits<LoopInspectionStatus> {
  static constexpr std::string_view name = "LoopInspectionStatus";
  static constexpr auto wire =
      std::to_array<std::string_view>({"goodCandidate", "attention", "tempoUnavailable", "notApplicable"});
};

template <>
struct EnumTraits<PlaybackSlotId> {
  static constexpr std::string_view name = "PlaybackSlotId";
  static constexpr auto wire = std::to_array<std::string_view>({"a", "b"});
};

template <>
struct EnumTraits<CreativeReferencePlatform> {
  static constexpr std::string_view name = "CreativeReferencePlatform";
  static constexpr auto wire =
      std::to_array<std::string_view>({"yandex-music", "spotify", "apple-music", "youtube-music"});
};

template <>
struct EnumTraits<AudioFormat> {
  static constexpr std::string_view name = "AudioFormat";
  static constexpr auto wire = std::to_array<std::string_view>({"wav", "aiff", "flac", "mp3"});
};

template <>
struct EnumTraits<PlaybackStatus> {
  static constexpr std::string_view name = "PlaybackStatus";
  static constexpr auto wire = std::to_array<std::string_view>({"empty", "stopped", "playing", "paused"});
};

template <>
struct EnumTraits<PlaybackSlotStatus> {
  static constexpr std::string_view name = "PlaybackSlotStatus";
  static constexpr auto wire =
      std::to_array<std::string_view>({"empty", "ready", "unavailable", "corrupted", "unsupported"});
};

// The names of the workflow areas in messages ("workflow area VocalEditing has no DAW assignment"):
// BeatProduction, Arrangement, VocalRecording, VocalEditing, Mixing, Mastering, Export.
std::string_view display_name(ProductionWorkflowArea area);

}  // namespace sonvira::codec
