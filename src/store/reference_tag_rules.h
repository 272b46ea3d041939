#pragma once

#include <expected>
#include <string>
#include <vector>

#include "store/storage_error.h"

namespace sonvira::store {

inline constexpr std::size_t kMaxReferenceTagCharacters = 40;

// The tags of a reference as they are stored: at most 20 given (blank ones count), each trimmed of
// Unicode White_Space and at most 40 characters long, blank ones dropped, and of the tags that are equal
// under full Unicode lower-casing only the first kept, in its own spelling and in first-seen order.
std::expected<std::vector<std::string>, StorageError> normalize_reference_tags(
    const std::vector<std::string>& tags);

}  // namespace sonvira::store
