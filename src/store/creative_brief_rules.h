#pragma once

#include <array>
#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/records/creative_brief.h"
#include "store/storage_error.h"

namespace sonvira::store {

// The twelve direction ids of the direction catalog, version 1.
inline constexpr std::array<std::string_view, 12> kCreativeDirectionIds{
    "hip-hop",    "trap-drill",       "pop",         "rnb-soul",         "house",
    "techno",     "drum-bass",        "garage-bass", "rock-alternative", "indie-bedroom",
    "lofi-chill", "ambient-cinematic"};

// Whether a catalog id (a subgenre id) is malformed: empty, longer than 80 characters, or holding anything
// but a to z, 0 to 9 and "-".
bool is_invalid_catalog_id(std::string_view id);

// The list answer `field` holds 1 to `max_count` values, each in `allowed` (byte for byte) and none twice.
// Gives the reason of the first failure.
std::expected<void, std::string> check_allowed_values(std::string_view field,
                                                      std::span<const std::string> values,
                                                      std::size_t max_count,
                                                      std::span<const std::string_view> allowed);

// The one value of `field` is in `allowed`.
std::expected<void, std::string> check_allowed_value(std::string_view field, std::string_view value,
                                                     std::span<const std::string_view> allowed);

// The brief's versions, answers and three direction choices, checked in a fixed order; the first failure
// is an `InvalidCreativeBrief` error.
std::expected<void, StorageError> validate_creative_brief(const codec::CreativeBriefDraft& brief);

}  // namespace sonvira::store
