#pragma once

#include <vector>

#include "codec/records/app_storage_data.h"

namespace sonvira::store {

// The repairs that bring a store of an older schema up to the current layout, in place. The same repairs
// apply to every older version, and a store already in order is left as it is. Never fails: what cannot
// be repaired is left for the validation to report.
void upgrade_store(codec::AppStorageData& store);

// Fills what an older history entry lacks: its file facts (from its path, name, format and analysis), and
// its program and scoring versions when blank.
void normalize_stored_history_entry(codec::AnalysisHistoryEntry& entry);

// Removes the custom checklist items whose label is blank, keeping the others in their order.
void drop_blank_custom_items(std::vector<codec::ReleaseCustomItem>& items);

}  // namespace sonvira::store
