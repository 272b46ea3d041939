#pragma once

// The JSON form of a production profile and plan. The musical insight is the one key with a default, so a
// plan's array form may end before it.

#include "codec/record.h"
#include "codec/records/production.h"

namespace sonvira::codec {

constexpr auto json_table(RecordTag<ProductionWorkflowAssignment>) {
  using R = ProductionWorkflowAssignment;
  return record("ProductionWorkflowAssignment", field("dawId", &R::dawId), field("areas", &R::areas));
}

constexpr auto json_table(RecordTag<ProductionWorkflowSplit>) {
  using R = ProductionWorkflowSplit;
  return record("ProductionWorkflowSplit", field("assignments", &R::assignments));
}

constexpr auto json_table(RecordTag<ProductionProfileSnapshot>) {
  using R = ProductionProfileSnapshot;
  return record("ProductionProfileSnapshot", field("profileVersion", &R::profileVersion),
                field("projectIntent", &R::projectIntent), field("productionStage", &R::productionStage),
                field("workflowSplit", &R::workflowSplit), field("pluginBudget", &R::pluginBudget),
                field("experienceLevel", &R::experienceLevel),
                field("materialReadiness", &R::materialReadiness));
}

constexpr auto json_table(RecordTag<ProductionPlanCreativeContext>) {
  using R = ProductionPlanCreativeContext;
  return record("ProductionPlanCreativeContext", field("briefVersion", &R::briefVersion),
                field("catalogVersion", &R::catalogVersion), field("directionId", &R::directionId),
                field("subgenreId", &R::subgenreId, none));
}

constexpr auto json_table(RecordTag<ProductionPlanStepSnapshot>) {
  using R = ProductionPlanStepSnapshot;
  return record("ProductionPlanStepSnapshot", field("knowledgeId", &R::knowledgeId),
                field("workflowArea", &R::workflowArea), field("dawId", &R::dawId));
}

constexpr auto json_table(RecordTag<MusicalInsightSelection>) {
  using R = MusicalInsightSelection;
  return record("MusicalInsightSelection", field("sourceHistoryEntryId", &R::sourceHistoryEntryId),
                field("styleCueId", &R::styleCueId));
}

constexpr auto json_table(RecordTag<ProductionPlanSnapshot>) {
  using R = ProductionPlanSnapshot;
  return record("ProductionPlanSnapshot", field("planVersion", &R::planVersion),
                field("knowledgeCatalogVersion", &R::knowledgeCatalogVersion),
                field("sourceProfile", &R::sourceProfile),
                field("creativeContext", &R::creativeContext, none), field("steps", &R::steps),
                field("musicalInsight", &R::musicalInsight, defaulted));
}

}  // namespace sonvira::codec
