#pragma once

#include <span>
#include <string_view>

#include "codec/records/track_project.h"

namespace sonvira::store {

// The first version, in list order, whose history entry has exactly this id; none when there is none.
const codec::TrackProjectVersion* find_version_by_history_entry_id(
    std::span<const codec::TrackProjectVersion> versions, std::string_view id);

// Whether the entry's analysis has a musical analysis with an energy or a transient profile: what a
// musical insight needs of its source.
bool has_measured_profile(const codec::AnalysisHistoryEntry& entry);

}  // namespace sonvira::store
