#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/records/creative_brief.h"
#include "codec/records/production.h"
#include "codec/records/track_project.h"
#include "store/storage_error.h"

namespace sonvira::store {

inline constexpr std::size_t kMinPlanSteps = 3;
inline constexpr std::size_t kMaxPlanSteps = 48;
inline constexpr std::size_t kMaxHistoryEntryIdCharacters = 256;

// The steps that the profile and the knowledge catalog yield: one per catalog row of the profile's intent,
// each with the DAW of the first assignment that holds the row's area.
std::expected<std::vector<codec::ProductionPlanStepSnapshot>, StorageError> expected_plan_steps(
    const codec::ProductionProfileSnapshot& profile);

// Whether the first `count` steps of both lists agree in knowledge id, area and DAW.
bool plan_steps_equal(std::span<const codec::ProductionPlanStepSnapshot> steps,
                      std::span<const codec::ProductionPlanStepSnapshot> expected, std::size_t count);

// Whether a plan's creative context names another direction or subgenre than the brief's choice.
bool creative_choice_differs(const codec::ProductionPlanCreativeContext& context,
                             const codec::CreativeDirectionChoice& choice);

// Answers whether the project holds a version whose history entry has this id (the first such version)
// and whose analysis has a musical analysis with an energy or a transient profile.
using MeasuredProfileLookup = std::function<bool(std::string_view history_entry_id)>;

// The plan against its own versions, the project's profile, the project's creative direction and the
// project's final checked version, in a fixed order; the first failure is an `InvalidProductionPlan`
// error. Reads only.
std::expected<void, StorageError> validate_production_plan(
    const codec::ProductionPlanSnapshot& plan, const codec::ProductionProfileSnapshot* project_profile,
    const codec::CreativeBriefDraft* project_brief, const MeasuredProfileLookup& source_has_measured_profile,
    const std::optional<std::string>& final_analysis_id);

// The same, with the musical insight's source looked up in the project's versions.
std::expected<void, StorageError> validate_production_plan(
    const codec::ProductionPlanSnapshot& plan, const codec::ProductionProfileSnapshot* project_profile,
    const codec::CreativeBriefDraft* project_brief,
    std::span<const codec::TrackProjectVersion> project_versions,
    const std::optional<std::string>& final_analysis_id);

}  // namespace sonvira::store
