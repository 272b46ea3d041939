// The interface's direction catalog and questionnaire keep their ids in one file beside the interface's
// catalogs; the backend's brief rules must accept exactly those directions and every one of those options.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "codec/catalog_file.h"
#include "store/creative_brief_rules.h"

namespace sonvira::store {
namespace {

using codec::CreativeBriefDraft;
using Role = codec::CreativeDirectionRole;

codec::JsonValue shared_ids() {
  return codec::testing::read_catalog_json("creative_direction_ids.json");
}

std::vector<std::string> texts(const codec::JsonValue* list) {
  std::vector<std::string> out;
  if (list == nullptr || !list->is_list()) return out;
  for (const codec::JsonValue& item : list->as_list()) out.push_back(item.as_text());
  return out;
}

CreativeBriefDraft brief_with(const std::string& first, const std::string& second, const std::string& third) {
  CreativeBriefDraft brief;
  brief.answers.moods = {"dark"};
  brief.answers.energy = "high";
  brief.answers.grooves = {"half-time"};
  brief.answers.density = "sparse";
  brief.answers.vocals = {"rap"};
  brief.answers.instruments = {"808"};
  brief.answers.contexts = {"headphones"};
  brief.choices = {{Role::Foundation, first, std::nullopt},
                   {Role::Influence, second, std::nullopt},
                   {Role::Experiment, third, std::nullopt}};
  return brief;
}

std::string reason(const CreativeBriefDraft& brief) {
  const auto result = validate_creative_brief(brief);
  return result ? "ok" : storage_error_message(result.error());
}

TEST(CreativeDirectionIds, BackendDirectionsAreTheCatalogs) {
  const codec::JsonValue ids = shared_ids();
  ASSERT_TRUE(ids.is_object());
  const std::vector<std::string> directions = texts(ids.find("directionIds"));
  ASSERT_EQ(directions.size(), kCreativeDirectionIds.size());
  for (std::size_t i = 0; i < directions.size(); ++i) EXPECT_EQ(directions[i], kCreativeDirectionIds[i]);

  // Every direction is accepted in every role.
  for (std::size_t i = 0; i < directions.size(); ++i) {
    const std::string& a = directions[i];
    const std::string& b = directions[(i + 1) % directions.size()];
    const std::string& c = directions[(i + 2) % directions.size()];
    EXPECT_EQ(reason(brief_with(a, b, c)), "ok") << a;
  }
}

TEST(CreativeDirectionIds, BackendAcceptsTheCatalogVersionOnly) {
  const codec::JsonValue ids = shared_ids();
  const codec::JsonValue* version = ids.find("catalogVersion");
  ASSERT_TRUE(version != nullptr && version->is_unsigned());
  CreativeBriefDraft brief = brief_with("hip-hop", "pop", "techno");
  brief.catalogVersion = static_cast<std::uint32_t>(version->as_unsigned());
  EXPECT_EQ(reason(brief), "ok");
  brief.catalogVersion += 1;
  EXPECT_EQ(reason(brief),
            fmt::format("Creative brief is invalid: unsupported catalog version {}", brief.catalogVersion));
}

TEST(CreativeDirectionIds, BackendAcceptsEveryQuestionnaireOption) {
  const codec::JsonValue ids = shared_ids();
  const codec::JsonValue* facets = ids.find("facetOptionIds");
  ASSERT_TRUE(facets != nullptr && facets->is_object());

  using Answers = codec::CreativeQuestionnaireAnswers;
  const std::map<std::string, std::function<void(Answers&, const std::string&)>> set_answer = {
      {"moods", [](Answers& a, const std::string& v) { a.moods = {v}; }},
      {"energies", [](Answers& a, const std::string& v) { a.energy = v; }},
      {"grooves", [](Answers& a, const std::string& v) { a.grooves = {v}; }},
      {"densities", [](Answers& a, const std::string& v) { a.density = v; }},
      {"vocals", [](Answers& a, const std::string& v) { a.vocals = {v}; }},
      {"instruments", [](Answers& a, const std::string& v) { a.instruments = {v}; }},
      {"contexts", [](Answers& a, const std::string& v) { a.contexts = {v}; }},
  };
  for (const auto& [facet, set] : set_answer) {
    const std::vector<std::string> options = texts(facets->find(facet));
    EXPECT_FALSE(options.empty()) << facet;
    for (const std::string& option : options) {
      CreativeBriefDraft brief = brief_with("hip-hop", "pop", "techno");
      set(brief.answers, option);
      EXPECT_EQ(reason(brief), "ok") << facet << " " << option;
      // The same id spelled otherwise is not an option.
      set(brief.answers, option + "-x");
      EXPECT_NE(reason(brief), "ok") << facet << " " << option;
    }
  }
}

}  // namespace
}  // namespace sonvira::store
