#pragma once

// A project's creative brief, production profile, production plan and final analysis. A plan holds only
// for the brief and profile it was built from, so a changed brief or profile removes it; a musical
// insight holds only for the final analysis, so choosing another one removes the insight.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codec/records/creative_brief.h"
#include "codec/records/production.h"
#include "library/storage_frame.h"
#include "library/track_projects.h"

namespace sonvira::library {

CommandResult<TrackProjectList> set_project_creative_brief(const StorageContext& context,
                                                           std::string_view project_id,
                                                           std::optional<codec::CreativeBriefDraft> brief);
CommandResult<TrackProjectList> set_project_production_profile(
    const StorageContext& context, std::string_view project_id,
    std::optional<codec::ProductionProfileSnapshot> profile);
CommandResult<TrackProjectList> set_project_production_plan(
    const StorageContext& context, std::string_view project_id,
    std::optional<codec::ProductionPlanSnapshot> plan);
CommandResult<TrackProjectList> set_project_final_analysis(const StorageContext& context,
                                                           std::string_view project_id,
                                                           std::optional<std::string> history_entry_id);

StoreResult<TrackProjectList> set_project_creative_brief_in_store(
    const store::StoreIo& io, const std::string& folder, std::string_view project_id,
    std::optional<codec::CreativeBriefDraft> brief, std::uint64_t now);
StoreResult<TrackProjectList> set_project_production_profile_in_store(
    const store::StoreIo& io, const std::string& folder, std::string_view project_id,
    std::optional<codec::ProductionProfileSnapshot> profile, std::uint64_t now);
StoreResult<TrackProjectList> set_project_production_plan_in_store(
    const store::StoreIo& io, const std::string& folder, std::string_view project_id,
    std::optional<codec::ProductionPlanSnapshot> plan, std::uint64_t now);
StoreResult<TrackProjectList> set_project_final_analysis_in_store(const store::StoreIo& io,
                                                                  const std::string& folder,
                                                                  std::string_view project_id,
                                                                  std::optional<std::string> history_entry_id,
                                                                  std::uint64_t now);

}  // namespace sonvira::library
