#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "codec/catalog_file.h"
#include "codec/enum_codec.h"
#include "codec/enums.h"
#include "codec/records/production.h"

namespace sonvira::codec {
namespace {

// The interface keeps the knowledge catalog with its texts; both sides read the ids, areas and intents of
// its rows from this one file, so a row changed on either side fails one of the two test suites.
JsonValue shared_rows() {
  return testing::read_catalog_json("production_knowledge_rows.json");
}

struct SharedRow {
  std::string id;
  std::string area;
};

std::vector<SharedRow> shared_rows_of(const JsonValue& catalog, std::string_view intent) {
  std::vector<SharedRow> rows;
  const JsonValue* list = catalog.find("rows");
  if (list == nullptr || !list->is_list()) {
    ADD_FAILURE() << "the shared file has no list of rows";
    return rows;
  }
  for (const JsonValue& row : list->as_list()) {
    const JsonValue* intents = row.find("intents");
    if (intents == nullptr || !intents->is_list()) {
      ADD_FAILURE() << "a shared row has no intents";
      continue;
    }
    for (const JsonValue& candidate : intents->as_list()) {
      if (candidate.is_text() && candidate.as_text() == intent) {
        rows.push_back({row.find("id")->as_text(), row.find("area")->as_text()});
        break;
      }
    }
  }
  return rows;
}

TEST(KnowledgeCatalogRows, EveryIntentMatchesTheSharedRows) {
  const JsonValue catalog = shared_rows();
  ASSERT_TRUE(catalog.is_object());
  ASSERT_NE(catalog.find("catalogVersion"), nullptr);
  EXPECT_EQ(catalog.find("catalogVersion")->as_unsigned(), 1u);
  for (std::size_t i = 0; i < variant_count<ProductionProjectIntent>(); ++i) {
    const auto intent = static_cast<ProductionProjectIntent>(i);
    const auto expected = shared_rows_of(catalog, wire_string(intent));
    const auto rows = knowledge_catalog_rows(intent);
    ASSERT_EQ(rows.size(), expected.size()) << wire_string(intent);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      EXPECT_EQ(rows[k].knowledgeId, expected[k].id) << wire_string(intent) << " row " << k;
      EXPECT_EQ(wire_string(rows[k].workflowArea), expected[k].area) << wire_string(intent) << " row " << k;
    }
  }
}

}  // namespace
}  // namespace sonvira::codec
