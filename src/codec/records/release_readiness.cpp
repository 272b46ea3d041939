#include "codec/records/release_readiness.h"

namespace sonvira::codec {

void fill_default_release_manual_items(std::vector<ReleaseManualItem>& items) {
  items.reserve(items.size() + kDefaultReleaseManualItems.size());
  for (const auto& row : kDefaultReleaseManualItems) {
    items.push_back(ReleaseManualItem{std::string(row.id), row.enabled, false});
  }
}

std::vector<ReleaseManualItem> default_release_manual_items() {
  std::vector<ReleaseManualItem> items;
  fill_default_release_manual_items(items);
  return items;
}

ReleaseReadiness default_release_readiness() {
  return ReleaseReadiness{};
}

}  // namespace sonvira::codec
