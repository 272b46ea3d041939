#pragma once

// A project's release checklist: the final checked version, the fixed release tasks with the project's own
// switches, and the tasks the user added.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sonvira::codec {

struct ReleaseManualItem {
  std::string id;
  bool enabled = false;
  bool completed = false;

  bool operator==(const ReleaseManualItem&) const = default;
};

struct ReleaseCustomItem {
  std::string id;
  std::string label;
  bool enabled = false;
  bool completed = false;
  std::uint64_t createdAtMs = 0;

  bool operator==(const ReleaseCustomItem&) const = default;
};

// One row of the fixed checklist from which every project's manual items are made.
struct DefaultReleaseManualItem {
  std::string_view id;
  bool enabled;
};

// Twelve tasks apply to every release; the four that only some releases need start switched off.
inline constexpr std::array<DefaultReleaseManualItem, 16> kDefaultReleaseManualItems{{
    {"cover-ready", true},
    {"track-title-checked", true},
    {"artist-name-checked", true},
    {"credits-recorded", true},
    {"lyrics-prepared", true},
    {"instrumental-prepared", false},
    {"clean-version-prepared", false},
    {"isrc-received", false},
    {"upc-received", false},
    {"headphones-checked", true},
    {"phone-checked", true},
    {"car-checked", true},
    {"mono-checked", true},
    {"start-end-checked", true},
    {"release-date-chosen", true},
    {"delivered-to-distributor", true},
}};

// Appends one item per row of the fixed checklist, in its order, none completed.
void fill_default_release_manual_items(std::vector<ReleaseManualItem>& items);

// The sixteen fixed tasks as a fresh project holds them.
std::vector<ReleaseManualItem> default_release_manual_items();

struct ReleaseReadiness {
  std::optional<std::string> finalAnalysisId;
  std::vector<ReleaseManualItem> manualItems = default_release_manual_items();
  std::vector<ReleaseCustomItem> customItems;

  bool operator==(const ReleaseReadiness&) const = default;
};

// No final version, the sixteen fixed tasks and no custom tasks.
ReleaseReadiness default_release_readiness();

}  // namespace sonvira::codec
