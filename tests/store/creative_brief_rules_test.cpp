#include "store/creative_brief_rules.h"

#include <gtest/gtest.h>

#include <functional>

namespace sonvira::store {
namespace {

using codec::CreativeBriefDraft;
using codec::CreativeDirectionChoice;
using Role = codec::CreativeDirectionRole;

CreativeBriefDraft valid_brief() {
  CreativeBriefDraft brief;
  brief.answers.moods = {"dark", "warm"};
  brief.answers.energy = "medium";
  brief.answers.grooves = {"half-time"};
  brief.answers.density = "sparse";
  brief.answers.vocals = {"rap"};
  brief.answers.instruments = {"808", "synths", "pads", "samples"};
  brief.answers.contexts = {"headphones", "club"};
  brief.choices = {{Role::Foundation, "trap-drill", "uk-drill"},
                   {Role::Influence, "ambient-cinematic", std::nullopt},
                   {Role::Experiment, "garage-bass", std::string(80, 'a')}};
  return brief;
}

std::string message(const CreativeBriefDraft& brief) {
  const auto result = validate_creative_brief(brief);
  return result ? "ok" : storage_error_message(result.error());
}

TEST(CreativeBriefRules, ValidBriefPasses) {
  EXPECT_EQ(message(valid_brief()), "ok");
}

TEST(CreativeBriefRules, ReasonsInCheckOrder) {
  struct Case {
    const char* what;
    std::function<void(CreativeBriefDraft&)> change;
    const char* reason;
  };
  const Case cases[] = {
      {"brief version before everything",
       [](auto& b) {
         b.briefVersion = 2;
         b.catalogVersion = 3;
         b.answers = {};
       },
       "unsupported brief version 2"},
      {"catalog version", [](auto& b) { b.catalogVersion = 0; }, "unsupported catalog version 0"},
      {"four moods",
       [](auto& b) {
         b.answers.moods = {"dark", "warm", "calm", "tense"};
       },
       "moods must contain 1-3 values"},
      {"no moods", [](auto& b) { b.answers.moods.clear(); }, "moods must contain 1-3 values"},
      {"mood in another case",
       [](auto& b) {
         b.answers.moods = {"dark", "Dark"};
       },
       "moods contains an unknown value: Dark"},
      {"repeated mood",
       [](auto& b) {
         b.answers.moods = {"dark", "dark"};
       },
       "moods contains duplicate values"},
      {"unknown before repeat",
       [](auto& b) {
         b.answers.moods = {"dark", "grim", "dark"};
       },
       "moods contains an unknown value: grim"},
      {"energy in another case", [](auto& b) { b.answers.energy = "Low"; },
       "energy contains an unknown value: Low"},
      {"energy with a blank", [](auto& b) { b.answers.energy = " low"; },
       "energy contains an unknown value:  low"},
      {"no grooves", [](auto& b) { b.answers.grooves.clear(); }, "grooves must contain 1-2 values"},
      {"empty density", [](auto& b) { b.answers.density = ""; }, "density contains an unknown value: "},
      {"three vocals",
       [](auto& b) {
         b.answers.vocals = {"rap", "choir", "spoken"};
       },
       "vocals must contain 1-2 values"},
      {"five instruments", [](auto& b) { b.answers.instruments.push_back("guitars"); },
       "instruments must contain 1-4 values"},
      {"repeated instrument",
       [](auto& b) {
         b.answers.instruments = {"808", "808"};
       },
       "instruments contains duplicate values"},
      {"unknown context", [](auto& b) { b.answers.contexts = {"car"}; },
       "contexts contains an unknown value: car"},
      {"two choices", [](auto& b) { b.choices.pop_back(); }, "choices must contain exactly three roles"},
      {"four choices", [](auto& b) { b.choices.push_back(b.choices[0]); },
       "choices must contain exactly three roles"},
      {"roles swapped", [](auto& b) { std::swap(b.choices[0].role, b.choices[1].role); },
       "choices must use foundation, influence and experiment order"},
      {"unknown direction", [](auto& b) { b.choices[1].directionId = "Pop"; },
       "choice direction contains an unknown value: Pop"},
      {"repeated direction", [](auto& b) { b.choices[1].directionId = "trap-drill"; },
       "choice directions must be unique"},
      {"repeated direction with the wrong role",
       [](auto& b) {
         b.choices[1].directionId = "trap-drill";
         b.choices[1].role = Role::Experiment;
       },
       "choices must use foundation, influence and experiment order"},
      {"first choice checked whole before the second",
       [](auto& b) {
         b.choices[0].subgenreId = "Bad";
         b.choices[1].role = Role::Foundation;
       },
       "subgenre ID has an invalid format"},
      {"empty subgenre", [](auto& b) { b.choices[2].subgenreId = ""; }, "subgenre ID has an invalid format"},
      {"upper-case subgenre", [](auto& b) { b.choices[2].subgenreId = "Drill"; },
       "subgenre ID has an invalid format"},
      {"underscore", [](auto& b) { b.choices[2].subgenreId = "uk_drill"; },
       "subgenre ID has an invalid format"},
      {"81 characters", [](auto& b) { b.choices[2].subgenreId = std::string(81, 'a'); },
       "subgenre ID has an invalid format"},
      {"non-ASCII letter", [](auto& b) { b.choices[2].subgenreId = "dri\xC3\xA9"; },
       "subgenre ID has an invalid format"},
  };
  for (const Case& c : cases) {
    CreativeBriefDraft brief = valid_brief();
    c.change(brief);
    EXPECT_EQ(message(brief), std::string("Creative brief is invalid: ") + c.reason) << c.what;
  }
}

TEST(CreativeBriefRules, CatalogIdFormat) {
  EXPECT_FALSE(is_invalid_catalog_id("a-1"));
  EXPECT_FALSE(is_invalid_catalog_id(std::string(80, '-')));
  EXPECT_TRUE(is_invalid_catalog_id(""));
  EXPECT_TRUE(is_invalid_catalog_id("a b"));
  EXPECT_TRUE(is_invalid_catalog_id(std::string(81, 'z')));
}

}  // namespace
}  // namespace sonvira::store
