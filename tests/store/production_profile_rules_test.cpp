#include "store/production_profile_rules.h"

#include <gtest/gtest.h>

#include <functional>

namespace sonvira::store {
namespace {

using codec::ProductionProfileSnapshot;
using Area = codec::ProductionWorkflowArea;
using Daw = codec::ProductionDawId;
using Intent = codec::ProductionProjectIntent;
using Readiness = codec::ProductionMaterialReadiness;

ProductionProfileSnapshot beat_profile() {
  ProductionProfileSnapshot profile;
  profile.projectIntent = Intent::Beat;
  profile.materialReadiness = Readiness::Stems;
  profile.workflowSplit.assignments = {{Daw::FlStudio, {Area::BeatProduction, Area::Arrangement}},
                                       {Daw::AbletonLive, {Area::Mixing, Area::Mastering, Area::Export}}};
  return profile;
}

std::string message(const ProductionProfileSnapshot& profile) {
  const auto result = validate_production_profile(profile);
  return result ? "ok" : storage_error_message(result.error());
}

TEST(ProductionProfileRules, ValidProfilesPass) {
  EXPECT_EQ(message(beat_profile()), "ok");
  ProductionProfileSnapshot one_daw;
  one_daw.projectIntent = Intent::RecordingMix;
  one_daw.materialReadiness = Readiness::VocalsAndStems;
  one_daw.workflowSplit.assignments = {
      {Daw::LogicPro,
       {Area::Export, Area::Mixing, Area::VocalEditing, Area::Mastering, Area::VocalRecording}}};
  EXPECT_EQ(message(one_daw), "ok");
  for (Readiness readiness : {Readiness::NotYet, Readiness::VocalRecordings, Readiness::Stems}) {
    one_daw.materialReadiness = readiness;
    EXPECT_EQ(message(one_daw), "ok");
  }
}

TEST(ProductionProfileRules, ReasonsInCheckOrder) {
  struct Case {
    const char* what;
    std::function<void(ProductionProfileSnapshot&)> change;
    const char* reason;
  };
  const Case cases[] = {
      {"version before everything",
       [](auto& p) {
         p.profileVersion = 0;
         p.workflowSplit.assignments.clear();
       },
       "unsupported profile version 0"},
      {"no assignments", [](auto& p) { p.workflowSplit.assignments.clear(); },
       "workflow must contain one or two DAW assignments"},
      {"three assignments",
       [](auto& p) {
         p.workflowSplit.assignments.push_back({Daw::Other, {Area::Export}});
       },
       "workflow must contain one or two DAW assignments"},
      {"vocal material for a beat",
       [](auto& p) {
         p.materialReadiness = Readiness::VocalsAndStems;
         p.workflowSplit.assignments[1].areas.clear();
       },
       "vocal material does not apply to a beat or instrumental"},
      {"vocal recordings for an instrumental",
       [](auto& p) {
         p.projectIntent = Intent::Instrumental;
         p.materialReadiness = Readiness::VocalRecordings;
       },
       "vocal material does not apply to a beat or instrumental"},
      {"same DAW twice, areas complete",
       [](auto& p) { p.workflowSplit.assignments[1].dawId = Daw::FlStudio; },
       "each DAW can appear only once"},
      {"empty first assignment before a repeated DAW",
       [](auto& p) {
         p.workflowSplit.assignments[0].areas.clear();
         p.workflowSplit.assignments[1].dawId = Daw::FlStudio;
       },
       "every DAW must own at least one workflow area"},
      {"area foreign to the intent",
       [](auto& p) { p.workflowSplit.assignments[0].areas.push_back(Area::VocalEditing); },
       "workflow contains an area that does not apply to the intent"},
      {"area twice in one assignment",
       [](auto& p) { p.workflowSplit.assignments[1].areas.push_back(Area::Mixing); },
       "each workflow area must belong to exactly one DAW"},
      {"area in both assignments",
       [](auto& p) { p.workflowSplit.assignments[1].areas.push_back(Area::Arrangement); },
       "each workflow area must belong to exactly one DAW"},
      {"foreign area checked before the repeat",
       [](auto& p) {
         p.workflowSplit.assignments[1].areas = {Area::Mixing, Area::Mixing};
         p.workflowSplit.assignments[0].areas.push_back(Area::VocalRecording);
       },
       "workflow contains an area that does not apply to the intent"},
      {"missing area", [](auto& p) { p.workflowSplit.assignments[1].areas.pop_back(); },
       "workflow does not cover every required area"},
      {"recording-mix with beat production",
       [](auto& p) {
         p.projectIntent = Intent::RecordingMix;
         p.workflowSplit.assignments = {{Daw::LogicPro, {Area::VocalRecording, Area::BeatProduction}}};
       },
       "workflow contains an area that does not apply to the intent"},
      {"full vocal track with six of seven areas",
       [](auto& p) {
         p.projectIntent = Intent::FullVocalTrack;
         p.workflowSplit.assignments[1].areas.push_back(Area::VocalRecording);
       },
       "workflow does not cover every required area"},
  };
  for (const Case& c : cases) {
    ProductionProfileSnapshot profile = beat_profile();
    c.change(profile);
    EXPECT_EQ(message(profile), std::string("Production profile is invalid: ") + c.reason) << c.what;
  }
}

}  // namespace
}  // namespace sonvira::store
