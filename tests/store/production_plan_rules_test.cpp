#include "store/production_plan_rules.h"

#include <gtest/gtest.h>

#include <functional>

namespace sonvira::store {
namespace {

using codec::ProductionPlanSnapshot;
using codec::ProductionProfileSnapshot;
using Area = codec::ProductionWorkflowArea;
using Daw = codec::ProductionDawId;
using Intent = codec::ProductionProjectIntent;
using Role = codec::CreativeDirectionRole;

ProductionProfileSnapshot beat_profile() {
  ProductionProfileSnapshot profile;
  profile.projectIntent = Intent::Beat;
  profile.workflowSplit.assignments = {{Daw::FlStudio, {Area::BeatProduction, Area::Arrangement}},
                                       {Daw::AbletonLive, {Area::Mixing, Area::Mastering, Area::Export}}};
  return profile;
}

// The one plan that the beat profile yields: rows 1 to 6 in FL Studio, then 13 to 15 and 22 to 27 in Live.
std::vector<codec::ProductionPlanStepSnapshot> beat_steps() {
  const char* fl[] = {"prepare-creation-session", "build-core-groove",      "shape-musical-foundation",
                      "define-section-map",       "create-energy-contrast", "commit-arrangement"};
  std::vector<codec::ProductionPlanStepSnapshot> steps;
  for (int i = 0; i < 6; ++i)
    steps.push_back({fl[i], i < 3 ? Area::BeatProduction : Area::Arrangement, Daw::FlStudio});
  const std::pair<const char*, Area> live[] = {
      {"establish-static-balance", Area::Mixing},  {"control-low-end-and-space", Area::Mixing},
      {"build-mix-buses", Area::Mixing},           {"prepare-premaster", Area::Mastering},
      {"control-final-dynamics", Area::Mastering}, {"verify-translation", Area::Mastering},
      {"set-export-format", Area::Export},         {"render-deliverables", Area::Export},
      {"verify-exported-files", Area::Export}};
  for (const auto& [id, area] : live) steps.push_back({id, area, Daw::AbletonLive});
  return steps;
}

// A project around the plan: its profile, brief, final analysis and versions with measured profiles.
struct Project {
  std::optional<ProductionProfileSnapshot> profile = beat_profile();
  std::optional<codec::CreativeBriefDraft> brief = [] {
    codec::CreativeBriefDraft b;
    b.choices = {{Role::Foundation, "house", "deep-house"}, {Role::Influence, "techno", {}}};
    return b;
  }();
  std::optional<std::string> final_analysis_id = "analysis-1-0";
  std::vector<std::string> measured_ids = {"analysis-1-0"};
  ProductionPlanSnapshot plan = [] {
    ProductionPlanSnapshot p;
    p.sourceProfile = beat_profile();
    p.steps = beat_steps();
    p.creativeContext = codec::ProductionPlanCreativeContext{1, 1, "house", "deep-house"};
    p.musicalInsight = codec::MusicalInsightSelection{" analysis-1-0\t", codec::StyleCueId::DenseMotion};
    return p;
  }();

