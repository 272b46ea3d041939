#pragma once

// JSON has no infinities or NaN: the writers put null in their place, which reads back as "no value" in an
// optional key but is refused in a required one. The store file must never hold such a record, so before it
// is written the store asks for the first required number that is not finite.

#include <optional>
#include <string>

#include "codec/records/app_storage_data.h"

namespace sonvira::codec {

// The dotted key path of the first required number that is not finite ("analysisHistory[0].score"), or none.
std::optional<std::string> find_non_finite_required_number(const AudioAnalysisResult& result);
std::optional<std::string> find_non_finite_required_number(const AnalysisHistoryEntry& entry);
std::optional<std::string> find_non_finite_required_number(const AppStorageData& store);

}  // namespace sonvira::codec
