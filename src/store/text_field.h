#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "store/storage_error.h"

namespace sonvira::store {

// Trims `text` of Unicode White_Space and checks it: empty where `empty_allowed` is false gives
// "{label} is empty."; more than `max_characters` characters gives "{label} is longer than {max}
// characters.". Otherwise answers the trimmed text.
std::expected<std::string, StorageError> check_text_field(std::string_view text, std::string_view label,
                                                          std::size_t max_characters, bool empty_allowed);

}  // namespace sonvira::store
