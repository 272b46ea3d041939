#pragma once

// The in-memory JSON value: the form in which command arguments arrive and in which a field of the form
// "any JSON value" is held.
//
// Numbers keep their kind: an unsigned integer (fits in 64 bits), a signed integer (negative, fits in signed
// 64 bits) and a 64-bit float are three different alternatives, so 1 and 1.0 stay apart when a value is
// written back. An object holds one value per key in ascending order of the keys' UTF-8 bytes (std::string
// compares bytes as unsigned char); a text naming a key twice keeps the last value.
//
// This header and the text reader avoid <expected> on purpose: the fuzz target builds them with a compiler
// that cannot use it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sonvira::codec {

class JsonValue;

using JsonList = std::vector<JsonValue>;
using JsonObject = std::map<std::string, JsonValue, std::less<>>;

enum class JsonKind : std::uint8_t { Null, Flag, Unsigned, Signed, Float, Text, List, Object };

class JsonValue {
 public:
  JsonValue() = default;
  JsonValue(std::nullptr_t) {}
  JsonValue(bool flag) : data_(flag) {}
  JsonValue(std::uint64_t number) : data_(number) {}
  // A negative integer is held as signed; a non-negative one is held as unsigned, as the reader would.
  JsonValue(std::int64_t number) {
    if (number < 0) {
      data_ = number;
    } else {
      data_ = static_cast<std::uint64_t>(number);
    }
  }
  JsonValue(int number) : JsonValue(static_cast<std::int64_t>(number)) {}
  JsonValue(double number) : data_(number) {}
  JsonValue(std::string text) : data_(std::move(text)) {}
  JsonValue(std::string_view text) : data_(std::string(text)) {}
  JsonValue(const char* text) : data_(std::string(text)) {}
  JsonValue(JsonList list) : data_(std::move(list)) {}
  JsonValue(JsonObject object) : data_(std::move(object)) {}

  JsonKind kind() const { return static_cast<JsonKind>(data_.index()); }
  bool is_null() const { return kind() == JsonKind::Null; }
  bool is_flag() const { return kind() == JsonKind::Flag; }
  bool is_unsigned() const { return kind() == JsonKind::Unsigned; }
  bool is_signed() const { return kind() == JsonKind::Signed; }
  bool is_float() const { return kind() == JsonKind::Float; }
  bool is_number() const { return is_unsigned() || is_signed() || is_float(); }
  bool is_text() const { return kind() == JsonKind::Text; }
  bool is_list() const { return kind() == JsonKind::List; }
  bool is_object() const { return kind() == JsonKind::Object; }

  // Accessors of the held alternative; calling one for another kind is a programming error.
  bool as_flag() const { return std::get<bool>(data_); }
  std::uint64_t as_unsigned() const { return std::get<std::uint64_t>(data_); }
  std::int64_t as_signed() const { return std::get<std::int64_t>(data_); }
  double as_float() const { return std::get<double>(data_); }
  const std::string& as_text() const { return std::get<std::string>(data_); }
  std::string& as_text() { return std::get<std::string>(data_); }
  const JsonList& as_list() const { return std::get<JsonList>(data_); }
  JsonList& as_list() { return std::get<JsonList>(data_); }
  const JsonObject& as_object() const { return std::get<JsonObject>(data_); }
  JsonObject& as_object() { return std::get<JsonObject>(data_); }

  // Any number converted to the nearest 64-bit float (integers included).
  double number_as_double() const;

  // The member of an object by key, or nullptr when absent or when this is not an object.
  const JsonValue* find(std::string_view key) const;

  friend bool operator==(const JsonValue& a, const JsonValue& b);

 private:
  std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, JsonList, JsonObject>
      data_;
};

// The {unexpected} part of the decoding error texts: what was found, for example "null", "boolean `true`",
// "integer `5`", "floating point `2.0`", "string \"a\"", "sequence", "map".
std::string describe_unexpected(const JsonValue& value);
std::string describe_unexpected_text(std::string_view text);
std::string describe_unexpected_float(double number);

}  // namespace sonvira::codec
