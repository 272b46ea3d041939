#include "library/project_plans.h"

#include <utility>

#include "library/project_versions.h"
#include "store/creative_brief_rules.h"
#include "store/production_plan_rules.h"
#include "store/production_profile_rules.h"
#include "store/version_lookup.h"

namespace sonvira::library {
namespace {

// Sets one of the two pieces a plan is built from; a value that differs from the stored one (field by
// field, absent and present differing) removes the plan.
template <class T>
void set_plan_source(codec::TrackProject& project, std::optional<T>& stored, std::optional<T> value) {
  if (stored != value) project.productionPlan.reset();
  stored = std::move(value);
}

}  // namespace

StoreResult<TrackProjectList> set_project_creative_brief_in_store(
    const store::StoreIo& io, const std::string& folder, std::string_view project_id,
    std::optional<codec::CreativeBriefDraft> brief, std::uint64_t now) {
  if (brief) {
    if (auto valid = store::validate_creative_brief(*brief); !valid)
      return std::unexpected(std::move(valid.error()));
  }
  return edit_project(io, folder, project_id, now,
                      [&](codec::TrackProject& project, codec::AppStorageData&) -> StoreResult<void> {
                        set_plan_source(project, project.creativeBrief, std::move(brief));
                        return {};
                      });
}

StoreResult<TrackProjectList> set_project_production_profile_in_store(
    const store::StoreIo& io, const std::string& folder, std::string_view project_id,
    std::optional<codec::ProductionProfileSnapshot> profile, std::uint64_t now) {
  if (profile) {
    if (auto valid = store::validate_production_profile(*profile); !valid)
      return std::unexpected(std::move(valid.error()));
  }
  return edit_project(io, folder, project_id, now,
                      [&](codec::TrackProject& project, codec::AppStorageData&) -> StoreResult<void> {
                        set_plan_source(project, project.productionProfile, std::move(profile));
                        return {};
                      });
}

StoreResult<TrackProjectList> set_project_production_plan_in_store(
    const store::StoreIo& io, const std::string& folder, std::string_view project_id,
    std::optional<codec::ProductionPlanSnapshot> plan, std::uint64_t now) {
  return edit_project(io, folder, project_id, now,
                      [&](codec::TrackProject& project, codec::AppStorageData&) -> StoreResult<void> {
                        if (plan) {
                          auto valid = store::validate_production_plan(
                              *plan, project.productionProfile ? &*project.productionProfile : nullptr,
                              project.creativeBrief ? &*project.creativeBrief : nullptr, project.versions,
                              project.releaseReadiness.finalAnalysisId);
                          if (!valid) return std::unexpected(std::move(valid.error()));
                        }
                        project.productionPlan = std::move(plan);
                        return {};
                      });
}

StoreResult<TrackProjectList> set_project_final_analysis_in_store(const store::StoreIo& io,
                                                                  const std::string& folder,
                                                                  std::string_view project_id,
                                                                  std::optional<std::string> history_entry_id,
                                                                  std::uint64_t now) {
  return edit_project(
      io, folder, project_id, now,
      [&](codec::TrackProject& project, codec::AppStorageData&) -> StoreResult<void> {
        if (history_entry_id &&
            store::find_version_by_history_entry_id(project.versions, *history_entry_id) == nullptr)
          return std::unexpected(store::StorageError::history_entry_not_found(*history_entry_id));
        project.releaseReadiness.finalAnalysisId = std::move(history_entry_id);
        const auto& final_id = project.releaseReadiness.finalAnalysisId;
        auto& plan = project.productionPlan;
        if (plan && plan->musicalInsight &&
            !(final_id && *final_id == musical_insight_source_id(*plan->musicalInsight)))
          plan->musicalInsight.reset();
        return {};
      });
}

CommandResult<TrackProjectList> set_project_creative_brief(const StorageContext& context,
                                                           std::string_view project_id,
                                                           std::optional<codec::CreativeBriefDraft> brief) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return set_project_creative_brief_in_store(io, folder, project_id, std::move(brief), now);
      });
}

CommandResult<TrackProjectList> set_project_production_profile(
    const StorageContext& context, std::string_view project_id,
    std::optional<codec::ProductionProfileSnapshot> profile) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return set_project_production_profile_in_store(io, folder, project_id, std::move(profile), now);
      });
}

CommandResult<TrackProjectList> set_project_production_plan(
    const StorageContext& context, std::string_view project_id,
    std::optional<codec::ProductionPlanSnapshot> plan) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return set_project_production_plan_in_store(io, folder, project_id, std::move(plan), now);
      });
}

CommandResult<TrackProjectList> set_project_final_analysis(const StorageContext& context,
                                                           std::string_view project_id,
                                                           std::optional<std::string> history_entry_id) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return set_project_final_analysis_in_store(io, folder, project_id, std::move(history_entry_id), now);
      });
}

}  // namespace sonvira::library
