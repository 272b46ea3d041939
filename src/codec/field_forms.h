#pragma once

// Field forms: how one field value crosses the two decoding roads and the two writers.
//
// A form F holding values of type F::Value has three static functions:
//   bool decode(const JsonValue&, Value& out, std::string& error);  // value road; error without position
//   bool read(JsonReader&, Value& out);                              // store text; errors kept in the reader
//   void write(JsonWriter&, const Value&);                           // compact or indented, as the writer is
// decode and read overwrite out completely. FormOf<M> is the form that a member of type M takes unless a
// field names another:
//
//   std::string                        text        "a string"
//   bool                               flag        "a boolean"
//   double / float                     number      "f64" / "f32"
//   std::uint16_t / uint32_t / uint64_t unsigned   "u16" / "u32" / "u64" (UsizeForm: "usize")
//   std::vector<X>                     list of X   "a sequence"
//   std::map<std::string, std::string> map of text to text  "a map"
//   JsonValue                          any JSON value
//   std::optional<X>                   X, with null as no value (written as null)
//   a record (has a key table)         nested record  "struct {Name}"      (codec/record.h)
//   an enumeration (EnumTraits)        wire string                         (codec/enum_codec.h)
//
// A form of one's own (for a field that none of these fit) only needs the three functions above.

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "codec/enum_codec.h"
#include "codec/json_reader.h"
#include "codec/json_value.h"
#include "codec/json_writer.h"

