#include "codec/records/production.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "codec/enums.h"
#include "codec/json_reader.h"
#include "codec/json_value.h"

namespace sonvira::codec {

namespace {

// The shared catalog file as the build embedded it: the interface keeps the rows' texts beside the same
// ids, areas and intents.
constexpr std::string_view kKnowledgeRowsJson =
#include "production_knowledge_rows_json.inc"
    ;

constexpr std::size_t kIntentCount = variant_count<ProductionProjectIntent>();

// The rows of every intent, read once from the embedded file. Intents with the same rows share one list.
struct KnowledgeCatalog {
  std::vector<std::string> ids;  // every row's id, in file order; the rows' views point into it
  std::array<std::vector<KnowledgeCatalogRow>, kIntentCount> rows;
  std::array<std::size_t, kIntentCount> list_of{};  // the intent whose list each intent reads
};

const JsonValue* field(const JsonValue& object, std::string_view key) {
  return object.is_object() ? object.find(key) : nullptr;
}

bool same_rows(std::span<const KnowledgeCatalogRow> a, std::span<const KnowledgeCatalogRow> b) {
  return std::ranges::equal(a, b, [](const KnowledgeCatalogRow& x, const KnowledgeCatalogRow& y) {
    return x.knowledgeId == y.knowledgeId && x.workflowArea == y.workflowArea;
  });
}

KnowledgeCatalog read_knowledge_catalog(std::string_view text) {
  KnowledgeCatalog catalog;
  const JsonParseResult parsed = parse_json(text);
  const JsonValue* rows = parsed.ok ? field(parsed.value, "rows") : nullptr;
  if (rows == nullptr || !rows->is_list()) return catalog;
  catalog.ids.reserve(rows->as_list().size());
  for (const JsonValue& row : rows->as_list()) {
    const JsonValue* id = field(row, "id");
    const JsonValue* area = field(row, "area");
    const JsonValue* intents = field(row, "intents");
    if (id == nullptr || !id->is_text() || area == nullptr || intents == nullptr || !intents->is_list())
      continue;
    const auto workflow_area = decode_enum<ProductionWorkflowArea>(*area);
    if (!workflow_area) continue;
    const std::string& kept = catalog.ids.emplace_back(id->as_text());
    for (const JsonValue& intent : intents->as_list()) {
      if (const auto which = decode_enum<ProductionProjectIntent>(intent)) {
        catalog.rows[static_cast<std::size_t>(*which)].push_back({kept, *workflow_area});
      }
    }
  }
  for (std::size_t i = 0; i < kIntentCount; ++i) {
    catalog.list_of[i] = i;
    for (std::size_t j = 0; j < i; ++j) {
      if (catalog.list_of[j] == j && same_rows(catalog.rows[j], catalog.rows[i])) {
        catalog.list_of[i] = j;
        catalog.rows[i].clear();
        break;
      }
    }
  }
  return catalog;
}

}  // namespace

std::span<const KnowledgeCatalogRow> knowledge_catalog_rows(ProductionProjectIntent intent) {
  static const KnowledgeCatalog catalog = read_knowledge_catalog(kKnowledgeRowsJson);
  const auto index = static_cast<std::size_t>(intent);
  if (index >= kIntentCount) return {};
  return catalog.rows[catalog.list_of[index]];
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
