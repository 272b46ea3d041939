#include "store/production_plan_rules.h"

#include <algorithm>

#include <fmt/format.h>

#include "store/creative_brief_rules.h"
#include "store/production_profile_rules.h"
#include "store/unicode_text.h"
#include "store/version_lookup.h"

namespace sonvira::store {
namespace {

std::unexpected<StorageError> fail(std::string reason) {
  return std::unexpected(StorageError::invalid_production_plan(std::move(reason)));
}

}  // namespace

std::expected<std::vector<codec::ProductionPlanStepSnapshot>, StorageError> expected_plan_steps(
    const codec::ProductionProfileSnapshot& profile) {
  std::vector<codec::ProductionPlanStepSnapshot> steps;
  for (const codec::KnowledgeCatalogRow& row : codec::knowledge_catalog_rows(profile.projectIntent)) {
    auto step = codec::plan_step_for_catalog_entry(row, profile.workflowSplit);
    if (!step) return fail(std::move(step.error()));
    steps.push_back(std::move(*step));
  }
  return steps;
}

bool plan_steps_equal(std::span<const codec::ProductionPlanStepSnapshot> steps,
                      std::span<const codec::ProductionPlanStepSnapshot> expected, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (steps[i].knowledgeId != expected[i].knowledgeId ||
        steps[i].workflowArea != expected[i].workflowArea || steps[i].dawId != expected[i].dawId) {
      return false;
    }
  }
  return true;
}

bool creative_choice_differs(const codec::ProductionPlanCreativeContext& context,
                             const codec::CreativeDirectionChoice& choice) {
  return context.directionId != choice.directionId || context.subgenreId != choice.subgenreId;
}

std::expected<void, StorageError> validate_production_plan(
    const codec::ProductionPlanSnapshot& plan, const codec::ProductionProfileSnapshot* project_profile,
    const codec::CreativeBriefDraft* project_brief, const MeasuredProfileLookup& source_has_measured_profile,
    const std::optional<std::string>& final_analysis_id) {
  if (plan.planVersion != 1) return fail(fmt::format("unsupported plan version {}", plan.planVersion));
  if (plan.knowledgeCatalogVersion != 1) {
    return fail(fmt::format("unsupported knowledge catalog version {}", plan.knowledgeCatalogVersion));
  }
  if (plan.steps.size() < kMinPlanSteps || plan.steps.size() > kMaxPlanSteps) {
    return fail(fmt::format("steps must contain {}-{} entries", kMinPlanSteps, kMaxPlanSteps));
  }
  if (auto profile_ok = validate_production_profile(plan.sourceProfile); !profile_ok) {
    return fail(storage_error_message(profile_ok.error()));
  }
  // Record equality compares every field and the assignments and their areas in order.
  if (project_profile == nullptr || !(*project_profile == plan.sourceProfile)) {
    return fail("source profile does not match the project profile");
  }
  const auto expected = expected_plan_steps(plan.sourceProfile);
  if (!expected) return std::unexpected(expected.error());
  if (plan.steps.size() != expected->size() || !plan_steps_equal(plan.steps, *expected, expected->size())) {
    return fail("steps do not match the source profile and knowledge catalog");
  }

  if (plan.creativeContext) {
    const codec::ProductionPlanCreativeContext& context = *plan.creativeContext;
    if (context.briefVersion != 1 || context.catalogVersion != 1) {
      return fail("creative context uses an unsupported version");
    }
    if (std::find(kCreativeDirectionIds.begin(), kCreativeDirectionIds.end(), context.directionId) ==
        kCreativeDirectionIds.end()) {
      return fail("creative context contains an unknown direction");
    }
    if (context.subgenreId && is_invalid_catalog_id(*context.subgenreId)) {
      return fail("creative context subgenre ID has an invalid format");
    }
    if (project_brief == nullptr || project_brief->choices.empty() ||
        project_brief->choices.front().role != codec::CreativeDirectionRole::Foundation ||
        creative_choice_differs(context, project_brief->choices.front())) {
      return fail("creative context does not match the project Direction");
    }
  }

  if (plan.musicalInsight) {
    const std::string_view id = trim_white_space(plan.musicalInsight->sourceHistoryEntryId);
    if (id.empty() || count_characters(id) > kMaxHistoryEntryIdCharacters) {
      return fail("musical insight contains an invalid history entry ID");
    }
    if (!final_analysis_id || *final_analysis_id != id) {
      return fail("musical insight is not linked to the final checked version");
    }
    if (!source_has_measured_profile(id)) return fail("musical insight source has no measured profile");
  }
  return {};
}

std::expected<void, StorageError> validate_production_plan(
    const codec::ProductionPlanSnapshot& plan, const codec::ProductionProfileSnapshot* project_profile,
    const codec::CreativeBriefDraft* project_brief,
    std::span<const codec::TrackProjectVersion> project_versions,
    const std::optional<std::string>& final_analysis_id) {
  const MeasuredProfileLookup lookup = [project_versions](std::string_view id) {
    const codec::TrackProjectVersion* version = find_version_by_history_entry_id(project_versions, id);
    return version != nullptr && has_measured_profile(version->historyEntry);
  };
  return validate_production_plan(plan, project_profile, project_brief, lookup, final_analysis_id);
}

}  // namespace sonvira::store