  std::string message() const {
    const MeasuredProfileLookup lookup = [this](std::string_view id) {
      return std::find(measured_ids.begin(), measured_ids.end(), id) != measured_ids.end();
    };
    const auto result = validate_production_plan(plan, profile ? &*profile : nullptr,
                                                 brief ? &*brief : nullptr, lookup, final_analysis_id);
    return result ? "ok" : storage_error_message(result.error());
  }
};

TEST(ProductionPlanRules, ExpectedStepsFollowTheCatalogAndAssignments) {
  EXPECT_EQ(*expected_plan_steps(beat_profile()), beat_steps());
  ProductionProfileSnapshot uncovered = beat_profile();
  uncovered.workflowSplit.assignments[0].areas = {Area::BeatProduction};
  EXPECT_EQ(storage_error_message(expected_plan_steps(uncovered).error()),
            "Production plan is invalid: workflow area Arrangement has no DAW assignment");
}

TEST(ProductionPlanRules, ValidPlansPass) {
  Project full;
  EXPECT_EQ(full.message(), "ok");
  Project bare;
  bare.plan.creativeContext.reset();
  bare.plan.musicalInsight.reset();
  bare.brief.reset();
  bare.final_analysis_id.reset();
  EXPECT_EQ(bare.message(), "ok");
  Project no_subgenres;
  no_subgenres.plan.creativeContext->subgenreId.reset();
  no_subgenres.brief->choices[0].subgenreId.reset();
  EXPECT_EQ(no_subgenres.message(), "ok");
}

TEST(ProductionPlanRules, ReasonsInCheckOrder) {
  struct Case {
    const char* what;
    std::function<void(Project&)> change;
    const char* reason;
  };
  const Case cases[] = {
      {"plan version first",
       [](auto& p) {
         p.plan.planVersion = 2;
         p.plan.knowledgeCatalogVersion = 2;
       },
       "unsupported plan version 2"},
      {"catalog version", [](auto& p) { p.plan.knowledgeCatalogVersion = 2; },
       "unsupported knowledge catalog version 2"},
      {"two steps before the profile",
       [](auto& p) {
         p.plan.steps.resize(2);
         p.plan.sourceProfile.profileVersion = 9;
       },
       "steps must contain 3-48 entries"},
      {"49 steps", [](auto& p) { p.plan.steps.resize(49); }, "steps must contain 3-48 entries"},
      {"invalid source profile",
       [](auto& p) { p.plan.sourceProfile.workflowSplit.assignments[1].dawId = Daw::FlStudio; },
       "Production profile is invalid: each DAW can appear only once"},
      {"project without a profile", [](auto& p) { p.profile.reset(); },
       "source profile does not match the project profile"},
      {"areas in another order",
       [](auto& p) {
         std::swap(p.profile->workflowSplit.assignments[1].areas[0],
                   p.profile->workflowSplit.assignments[1].areas[1]);
       },
       "source profile does not match the project profile"},
      {"assignments in another order",
       [](auto& p) {
         std::swap(p.profile->workflowSplit.assignments[0], p.profile->workflowSplit.assignments[1]);
       },
       "source profile does not match the project profile"},
      {"another stage", [](auto& p) { p.profile->productionStage = codec::ProductionStage::Mixing; },
       "source profile does not match the project profile"},
      {"steps of another length", [](auto& p) { p.plan.steps.resize(10); },
       "steps do not match the source profile and knowledge catalog"},
      {"steps swapped", [](auto& p) { std::swap(p.plan.steps[0], p.plan.steps[1]); },
       "steps do not match the source profile and knowledge catalog"},
      {"another DAW", [](auto& p) { p.plan.steps[7].dawId = Daw::FlStudio; },
       "steps do not match the source profile and knowledge catalog"},
      {"id in another case", [](auto& p) { p.plan.steps[0].knowledgeId = "Prepare-creation-session"; },
       "steps do not match the source profile and knowledge catalog"},
      {"context version", [](auto& p) { p.plan.creativeContext->catalogVersion = 2; },
       "creative context uses an unsupported version"},
      {"direction in another case", [](auto& p) { p.plan.creativeContext->directionId = "House"; },
       "creative context contains an unknown direction"},
      {"empty subgenre", [](auto& p) { p.plan.creativeContext->subgenreId = ""; },
       "creative context subgenre ID has an invalid format"},
      {"81-character subgenre", [](auto& p) { p.plan.creativeContext->subgenreId = std::string(81, 'a'); },
       "creative context subgenre ID has an invalid format"},
      {"no brief", [](auto& p) { p.brief.reset(); }, "creative context does not match the project Direction"},
      {"brief without choices", [](auto& p) { p.brief->choices.clear(); },
       "creative context does not match the project Direction"},
      {"first choice not the foundation", [](auto& p) { p.brief->choices[0].role = Role::Influence; },
       "creative context does not match the project Direction"},
      {"subgenre only in the context", [](auto& p) { p.brief->choices[0].subgenreId.reset(); },
       "creative context does not match the project Direction"},
      {"another direction", [](auto& p) { p.plan.creativeContext->directionId = "techno"; },
       "creative context does not match the project Direction"},
      {"blank insight id", [](auto& p) { p.plan.musicalInsight->sourceHistoryEntryId = " \xE2\x80\x83 "; },
       "musical insight contains an invalid history entry ID"},
      {"257-character insight id",
       [](auto& p) { p.plan.musicalInsight->sourceHistoryEntryId = std::string(257, 'a'); },
       "musical insight contains an invalid history entry ID"},
      {"no final analysis though a version holds it", [](auto& p) { p.final_analysis_id.reset(); },
       "musical insight is not linked to the final checked version"},
      {"final analysis is not trimmed", [](auto& p) { p.final_analysis_id = " analysis-1-0"; },
       "musical insight is not linked to the final checked version"},
      {"source without a measured profile", [](auto& p) { p.measured_ids.clear(); },
       "musical insight source has no measured profile"},
  };
  for (const Case& c : cases) {
    Project project;
    c.change(project);
    EXPECT_EQ(project.message(), std::string("Production plan is invalid: ") + c.reason) << c.what;
  }
}

TEST(ProductionPlanRules, AcceptsAnInsightIdOf256Characters) {
  Project project;
  const std::string id(256, 'x');
  project.plan.musicalInsight->sourceHistoryEntryId = id;
  project.final_analysis_id = id;
  project.measured_ids = {id};
  EXPECT_EQ(project.message(), "ok");
}

}  // namespace
}  // namespace sonvira::store
