#include "store/production_profile_rules.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <string>

#include <fmt/format.h>

namespace sonvira::store {
namespace {

using Area = codec::ProductionWorkflowArea;
using Intent = codec::ProductionProjectIntent;
using Readiness = codec::ProductionMaterialReadiness;

constexpr std::array<Area, 5> kBeatAreas{Area::BeatProduction, Area::Arrangement, Area::Mixing,
                                         Area::Mastering, Area::Export};
constexpr std::array<Area, 7> kVocalTrackAreas{Area::BeatProduction, Area::Arrangement, Area::VocalRecording,
                                               Area::VocalEditing,   Area::Mixing,      Area::Mastering,
                                               Area::Export};
constexpr std::array<Area, 5> kRecordingMixAreas{Area::VocalRecording, Area::VocalEditing, Area::Mixing,
                                                 Area::Mastering, Area::Export};

constexpr std::size_t kAreaCount = 7;
constexpr std::size_t kDawCount = 5;

std::size_t index_of(Area area) {
  return static_cast<std::size_t>(area);
}

}  // namespace

std::span<const Area> required_workflow_areas(Intent intent) {
  if (intent == Intent::Beat || intent == Intent::Instrumental) return kBeatAreas;
  if (intent == Intent::FullVocalTrack || intent == Intent::RapTrack) return kVocalTrackAreas;
  return kRecordingMixAreas;
}

std::expected<void, StorageError> validate_production_profile(
    const codec::ProductionProfileSnapshot& profile) {
  const auto fail = [](std::string_view reason) {
    return std::unexpected(StorageError::invalid_production_profile(std::string(reason)));
  };
  if (profile.profileVersion != 1)
    return fail(fmt::format("unsupported profile version {}", profile.profileVersion));
  const auto& assignments = profile.workflowSplit.assignments;
  if (assignments.empty() || assignments.size() > 2)
    return fail("workflow must contain one or two DAW assignments");
  const bool beat_like =
      profile.projectIntent == Intent::Beat || profile.projectIntent == Intent::Instrumental;
  const bool vocal_material = profile.materialReadiness == Readiness::VocalRecordings ||
                              profile.materialReadiness == Readiness::VocalsAndStems;
  if (beat_like && vocal_material) return fail("vocal material does not apply to a beat or instrumental");

  const std::span<const Area> required = required_workflow_areas(profile.projectIntent);
  std::bitset<kDawCount> daws_seen;
  std::bitset<kAreaCount> areas_held;
  for (const codec::ProductionWorkflowAssignment& assignment : assignments) {
    const auto daw = static_cast<std::size_t>(assignment.dawId);
    if (daw < kDawCount && daws_seen.test(daw)) return fail("each DAW can appear only once");
    if (daw < kDawCount) daws_seen.set(daw);
    if (assignment.areas.empty()) return fail("every DAW must own at least one workflow area");
    for (const Area area : assignment.areas) {
      if (std::find(required.begin(), required.end(), area) == required.end()) {
        return fail("workflow contains an area that does not apply to the intent");
      }
      if (areas_held.test(index_of(area))) return fail("each workflow area must belong to exactly one DAW");
      areas_held.set(index_of(area));
    }
  }
  // Every held area is a required one, so equal counts mean equal sets.
  if (areas_held.count() != required.size()) return fail("workflow does not cover every required area");
  return {};
}

}  // namespace sonvira::store
