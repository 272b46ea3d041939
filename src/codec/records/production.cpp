#include "codec/records/production.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace sonvira::codec {

namespace {

using Area = ProductionWorkflowArea;

// Every intent's list is this full list with some rows left out, the rest in the same order.
constexpr std::array<KnowledgeCatalogRow, 27> kVocalTrackRows{{
    {"prepare-creation-session", Area::BeatProduction},
    {"build-core-groove", Area::BeatProduction},
    {"shape-musical-foundation", Area::BeatProduction},
    {"define-section-map", Area::Arrangement},
    {"create-energy-contrast", Area::Arrangement},
    {"commit-arrangement", Area::Arrangement},
    {"prepare-recording-session", Area::VocalRecording},
    {"capture-lead-performance", Area::VocalRecording},
    {"capture-supporting-takes", Area::VocalRecording},
    {"select-and-clean-takes", Area::VocalEditing},
    {"align-vocal-timing", Area::VocalEditing},
    {"correct-vocal-pitch", Area::VocalEditing},
    {"establish-static-balance", Area::Mixing},
    {"control-low-end-and-space", Area::Mixing},
    {"build-mix-buses", Area::Mixing},
    {"shape-vocal-eq", Area::Mixing},
    {"control-vocal-dynamics", Area::Mixing},
    {"manage-vocal-sibilance", Area::Mixing},
    {"add-vocal-saturation", Area::Mixing},
    {"place-vocal-in-space", Area::Mixing},
    {"automate-vocal-focus", Area::Mixing},
    {"prepare-premaster", Area::Mastering},
    {"control-final-dynamics", Area::Mastering},
    {"verify-translation", Area::Mastering},
    {"set-export-format", Area::Export},
    {"render-deliverables", Area::Export},
    {"verify-exported-files", Area::Export},
}};

constexpr std::array<KnowledgeCatalogRow, 15> kBeatRows{{
    {"prepare-creation-session", Area::BeatProduction},
    {"build-core-groove", Area::BeatProduction},
    {"shape-musical-foundation", Area::BeatProduction},
    {"define-section-map", Area::Arrangement},
    {"create-energy-contrast", Area::Arrangement},
    {"commit-arrangement", Area::Arrangement},
    {"establish-static-balance", Area::Mixing},
    {"control-low-end-and-space", Area::Mixing},
    {"build-mix-buses", Area::Mixing},
    {"prepare-premaster", Area::Mastering},
    {"control-final-dynamics", Area::Mastering},
    {"verify-translation", Area::Mastering},
    {"set-export-format", Area::Export},
    {"render-deliverables", Area::Export},
    {"verify-exported-files", Area::Export},
}};

constexpr std::array<KnowledgeCatalogRow, 21> kRecordingMixRows{{
    {"prepare-recording-session", Area::VocalRecording},
    {"capture-lead-performance", Area::VocalRecording},
    {"capture-supporting-takes", Area::VocalRecording},
    {"select-and-clean-takes", Area::VocalEditing},
    {"align-vocal-timing", Area::VocalEditing},
    {"correct-vocal-pitch", Area::VocalEditing},
    {"establish-static-balance", Area::Mixing},
    {"control-low-end-and-space", Area::Mixing},
    {"build-mix-buses", Area::Mixing},
    {"shape-vocal-eq", Area::Mixing},
    {"control-vocal-dynamics", Area::Mixing},
    {"manage-vocal-sibilance", Area::Mixing},
    {"add-vocal-saturation", Area::Mixing},
    {"place-vocal-in-space", Area::Mixing},
    {"automate-vocal-focus", Area::Mixing},
    {"prepare-premaster", Area::Mastering},
    {"control-final-dynamics", Area::Mastering},
    {"verify-translation", Area::Mastering},
    {"set-export-format", Area::Export},
    {"render-deliverables", Area::Export},
    {"verify-exported-files", Area::Export},
}};

}  // namespace

std::span<const KnowledgeCatalogRow> knowledge_catalog_rows(ProductionProjectIntent intent) {
  switch (intent) {
    case ProductionProjectIntent::Beat:
    case ProductionProjectIntent::Instrumental:
      return kBeatRows;
    case ProductionProjectIntent::FullVocalTrack:
    case ProductionProjectIntent::RapTrack:
      return kVocalTrackRows;
    case ProductionProjectIntent::RecordingMix:
      return kRecordingMixRows;
  }
  return {};
}

std::string_view format_production_workflow_area_name(ProductionWorkflowArea area) {
  return display_name(area);
}

std::expected<ProductionPlanStepSnapshot, std::string> plan_step_for_catalog_entry(
    const KnowledgeCatalogRow& row, const ProductionWorkflowSplit& split) {
  for (const auto& assignment : split.assignments) {
    if (std::ranges::find(assignment.areas, row.workflowArea) != assignment.areas.end()) {
      return ProductionPlanStepSnapshot{std::string(row.knowledgeId), row.workflowArea, assignment.dawId};
    }
  }
  return std::unexpected(fmt::format("workflow area {} has no DAW assignment",
                                     format_production_workflow_area_name(row.workflowArea)));
}

}  // namespace sonvira::codec
