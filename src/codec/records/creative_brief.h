#pragma once

// A project's creative brief: the questionnaire answers and the directions recommended from them. Texts are
// kept exactly as the interface sent them; the brief rules of the store judge them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codec/records/record_enums.h"

namespace sonvira::codec {

// One answer per questionnaire facet; `energy` and `density` take one option, the others a list.
struct CreativeQuestionnaireAnswers {
  std::vector<std::string> moods;
  std::string energy;
  std::vector<std::string> grooves;
  std::string density;
  std::vector<std::string> vocals;
  std::vector<std::string> instruments;
  std::vector<std::string> contexts;

  bool operator==(const CreativeQuestionnaireAnswers&) const = default;
};

struct CreativeDirectionChoice {
  CreativeDirectionRole role = CreativeDirectionRole::Foundation;
  std::string directionId;
  std::optional<std::string> subgenreId;

  bool operator==(const CreativeDirectionChoice&) const = default;
};

struct CreativeBriefDraft {
  std::uint32_t briefVersion = 1;
  std::uint32_t catalogVersion = 1;
  CreativeQuestionnaireAnswers answers;
  std::vector<CreativeDirectionChoice> choices;

  bool operator==(const CreativeBriefDraft&) const = default;
};

}  // namespace sonvira::codec
