#pragma once

// Enumerations on the wire: every variant has one wire string, and the variants are numbered from 0 in
// declaration order (the order of the wire strings).
//
// An enumeration E takes part by specialising EnumTraits (all of the system's enumerations do so in
// codec/enums.h):
//
//   template <> struct EnumTraits<AppLanguage> {
//     static constexpr std::string_view name = "AppLanguage";
//     static constexpr auto wire = std::to_array<std::string_view>({"en", "ru"});
//   };
//
// The table holds as many wire strings as it is given, and every road reaches it through wire_strings<E>(),
// which refuses to compile a table that does not hold one wire string per enumerator (counted by the
// compiler), so a variant added without its wire string fails the build instead of reading past the table.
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

namespace detail {

// Whether the constant `V` is a named enumerator of its enumeration. In the name of a function made for a
// constant, both compilers spell a named value by its name ("...::AppLanguage::Ru") and any other value as
// a cast of its number ("(...::AppLanguage)2").
template <auto V>
constexpr bool is_named_enumerator() {
  constexpr std::string_view function = __PRETTY_FUNCTION__;
  constexpr std::size_t at = function.rfind("V = ");
  return at != std::string_view::npos && at + 4 < function.size() && function[at + 4] != '(';
}

// Whether every wire string is a non-empty run of letters, digits and "-", and no two are alike.
constexpr bool wire_strings_well_formed(std::span<const std::string_view> wire) {
  for (std::size_t i = 0; i < wire.size(); ++i) {
    if (wire[i].empty()) return false;
    for (const char c : wire[i]) {
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      if (!letter && !(c >= '0' && c <= '9') && c != '-') return false;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (wire[j] == wire[i]) return false;
    }
  }
  return true;
}

}  // namespace detail

// The number of enumerators of E, as the compiler knows them: the values 0, 1, 2, ... up to the first that
// no enumerator names (the enumerations here number their variants from 0, in declaration order).
template <class E, std::size_t I = 0>
requires std::is_enum_v<E>
constexpr std::size_t enumerator_count() {
  if constexpr (I < 256 && detail::is_named_enumerator<static_cast<E>(I)>()) {
    return enumerator_count<E, I + 1>();
  } else {
    return I;
  }
}

// The wire strings of E in declaration order; the one way to its table.
template <Enumeration E>
constexpr std::span<const std::string_view> wire_strings() {
  static_assert(EnumTraits<E>::wire.size() == enumerator_count<E>(),
                "the wire table must hold exactly one wire string per enumerator");
  static_assert(detail::wire_strings_well_formed(EnumTraits<E>::wire),
                "wire strings are distinct, non-empty runs of letters, digits and '-'");
  return EnumTraits<E>::wire;
}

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
  return wire_strings<E>().size();
}

template <Enumeration E>
constexpr std::string_view wire_string(E value) {
  return wire_strings<E>()[static_cast<std::size_t>(value)];
}

// The variant whose wire string equals name exactly, or the unknown-variant text.
template <Enumeration E>
std::expected<E, std::string> match_enum(std::string_view name) {
  std::size_t index = 0;
  std::string error;
  if (!match_variant(name, wire_strings<E>(), index, error)) return std::unexpected(std::move(error));
  return static_cast<E>(index);
}

template <Enumeration E>
std::expected<E, std::string> decode_enum(const JsonValue& value) {
  std::size_t index = 0;
  std::string error;
  if (!decode_variant(value, wire_strings<E>(), index, error)) return std::unexpected(std::move(error));
  return static_cast<E>(index);
}

// The field form of an enumeration, used by the record machinery (codec/record.h).
template <Enumeration E>
struct EnumForm {
  using Value = E;
  static bool decode(const JsonValue& value, E& out, std::string& error) {
    std::size_t index = 0;
    if (!decode_variant(value, wire_strings<E>(), index, error)) return false;
    out = static_cast<E>(index);
    return true;
  }
  static bool read(JsonReader& reader, E& out) {
    std::size_t index = 0;
    if (!read_variant(reader, wire_strings<E>(), index)) return false;
    out = static_cast<E>(index);
    return true;
  }
  static void write(JsonWriter& writer, E value) { writer.text(wire_string(value)); }
};

}  // namespace sonvira::codec
