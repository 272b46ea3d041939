#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../store/store_fixtures.h"
#include "library/project_plans.h"
#include "library/track_projects.h"
#include "library_fixture.h"

namespace sonvira::library {
namespace {

using testing::StorageFixture;

constexpr std::uint64_t kNow = 1'766'000'000'000u;

// One project from the fixtures with a brief, a profile, a plan built from both and two versions, the
// first of which is the final analysis that the plan's musical insight names.
struct PlannedProject {
  StorageFixture fx{kNow};
  codec::TrackProject stored = store::testing::full_project(0, 2);

  PlannedProject() {
    codec::AppStorageData data;
    data.trackProjects.push_back(stored);
    fx.seed_store(data);
  }
  const std::string& id() const { return stored.id; }
  codec::TrackProject load() { return (*load_track_projects(fx.context()))[0]; }
};

TEST(ProjectPlans, AnEqualBriefKeepsThePlanAndAReorderedOneRemovesIt) {
  PlannedProject pp;
  auto list = set_project_creative_brief(pp.fx.context(), pp.id(), pp.stored.creativeBrief);
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ((*list)[0].productionPlan, pp.stored.productionPlan);
  EXPECT_EQ((*list)[0].updatedAtMs, kNow);

  auto reordered = *pp.stored.creativeBrief;
  std::swap(reordered.answers.moods[0], reordered.answers.moods[1]);
  list = set_project_creative_brief(pp.fx.context(), pp.id(), reordered);
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ((*list)[0].creativeBrief, reordered);
  EXPECT_FALSE((*list)[0].productionPlan);
  EXPECT_EQ((*list)[0].productionProfile, pp.stored.productionProfile);
}

TEST(ProjectPlans, ANullBriefRemovesBriefAndPlanOnlyWhenThereWasABrief) {
  PlannedProject pp;
  auto list = set_project_creative_brief(pp.fx.context(), pp.id(), std::nullopt);
  ASSERT_TRUE(list) << list.error();
  EXPECT_FALSE((*list)[0].creativeBrief);
  EXPECT_FALSE((*list)[0].productionPlan);

  // A plan without a creative context needs no brief; null for a project without one keeps it.
  auto plan = *pp.stored.productionPlan;
  plan.creativeContext.reset();
  list = set_project_production_plan(pp.fx.context(), pp.id(), plan);
  ASSERT_TRUE(list) << list.error();
  list = set_project_creative_brief(pp.fx.context(), pp.id(), std::nullopt);
  EXPECT_EQ((*list)[0].productionPlan, plan);
}

TEST(ProjectPlans, RuleErrorsOfBriefAndProfileComeBeforeTheStoreThePlansAfterTheLookup) {
  PlannedProject pp;
  const std::string before = pp.fx.store_bytes();
  auto brief = *pp.stored.creativeBrief;
  brief.briefVersion = 2;
  EXPECT_EQ(set_project_creative_brief(pp.fx.context(), "missing", brief).error(),
            "Creative brief is invalid: unsupported brief version 2");
  auto profile = *pp.stored.productionProfile;
  profile.profileVersion = 3;
  EXPECT_EQ(set_project_production_profile(pp.fx.context(), "missing", profile).error(),
            "Production profile is invalid: unsupported profile version 3");
  auto plan = *pp.stored.productionPlan;
  plan.planVersion = 9;
  EXPECT_EQ(set_project_production_plan(pp.fx.context(), "missing", plan).error(),
            "Track project was not found: missing");
  EXPECT_EQ(set_project_production_plan(pp.fx.context(), pp.id(), plan).error(),
            "Production plan is invalid: unsupported plan version 9");
  EXPECT_EQ(set_project_final_analysis(pp.fx.context(), "missing", std::nullopt).error(),
            "Track project was not found: missing");
  EXPECT_TRUE(pp.fx.store_bytes() == before);
}

TEST(ProjectPlans, AChangedProfileRemovesThePlanAndAPlanNeedsTheProjectsProfile) {
  PlannedProject pp;
  auto list = set_project_production_profile(pp.fx.context(), pp.id(), pp.stored.productionProfile);
  EXPECT_EQ((*list)[0].productionPlan, pp.stored.productionPlan);
  list = set_project_production_profile(pp.fx.context(), pp.id(), std::nullopt);
  ASSERT_TRUE(list) << list.error();
  EXPECT_FALSE((*list)[0].productionProfile);
  EXPECT_FALSE((*list)[0].productionPlan);

  const std::string before = pp.fx.store_bytes();
  EXPECT_EQ(set_project_production_plan(pp.fx.context(), pp.id(), pp.stored.productionPlan).error(),
            "Production plan is invalid: source profile does not match the project profile");
  EXPECT_TRUE(pp.fx.store_bytes() == before);
  // A null plan is never checked.
  list = set_project_production_plan(pp.fx.context(), pp.id(), std::nullopt);
  ASSERT_TRUE(list) << list.error();

  ASSERT_TRUE(set_project_production_profile(pp.fx.context(), pp.id(), pp.stored.productionProfile));
  list = set_project_production_plan(pp.fx.context(), pp.id(), pp.stored.productionPlan);
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ((*list)[0].productionPlan, pp.stored.productionPlan);
}

TEST(ProjectPlans, APlanWithAnInsightNeedsThatFinalAnalysis) {
  PlannedProject pp;
  ASSERT_TRUE(set_project_final_analysis(pp.fx.context(), pp.id(), std::nullopt));
  EXPECT_EQ(set_project_production_plan(pp.fx.context(), pp.id(), pp.stored.productionPlan).error(),
            "Production plan is invalid: musical insight is not linked to the final checked version");
}

TEST(ProjectPlans, TheFinalAnalysisNamesAVersionAndAnotherOneRemovesTheInsight) {
  PlannedProject pp;
  const std::string first = pp.stored.versions[0].historyEntry.id;
  const std::string second = pp.stored.versions[1].historyEntry.id;
  const std::string before = pp.fx.store_bytes();
  EXPECT_EQ(set_project_final_analysis(pp.fx.context(), pp.id(), " " + first).error(),
            "Analysis history entry was not found:  " + first);
  EXPECT_EQ(
      set_project_final_analysis(pp.fx.context(), pp.id(), std::string("analysis-only-in-history")).error(),
      "Analysis history entry was not found: analysis-only-in-history");
  EXPECT_TRUE(pp.fx.store_bytes() == before);

  auto list = set_project_final_analysis(pp.fx.context(), pp.id(), first);
  ASSERT_TRUE(list) << list.error();
  EXPECT_TRUE((*list)[0].productionPlan->musicalInsight);

  list = set_project_final_analysis(pp.fx.context(), pp.id(), second);
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ((*list)[0].releaseReadiness.finalAnalysisId, second);
  EXPECT_FALSE((*list)[0].productionPlan->musicalInsight);
  EXPECT_EQ((*list)[0].productionPlan->steps, pp.stored.productionPlan->steps);
}

TEST(ProjectPlans, ANullFinalAnalysisRemovesTheInsight) {
  PlannedProject pp;
  auto list = set_project_final_analysis(pp.fx.context(), pp.id(), std::nullopt);
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ((*list)[0].releaseReadiness.finalAnalysisId, std::nullopt);
  EXPECT_FALSE((*list)[0].productionPlan->musicalInsight);
  EXPECT_EQ(pp.load(), (*list)[0]);
}

TEST(ProjectPlans, AnInsightIsComparedTrimmedAsThePlanCheckReadsIt) {
  // Two versions whose history entries are "x" and "x "; the final analysis is "x" and the insight is spelt
  // "x ", which the plan check reads trimmed as "x". Choosing "x " as the final analysis must drop the
  // insight: kept, it would no longer name the final version and the store could not be saved.
  StorageFixture fx(kNow);
  codec::TrackProject p = store::testing::full_project(0, 2);
  p.versions[0].historyEntry.id = "x";
  p.versions[1].historyEntry.id = "x ";
  p.releaseReadiness.finalAnalysisId = "x";
  p.productionPlan->musicalInsight->sourceHistoryEntryId = "x ";
  codec::AppStorageData data;
  data.trackProjects.push_back(p);
  fx.seed_store(data);

  auto list = set_project_final_analysis(fx.context(), p.id, std::string("x"));
  ASSERT_TRUE(list) << list.error();
  EXPECT_TRUE((*list)[0].productionPlan->musicalInsight);

  list = set_project_final_analysis(fx.context(), p.id, std::string("x "));
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ((*list)[0].releaseReadiness.finalAnalysisId, "x ");
  EXPECT_FALSE((*list)[0].productionPlan->musicalInsight);
}

}  // namespace
}  // namespace sonvira::library
