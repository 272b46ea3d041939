#include "store/creative_brief_rules.h"

#include <algorithm>

#include <fmt/format.h>

namespace sonvira::store {
namespace {

using Words = std::span<const std::string_view>;

constexpr std::string_view kMoods[] = {"uplifting",  "melancholic", "dark",    "warm",  "dreamy",
                                       "aggressive", "intimate",    "playful", "tense", "calm"};
constexpr std::string_view kEnergies[] = {"low", "medium", "high"};
constexpr std::string_view kGrooves[] = {"straight",  "swung",  "syncopated", "four-on-floor",
                                         "half-time", "broken", "free"};
constexpr std::string_view kDensities[] = {"sparse", "balanced", "dense"};
constexpr std::string_view kVocals[] = {"instrumental", "melodic", "rap", "spoken", "chopped", "choir"};
constexpr std::string_view kInstruments[] = {
    "808",    "synth-bass", "live-bass", "electronic-drums", "acoustic-drums", "samples",
    "synths", "piano-keys", "guitars",   "strings",          "pads",           "found-sound"};
constexpr std::string_view kContexts[] = {"headphones", "club",       "short-video",
                                          "live",       "background", "focused-listening"};

constexpr codec::CreativeDirectionRole kRoleOrder[] = {codec::CreativeDirectionRole::Foundation,
                                                       codec::CreativeDirectionRole::Influence,
                                                       codec::CreativeDirectionRole::Experiment};

constexpr std::size_t kMaxCatalogIdCharacters = 80;

bool contains(Words allowed, std::string_view value) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

std::string unknown_value(std::string_view field, std::string_view value) {
  return fmt::format("{} contains an unknown value: {}", field, value);
}

}  // namespace

bool is_invalid_catalog_id(std::string_view id) {
  // Only ASCII is allowed, so bytes and characters count alike for a valid id.
  if (id.empty() || id.size() > kMaxCatalogIdCharacters) return true;
  return !std::all_of(id.begin(), id.end(),
                      [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

std::expected<void, std::string> check_allowed_values(std::string_view field,
                                                      std::span<const std::string> values,
                                                      std::size_t max_count, Words allowed) {
  if (values.empty() || values.size() > max_count) {
    return std::unexpected(fmt::format("{} must contain 1-{} values", field, max_count));
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!contains(allowed, values[i])) return std::unexpected(unknown_value(field, values[i]));
    if (std::find(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(i), values[i]) !=
        values.begin() + static_cast<std::ptrdiff_t>(i)) {
      return std::unexpected(fmt::format("{} contains duplicate values", field));
    }
  }
  return {};
}

std::expected<void, std::string> check_allowed_value(std::string_view field, std::string_view value,
                                                     Words allowed) {
  if (!contains(allowed, value)) return std::unexpected(unknown_value(field, value));
  return {};
}

std::expected<void, StorageError> validate_creative_brief(const codec::CreativeBriefDraft& brief) {
  const auto reason = [&]() -> std::expected<void, std::string> {
    if (brief.briefVersion != 1)
      return std::unexpected(fmt::format("unsupported brief version {}", brief.briefVersion));
    if (brief.catalogVersion != 1) {
      return std::unexpected(fmt::format("unsupported catalog version {}", brief.catalogVersion));
    }
    const codec::CreativeQuestionnaireAnswers& a = brief.answers;
    if (auto ok = check_allowed_values("moods", a.moods, 3, kMoods); !ok) return ok;
    if (auto ok = check_allowed_value("energy", a.energy, kEnergies); !ok) return ok;
    if (auto ok = check_allowed_values("grooves", a.grooves, 2, kGrooves); !ok) return ok;
    if (auto ok = check_allowed_value("density", a.density, kDensities); !ok) return ok;
    if (auto ok = check_allowed_values("vocals", a.vocals, 2, kVocals); !ok) return ok;
    if (auto ok = check_allowed_values("instruments", a.instruments, 4, kInstruments); !ok) return ok;
    if (auto ok = check_allowed_values("contexts", a.contexts, 2, kContexts); !ok) return ok;
    if (brief.choices.size() != 3)
      return std::unexpected(std::string("choices must contain exactly three roles"));
    for (std::size_t i = 0; i < brief.choices.size(); ++i) {
      const codec::CreativeDirectionChoice& choice = brief.choices[i];
      if (choice.role != kRoleOrder[i]) {
        return std::unexpected(std::string("choices must use foundation, influence and experiment order"));
      }
      if (auto ok = check_allowed_value("choice direction", choice.directionId, kCreativeDirectionIds); !ok)
        return ok;
      for (std::size_t j = 0; j < i; ++j) {
        if (brief.choices[j].directionId == choice.directionId) {
          return std::unexpected(std::string("choice directions must be unique"));
        }
      }
      if (choice.subgenreId && is_invalid_catalog_id(*choice.subgenreId)) {
        return std::unexpected(std::string("subgenre ID has an invalid format"));
      }
    }
    return {};
  }();
  if (!reason) return std::unexpected(StorageError::invalid_creative_brief(reason.error()));
  return {};
}

}  // namespace sonvira::store