namespace sonvira::codec {

using TextMap = std::map<std::string, std::string>;

struct TextForm {
  using Value = std::string;
  static bool decode(const JsonValue& value, std::string& out, std::string& error);
  static bool read(JsonReader& reader, std::string& out) { return reader.read_text(out); }
  static void write(JsonWriter& writer, const std::string& value) { writer.text(value); }
};

struct FlagForm {
  using Value = bool;
  static bool decode(const JsonValue& value, bool& out, std::string& error);
  static bool read(JsonReader& reader, bool& out) { return reader.read_flag(out); }
  static void write(JsonWriter& writer, bool value) { writer.flag(value); }
};

struct F64Form {
  using Value = double;
  static bool decode(const JsonValue& value, double& out, std::string& error);
  static bool read(JsonReader& reader, double& out);
  static void write(JsonWriter& writer, double value) { writer.f64(value); }
};

// A finite number that would become infinite as a 32-bit float is refused with
// "invalid value: floating point `{f}`, expected f32"; 3.4028235e+38 (the largest f32) is taken.
struct F32Form {
  using Value = float;
  static bool decode(const JsonValue& value, float& out, std::string& error);
  static bool read(JsonReader& reader, float& out);
  static void write(JsonWriter& writer, float value) { writer.f32(value); }
};

// The untyped core of the unsigned forms: an unsigned number up to max, named expected in errors.
bool decode_unsigned(const JsonValue& value, std::uint64_t max, std::string_view expected, std::uint64_t& out,
                     std::string& error);
bool read_unsigned(JsonReader& reader, std::uint64_t max, std::string_view expected, std::uint64_t& out);

template <class T, class Name>
struct BasicUnsignedForm {
  using Value = T;
  static constexpr std::uint64_t kMax = std::numeric_limits<T>::max();
  static bool decode(const JsonValue& value, T& out, std::string& error) {
    std::uint64_t n = 0;
    if (!decode_unsigned(value, kMax, Name::text, n, error)) return false;
    out = static_cast<T>(n);
    return true;
  }
  static bool read(JsonReader& reader, T& out) {
    std::uint64_t n = 0;
    if (!read_unsigned(reader, kMax, Name::text, n)) return false;
    out = static_cast<T>(n);
    return true;
  }
  static void write(JsonWriter& writer, T value) { writer.unsigned_integer(value); }
};

struct U16Name {
  static constexpr std::string_view text = "u16";
};
struct U32Name {
  static constexpr std::string_view text = "u32";
};
struct U64Name {
  static constexpr std::string_view text = "u64";
};
struct UsizeName {
  static constexpr std::string_view text = "usize";
};
using U16Form = BasicUnsignedForm<std::uint16_t, U16Name>;
using U32Form = BasicUnsignedForm<std::uint32_t, U32Name>;
using U64Form = BasicUnsignedForm<std::uint64_t, U64Name>;
// An unsigned 64-bit count whose errors name "usize".
using UsizeForm = BasicUnsignedForm<std::uint64_t, UsizeName>;

// Any JSON value, held unchanged (numbers keep their kind, objects their ascending key order).
struct AnyForm {
  using Value = JsonValue;
  static bool decode(const JsonValue& value, JsonValue& out, std::string&) {
    out = value;
    return true;
  }
  static bool read(JsonReader& reader, JsonValue& out) { return reader.read_value(out); }
  static void write(JsonWriter& writer, const JsonValue& value) { writer.value(value); }
};

// A map of text to text: an object whose values are all texts; a repeated key keeps the later value.
struct TextMapForm {
  using Value = TextMap;
  static bool decode(const JsonValue& value, TextMap& out, std::string& error);
  static bool read(JsonReader& reader, TextMap& out);
  static void write(JsonWriter& writer, const TextMap& value);
};

template <class Element>
struct ListForm {
  using Value = std::vector<typename Element::Value>;
  static bool decode(const JsonValue& value, Value& out, std::string& error);
  static bool read(JsonReader& reader, Value& out) {
    if (!reader.begin_array()) return false;
    return read_elements(reader, out);
  }
  // The elements after the opening "[" (consumed by begin_array).
  static bool read_elements(JsonReader& reader, Value& out) {
    out.clear();
    for (bool first = true; reader.array_next(first);) {
      out.emplace_back();
      if (!Element::read(reader, out.back())) return false;
    }
    return !reader.failed();
  }
  static void write(JsonWriter& writer, const Value& value) {
    writer.begin_array();
    for (const auto& element : value) Element::write(writer, element);
    writer.end_array();
  }
};

// Null (and, in a record, an absent key) is no value; any other value is the inner form's.
template <class Inner>
struct OptionalForm {
  using Value = std::optional<typename Inner::Value>;
  static bool decode(const JsonValue& value, Value& out, std::string& error) {
    if (value.is_null()) {
      out.reset();
      return true;
    }
    if (!out) out.emplace();
    return Inner::decode(value, *out, error);
  }
  static bool read(JsonReader& reader, Value& out) {
    if (reader.peek() == 'n') {
      out.reset();
      return reader.read_null();
    }
    if (!out) out.emplace();
    return Inner::read(reader, *out);
  }
  static void write(JsonWriter& writer, const Value& value) {
    if (value) {
      Inner::write(writer, *value);
    } else {
      writer.null();
    }
  }
};

// The default form of a member type. Records add theirs in codec/record.h.
template <class M, class = void>
struct DefaultFormFor {};

template <class M>
using FormOf = typename DefaultFormFor<M>::type;

template <>
struct DefaultFormFor<std::string> {
  using type = TextForm;
};
template <>
struct DefaultFormFor<bool> {
  using type = FlagForm;
};
template <>
struct DefaultFormFor<double> {
  using type = F64Form;
};
template <>
struct DefaultFormFor<float> {
  using type = F32Form;
};
template <>
struct DefaultFormFor<std::uint16_t> {
  using type = U16Form;
};
template <>
struct DefaultFormFor<std::uint32_t> {
  using type = U32Form;
};
template <>
struct DefaultFormFor<std::uint64_t> {
  using type = U64Form;
};
template <>
struct DefaultFormFor<JsonValue> {
  using type = AnyForm;
};
template <>
struct DefaultFormFor<TextMap> {
  using type = TextMapForm;
};
template <class X>
struct DefaultFormFor<std::vector<X>, std::void_t<FormOf<X>>> {
  using type = ListForm<FormOf<X>>;
};
template <class X>
struct DefaultFormFor<std::optional<X>, std::void_t<FormOf<X>>> {
  using type = OptionalForm<FormOf<X>>;
};
template <Enumeration E>
struct DefaultFormFor<E> {
  using type = EnumForm<E>;
};

template <class Element>
bool ListForm<Element>::decode(const JsonValue& value, Value& out, std::string& error) {
  if (!value.is_list()) {
    error = "invalid type: " + describe_unexpected(value) + ", expected a sequence";
    return false;
  }
  const auto& list = value.as_list();
  out.clear();
  out.reserve(list.size());
  for (const auto& element : list) {
    out.emplace_back();
    if (!Element::decode(element, out.back(), error)) return false;
  }
  return true;
}

}  // namespace sonvira::codec
