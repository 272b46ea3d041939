#include "store/store_validation.h"

#include <gtest/gtest.h>

namespace sonvira::store {
namespace {

using codec::AppStorageData;

std::string message(const AppStorageData& store) {
  const auto result = validate_store(store);
  return result ? "ok" : storage_error_message(result.error());
}

codec::ProductionPlanSnapshot plan_with_version(std::uint32_t version) {
  codec::ProductionPlanSnapshot plan;
  plan.planVersion = version;
  return plan;
}

codec::CreativeBriefDraft brief_with_version(std::uint32_t version) {
  codec::CreativeBriefDraft brief;
  brief.briefVersion = version;
  return brief;
}

TEST(StoreValidation, EmptyStorePasses) {
  EXPECT_EQ(message(AppStorageData{}), "ok");
}

TEST(StoreValidation, ChecksInFixedOrder) {
  AppStorageData store;
  store.trackProjects.resize(2);
  store.trackProjects[0].productionPlan = plan_with_version(7);
  store.trackProjects[1].creativeBrief = brief_with_version(3);
  // The first project's plan is reported before the second project's brief.
  EXPECT_EQ(message(store), "Production plan is invalid: unsupported plan version 7");

  // Within one project: brief, then profile, then plan.
  store.trackProjects[0].productionProfile = codec::ProductionProfileSnapshot{};
  store.trackProjects[0].productionProfile->profileVersion = 4;
  EXPECT_EQ(message(store), "Production profile is invalid: unsupported profile version 4");
  store.trackProjects[0].creativeBrief = brief_with_version(2);
  EXPECT_EQ(message(store), "Creative brief is invalid: unsupported brief version 2");

  // The ear-training progress comes first of all: its version, then the count, then the sessions.
  store.earTrainingProgress.sessions.resize(25);
  EXPECT_EQ(message(store), "Ear training progress is invalid: history exceeds 24 sessions");
  store.earTrainingProgress.progressVersion = 2;
  EXPECT_EQ(message(store), "Ear training progress is invalid: unsupported progress version 2");
  store.earTrainingProgress.progressVersion = 1;
  store.earTrainingProgress.sessions.resize(1);
  EXPECT_EQ(message(store), "Ear training progress is invalid: completion time must be positive");
}

TEST(StoreValidation, PlanIsCheckedAgainstItsOwnProject) {
  AppStorageData store;
  store.trackProjects.resize(1);
  codec::ProductionProfileSnapshot profile;
  profile.projectIntent = codec::ProductionProjectIntent::Beat;
  profile.workflowSplit.assignments = {
      {codec::ProductionDawId::FlStudio,
       {codec::ProductionWorkflowArea::BeatProduction, codec::ProductionWorkflowArea::Arrangement,
        codec::ProductionWorkflowArea::Mixing, codec::ProductionWorkflowArea::Mastering,
        codec::ProductionWorkflowArea::Export}}};
  codec::ProductionPlanSnapshot plan;
  plan.sourceProfile = profile;
  for (const codec::KnowledgeCatalogRow& row : codec::knowledge_catalog_rows(profile.projectIntent)) {
    plan.steps.push_back({std::string(row.knowledgeId), row.workflowArea, codec::ProductionDawId::FlStudio});
  }
  plan.musicalInsight = codec::MusicalInsightSelection{"analysis-1-0", {}};
  store.trackProjects[0].productionPlan = plan;
  EXPECT_EQ(message(store), "Production plan is invalid: source profile does not match the project profile");
  store.trackProjects[0].productionProfile = profile;
  EXPECT_EQ(message(store),
            "Production plan is invalid: musical insight is not linked to the final checked version");
  store.trackProjects[0].releaseReadiness.finalAnalysisId = "analysis-1-0";
  EXPECT_EQ(message(store), "Production plan is invalid: musical insight source has no measured profile");
  codec::TrackProjectVersion version;
  version.historyEntry.id = "analysis-1-0";
  version.historyEntry.analysis.musicalAnalysis = codec::MusicalAnalysisResult{};
  version.historyEntry.analysis.musicalAnalysis->energyProfile = codec::EnergyProfile{};
  store.trackProjects[0].versions.push_back(version);
  EXPECT_EQ(message(store), "ok");
}

}  // namespace
}  // namespace sonvira::store
