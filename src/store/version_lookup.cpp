#include "store/version_lookup.h"

#include <algorithm>

namespace sonvira::store {

const codec::TrackProjectVersion* find_version_by_history_entry_id(
    std::span<const codec::TrackProjectVersion> versions, std::string_view id) {
  const auto found = std::find_if(versions.begin(), versions.end(), [&](const codec::TrackProjectVersion& v) {
    return v.historyEntry.id == id;
  });
  return found == versions.end() ? nullptr : &*found;
}

bool has_measured_profile(const codec::AnalysisHistoryEntry& entry) {
  const auto& musical = entry.analysis.musicalAnalysis;
  return musical && (musical->energyProfile || musical->transientProfile);
}

}  // namespace sonvira::store
