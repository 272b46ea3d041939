#pragma once

// The shared store-text readers of lists, optional records and enumerations. Each takes the reader at its
// position, consumes exactly the value (leaving the white space after it) and gives the value or one error
// text with its position suffix. The record readers of codec/record.h use the same rules for their list,
// optional and enumeration fields, so a record's own store-text reader is read_stored<R>(reader).
//
// A list: "[" (the end of the text: "EOF while parsing a value"; anything else, null included:
// "invalid type: {unexpected}, expected a sequence"), then the elements separated by "," ("expected `,` or
// `]`", "trailing comma", "EOF while parsing a list"), each read by its element's reader; the first failing
// element ends the list.
//
// An optional record: "n" must begin "null" ("expected ident", "EOF while parsing a value") and gives no
// value; anything else is the record's (which names what it found: "expected struct {Name}").
//
// An enumeration: a JSON text matched exactly after its escapes are decoded, or the one-key object
// {"name": null}; every other form fails with "expected value" (see codec/enum_codec.h).

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "codec/enum_codec.h"
#include "codec/json_reader.h"
#include "codec/record.h"

namespace sonvira::codec {

template <HasForm T>
std::expected<std::vector<T>, std::string> read_stored_list(JsonReader& reader) {
  std::vector<T> out;
  if (!ListForm<FormOf<T>>::read(reader, out)) return std::unexpected(reader.error_text());
  return out;
}

// The elements of a list whose "[" the caller has consumed with reader.begin_array().
template <HasForm T>
std::expected<std::vector<T>, std::string> read_stored_list_elements(JsonReader& reader) {
  std::vector<T> out;
  if (!ListForm<FormOf<T>>::read_elements(reader, out)) return std::unexpected(reader.error_text());
  return out;
}

template <HasForm T>
std::expected<std::optional<T>, std::string> read_stored_optional(JsonReader& reader) {
  std::optional<T> out;
  if (!OptionalForm<FormOf<T>>::read(reader, out)) return std::unexpected(reader.error_text());
  return out;
}

template <Enumeration E>
std::expected<E, std::string> read_stored_enum(JsonReader& reader) {
  std::size_t index = 0;
  if (!read_variant(reader, wire_strings<E>(), index)) return std::unexpected(reader.error_text());
  return static_cast<E>(index);
}

template <Enumeration E>
std::expected<E, std::string> read_stored_enum_string(JsonReader& reader) {
  std::size_t index = 0;
  if (!read_variant_string(reader, wire_strings<E>(), index)) return std::unexpected(reader.error_text());
  return static_cast<E>(index);
}

template <Enumeration E>
std::expected<E, std::string> read_stored_enum_object_key(JsonReader& reader) {
  std::size_t index = 0;
  if (!read_variant_object_key(reader, wire_strings<E>(), index)) {
    return std::unexpected(reader.error_text());
  }
  return static_cast<E>(index);
}

}  // namespace sonvira::codec
