#pragma once

// The decoding error texts shared by both roads (value and store text). The text road appends the
// position suffix through the reader; the value road uses the texts as they are.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace sonvira::codec {

inline constexpr std::string_view kFewerElements = "fewer elements in array";

// "invalid type: {unexpected}, expected {expected}"
std::string invalid_type(std::string_view unexpected, std::string_view expected);
// "invalid value: {unexpected}, expected {expected}"
std::string invalid_value(std::string_view unexpected, std::string_view expected);
// "invalid length {length}, expected {expected}"
std::string invalid_length(std::size_t length, std::string_view expected);
// "missing field `{key}`"
std::string missing_field(std::string_view key);
// "duplicate field `{key}`"
std::string duplicate_field(std::string_view key);
// "unknown variant `{name}`, expected {list}": `a` or `b` for two wire strings, one of `a`, `b`, `c` for
// more.
std::string unknown_variant(std::string_view name, std::span<const std::string_view> variants);
// "struct {name}"
std::string struct_text(std::string_view name);
// "struct {name} with {fields} elements" ("1 element" for one field).
std::string struct_count_text(std::string_view name, std::size_t fields);

}  // namespace sonvira::codec
