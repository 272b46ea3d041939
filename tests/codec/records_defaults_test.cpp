#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>

#include "codec/records/finite_check.h"
#include "codec/records/production.h"
#include "codec/records/release_readiness.h"
#include "codec/records/settings.h"
#include "codec/records_fixtures.h"

namespace sonvira::codec {
namespace {

TEST(RecordDefaults, SettingsOfAFreshStore) {
  const AppSettings settings;
  EXPECT_EQ(settings.language, AppLanguage::Ru);
  EXPECT_EQ(settings.activeSection, AppSection::Analyzer);
  EXPECT_EQ(settings.interfaceDensity, InterfaceDensity::Comfortable);
  EXPECT_FALSE(settings.reduceMotion);
  EXPECT_FALSE(settings.showTechnicalDetailsByDefault);
  EXPECT_EQ(settings.onboardingVersion, 0u);
  EXPECT_EQ(settings.referencePlayer.trackAVolume, 1.0f);
  EXPECT_EQ(settings.referencePlayer.referenceBVolume, 1.0f);
  EXPECT_FALSE(settings.referencePlayer.loudnessMatchEnabled);
}

TEST(RecordDefaults, ReleaseChecklistHasSixteenRowsTwelveEnabled) {
  const auto items = default_release_manual_items();
  ASSERT_EQ(items.size(), 16u);
  EXPECT_EQ(items.front().id, "cover-ready");
  EXPECT_EQ(items[5].id, "instrumental-prepared");
  EXPECT_EQ(items.back().id, "delivered-to-distributor");
  EXPECT_EQ(std::ranges::count_if(items, [](const auto& item) { return item.enabled; }), 12);
  EXPECT_TRUE(std::ranges::none_of(items, [](const auto& item) { return item.completed; }));
  for (std::size_t i = 5; i <= 8; ++i) EXPECT_FALSE(items[i].enabled) << items[i].id;

  const auto readiness = default_release_readiness();
  EXPECT_FALSE(readiness.finalAnalysisId.has_value());
  EXPECT_EQ(readiness.manualItems, items);
  EXPECT_TRUE(readiness.customItems.empty());
}

TEST(RecordDefaults, FillingDefaultsKeepsExistingItemsFirst) {
  std::vector<ReleaseManualItem> items{{"mine", false, true}};
  fill_default_release_manual_items(items);
  ASSERT_EQ(items.size(), 17u);
  EXPECT_EQ(items[0], (ReleaseManualItem{"mine", false, true}));
  EXPECT_EQ(items[1].id, "cover-ready");
}

TEST(KnowledgeCatalog, ListsPerIntentAreOrderedSubsetsOfTheFullList) {
  const auto full = knowledge_catalog_rows(ProductionProjectIntent::FullVocalTrack);
  EXPECT_EQ(full.size(), 27u);
  EXPECT_EQ(knowledge_catalog_rows(ProductionProjectIntent::RapTrack).data(), full.data());
  EXPECT_EQ(knowledge_catalog_rows(ProductionProjectIntent::Beat).size(), 15u);
  EXPECT_EQ(knowledge_catalog_rows(ProductionProjectIntent::Instrumental).size(), 15u);
  EXPECT_EQ(knowledge_catalog_rows(ProductionProjectIntent::RecordingMix).size(), 21u);
  for (auto intent : {ProductionProjectIntent::Beat, ProductionProjectIntent::RecordingMix}) {
    std::size_t at = 0;
    for (const auto& row : knowledge_catalog_rows(intent)) {
      while (at < full.size() && full[at].knowledgeId != row.knowledgeId) ++at;
      ASSERT_LT(at, full.size()) << row.knowledgeId;
      EXPECT_EQ(full[at].workflowArea, row.workflowArea);
    }
  }
  EXPECT_EQ(full.front().knowledgeId, "prepare-creation-session");
  EXPECT_EQ(full.back().knowledgeId, "verify-exported-files");
  EXPECT_EQ(knowledge_catalog_rows(ProductionProjectIntent::RecordingMix).front().knowledgeId,
            "prepare-recording-session");
}

TEST(PlanStep, FirstAssignmentListingTheAreaOwnsIt) {
  ProductionWorkflowSplit split{{
      {ProductionDawId::FlStudio, {ProductionWorkflowArea::BeatProduction, ProductionWorkflowArea::Mixing}},
      {ProductionDawId::LogicPro, {ProductionWorkflowArea::Mixing, ProductionWorkflowArea::VocalRecording}},
  }};
  const KnowledgeCatalogRow mixing{"build-mix-buses", ProductionWorkflowArea::Mixing};
  const KnowledgeCatalogRow recording{"capture-lead-performance", ProductionWorkflowArea::VocalRecording};
  EXPECT_EQ(plan_step_for_catalog_entry(mixing, split),
            (ProductionPlanStepSnapshot{"build-mix-buses", ProductionWorkflowArea::Mixing,
                                        ProductionDawId::FlStudio}));
  EXPECT_EQ(plan_step_for_catalog_entry(recording, split)->dawId, ProductionDawId::LogicPro);

  const KnowledgeCatalogRow editing{"align-vocal-timing", ProductionWorkflowArea::VocalEditing};
  EXPECT_EQ(plan_step_for_catalog_entry(editing, split).error(),
            "workflow area VocalEditing has no DAW assignment");
  EXPECT_EQ(plan_step_for_catalog_entry(mixing, ProductionWorkflowSplit{}).error(),
            "workflow area Mixing has no DAW assignment");
}

TEST(PlanStep, DisplayNamesFollowTheAreaOrder) {
  const char* names[] = {"BeatProduction", "Arrangement", "VocalRecording", "VocalEditing",
                         "Mixing",         "Mastering",   "Export"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(format_production_workflow_area_name(static_cast<ProductionWorkflowArea>(i)), names[i]);
  }
}

TEST(FiniteCheck, NamesTheFirstRequiredNumberThatJsonCannotHold) {
  auto store = fixtures::full_store();
  EXPECT_EQ(find_non_finite_required_number(store), std::nullopt);

  // Optional numbers may be infinite: they are written as null and read back as no value.
  store.analysisHistory[0].analysis.integratedLufs = std::numeric_limits<double>::infinity();
  store.references[0].analysis->stereoCorrelation = std::nan("");
  EXPECT_EQ(find_non_finite_required_number(store), std::nullopt);

  auto with = [&](auto change) {
    auto copy = store;
    change(copy);
    return find_non_finite_required_number(copy);
  };
  EXPECT_EQ(
      with([](auto& s) { s.settings.referencePlayer.trackAVolume = std::numeric_limits<float>::infinity(); }),
      "settings.referencePlayer.trackAVolume");
  EXPECT_EQ(with([](auto& s) { s.analysisHistory[0].score = std::nan(""); }), "analysisHistory[0].score");
  EXPECT_EQ(
      with([](auto& s) {
        s.trackProjects[0]
            .versions[0]
            .historyEntry.analysis.musicalAnalysis->energyProfile->segments[1]
            .rmsDbfs = -std::numeric_limits<double>::infinity();
      }),
      "trackProjects[0].versions[0].historyEntry.analysis.musicalAnalysis.energyProfile.segments[1].rmsDbfs");
  EXPECT_EQ(with([](auto& s) {
              s.references[0].analysis->overview.push_back({0, std::nan(""), 0, 0});
            }),
            "references[0].analysis.overview[0].endSeconds");
  EXPECT_EQ(with([](auto& s) { s.analysisHistory[0].triggeredRules[2].scoreImpact = std::nan(""); }),
            "analysisHistory[0].triggeredRules[2].scoreImpact");
}

}  // namespace
}  // namespace sonvira::codec
