#pragma once

// A project's production profile and the plan of work steps made from it and the fixed knowledge catalog.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/records/record_enums.h"

namespace sonvira::codec {

// One DAW of the project with the workflow areas done in it.
struct ProductionWorkflowAssignment {
  ProductionDawId dawId = ProductionDawId::Other;
  std::vector<ProductionWorkflowArea> areas;

  bool operator==(const ProductionWorkflowAssignment&) const = default;
};

struct ProductionWorkflowSplit {
  std::vector<ProductionWorkflowAssignment> assignments;

  bool operator==(const ProductionWorkflowSplit&) const = default;
};

struct ProductionProfileSnapshot {
  std::uint32_t profileVersion = 1;
  ProductionProjectIntent projectIntent = ProductionProjectIntent::Beat;
  ProductionStage productionStage = ProductionStage::Idea;
  ProductionWorkflowSplit workflowSplit;
  ProductionPluginBudget pluginBudget = ProductionPluginBudget::StockOnly;
  ProductionExperienceLevel experienceLevel = ProductionExperienceLevel::Beginner;
  ProductionMaterialReadiness materialReadiness = ProductionMaterialReadiness::NotYet;

  bool operator==(const ProductionProfileSnapshot&) const = default;
};

// The creative direction a plan was made with, copied from the project's brief.
struct ProductionPlanCreativeContext {
  std::uint32_t briefVersion = 1;
  std::uint32_t catalogVersion = 1;
  std::string directionId;
  std::optional<std::string> subgenreId;

  bool operator==(const ProductionPlanCreativeContext&) const = default;
};

struct ProductionPlanStepSnapshot {
  std::string knowledgeId;
  ProductionWorkflowArea workflowArea = ProductionWorkflowArea::BeatProduction;
  ProductionDawId dawId = ProductionDawId::Other;

  bool operator==(const ProductionPlanStepSnapshot&) const = default;
};

// The style cue chosen from the project's final analysis.
struct MusicalInsightSelection {
  std::string sourceHistoryEntryId;
  StyleCueId styleCueId = StyleCueId::SteadyEnergy;

  bool operator==(const MusicalInsightSelection&) const = default;
};

struct ProductionPlanSnapshot {
  std::uint32_t planVersion = 1;
  std::uint32_t knowledgeCatalogVersion = 1;
  ProductionProfileSnapshot sourceProfile;
  std::optional<ProductionPlanCreativeContext> creativeContext;
  std::vector<ProductionPlanStepSnapshot> steps;
  std::optional<MusicalInsightSelection> musicalInsight;

  bool operator==(const ProductionPlanSnapshot&) const = default;
};

// One row of the fixed knowledge catalog.
struct KnowledgeCatalogRow {
  std::string_view knowledgeId;
  ProductionWorkflowArea workflowArea;
};

// The catalog rows of one intent, in catalog order: 15 for beat and instrumental, 27 for full-vocal-track and
// rap-track, 21 for recording-mix.
std::span<const KnowledgeCatalogRow> knowledge_catalog_rows(ProductionProjectIntent intent);

// The name of a workflow area as messages show it ("VocalEditing").
std::string_view format_production_workflow_area_name(ProductionWorkflowArea area);

// The plan step for one catalog row: the row's area goes to the first assignment, in list order, that lists
// it. Without one, the reason "workflow area {name} has no DAW assignment", which the store reports as an
// invalid production plan.
std::expected<ProductionPlanStepSnapshot, std::string> plan_step_for_catalog_entry(
    const KnowledgeCatalogRow& row, const ProductionWorkflowSplit& split);

}  // namespace sonvira::codec
