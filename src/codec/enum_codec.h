#pragma once

// Enumerations on the wire: every variant has one wire string, and the variants are numbered from 0 in
// declaration order (the order of the wire strings).
//
// An enumeration E takes part by specialising EnumTraits (all of the system's enumerations do so in
// codec/enums.h):
//
//   template <> struct EnumTraits<AppLanguage> {
//     static constexpr std::string_view name = "AppLanguage";
//     static constexpr std::array<std::string_view, 2> wire = {"en", "ru"};
//   };
//
// Roads:
//   - a JSON value (command arguments): a text equal to a wire string; or an object with exactly one key,
//     a wire string, whose value is null ({"draft": null}); anything else fails with "invalid type:
//     {unexpected}, expected string or map", an object without exactly one key with "invalid value: map,
//     expected map with a single key", a value other than null with "invalid type: {unexpected}, expected
//     unit";
//   - the store text: the same two forms, where anything that is neither a text nor an object, and an
//     object without exactly one key, fail with "expected value" (and the position);
//   - both writers: the wire string as a JSON text.
// An unknown name fails with "unknown variant `{name}`, expected {list}" (see unknown_variant).

#include <array>
#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "codec/json_reader.h"
#include "codec/json_value.h"
#include "codec/json_writer.h"

namespace sonvira::codec {

template <class E>
struct EnumTraits;

template <class E>
concept Enumeration = std::is_enum_v<E> && requires {
  EnumTraits<E>::name;
  EnumTraits<E>::wire;
};

// The untyped core: wire strings in declaration order, the variant as its index.
bool match_variant(std::string_view name, std::span<const std::string_view> wire, std::size_t& index,
                   std::string& error);
bool decode_variant(const JsonValue& value, std::span<const std::string_view> wire, std::size_t& index,
                    std::string& error);
// Store text: a text or a one-key object.
bool read_variant(JsonReader& reader, std::span<const std::string_view> wire, std::size_t& index);
// Store text: only the JSON text form, or only the one-key object form.
bool read_variant_string(JsonReader& reader, std::span<const std::string_view> wire, std::size_t& index);
bool read_variant_object_key(JsonReader& reader, std::span<const std::string_view> wire, std::size_t& index);

template <Enumeration E>
constexpr std::size_t variant_count() {
  return EnumTraits<E>::wire.size();
}

template <Enumeration E>
constexpr std::string_view wire_string(E value) {
  return EnumTraits<E>::wire[static_cast<std::size_t>(value)];
}

// The variant whose wire string equals name exactly, or the unknown-variant text.
template <Enumeration E>
std::expected<E, std::string> match_enum(std::string_view name) {
  std::size_t index = 0;
  std::string error;
  if (!match_variant(name, EnumTraits<E>::wire, index, error)) return std::unexpected(std::move(error));
  return static_cast<E>(index);
}

template <Enumeration E>
std::expected<E, std::string> decode_enum(const JsonValue& value) {
  std::size_t index = 0;
  std::string error;
  if (!decode_variant(value, EnumTraits<E>::wire, index, error)) return std::unexpected(std::move(error));
  return static_cast<E>(index);
}

// The field form of an enumeration, used by the record machinery (codec/record.h).
template <Enumeration E>
struct EnumForm {
  using Value = E;
  static bool decode(const JsonValue& value, E& out, std::string& error) {
    std::size_t index = 0;
    if (!decode_variant(value, EnumTraits<E>::wire, index, error)) return false;
    out = static_cast<E>(index);
    return true;
  }
  static bool read(JsonReader& reader, E& out) {
    std::size_t index = 0;
    if (!read_variant(reader, EnumTraits<E>::wire, index)) return false;
    out = static_cast<E>(index);
    return true;
  }
  static void write(JsonWriter& writer, E value) { writer.text(wire_string(value)); }
};

}  // namespace sonvira::codec
