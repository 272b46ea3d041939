#include "codec/field_forms.h"

#include <cmath>

#include "codec/decode_error.h"

namespace sonvira::codec {
namespace {

// Doubles from here on round to infinity as a float (round to nearest, ties to even): the midpoint between
// the largest float and 2^128.
constexpr double kF32Overflow = 0x1.ffffffp+127;

bool narrow_to_f32(double value, float& out) {
  if (std::isfinite(value) && std::fabs(value) >= kF32Overflow) return false;
  out = static_cast<float>(value);
  return true;
}

}  // namespace

bool TextForm::decode(const JsonValue& value, std::string& out, std::string& error) {
  if (!value.is_text()) {
    error = invalid_type(describe_unexpected(value), "a string");
    return false;
  }
  out = value.as_text();
  return true;
}

bool FlagForm::decode(const JsonValue& value, bool& out, std::string& error) {
  if (!value.is_flag()) {
    error = invalid_type(describe_unexpected(value), "a boolean");
    return false;
  }
  out = value.as_flag();
  return true;
}

bool F64Form::decode(const JsonValue& value, double& out, std::string& error) {
  if (!value.is_number()) {
    error = invalid_type(describe_unexpected(value), "f64");
    return false;
  }
  out = value.number_as_double();
  return true;
}

bool F64Form::read(JsonReader& reader, double& out) {
  int c = reader.peek();
  if (c != '-' && (c < '0' || c > '9')) return reader.fail_invalid_type("f64");
  JsonNumber number;
  if (!reader.read_number(number)) return false;
  out = number.as_double();
  return true;
}

bool F32Form::decode(const JsonValue& value, float& out, std::string& error) {
  if (!value.is_number()) {
    error = invalid_type(describe_unexpected(value), "f32");
    return false;
  }
  if (!narrow_to_f32(value.number_as_double(), out)) {
    error = invalid_value(describe_unexpected(value), "f32");
    return false;
  }
  return true;
}

bool F32Form::read(JsonReader& reader, float& out) {
  int c = reader.peek();
  if (c != '-' && (c < '0' || c > '9')) return reader.fail_invalid_type("f32");
  JsonNumber number;
  if (!reader.read_number(number)) return false;
  if (!narrow_to_f32(number.as_double(), out)) {
    return reader.fail(invalid_value(describe_unexpected(number.to_value()), "f32"));
  }
  return true;
}

bool decode_unsigned(const JsonValue& value, std::uint64_t max, std::string_view expected, std::uint64_t& out,
                     std::string& error) {
  switch (value.kind()) {
    case JsonKind::Unsigned:
      if (value.as_unsigned() > max) {
        error = invalid_value(describe_unexpected(value), expected);
        return false;
      }
      out = value.as_unsigned();
      return true;
    case JsonKind::Signed:
      error = invalid_value(describe_unexpected(value), expected);
      return false;
    default:
      error = invalid_type(describe_unexpected(value), expected);
      return false;
  }
}

bool read_unsigned(JsonReader& reader, std::uint64_t max, std::string_view expected, std::uint64_t& out) {
  int c = reader.peek();
  if (c != '-' && (c < '0' || c > '9')) return reader.fail_invalid_type(expected);
  JsonNumber number;
  if (!reader.read_number(number)) return false;
  std::string error;
  if (!decode_unsigned(number.to_value(), max, expected, out, error)) return reader.fail(error);
  return true;
}

bool TextMapForm::decode(const JsonValue& value, TextMap& out, std::string& error) {
  if (!value.is_object()) {
    error = invalid_type(describe_unexpected(value), "a map");
    return false;
  }
  out.clear();
  for (const auto& [key, member] : value.as_object()) {
    if (!member.is_text()) {
      error = invalid_type(describe_unexpected(member), "a string");
      return false;
    }
    out.emplace(key, member.as_text());
  }
  return true;
}

bool TextMapForm::read(JsonReader& reader, TextMap& out) {
  if (!reader.begin_object()) return false;
  out.clear();
  std::string_view key;
  for (bool first = true; reader.object_next(first, key);) {
    std::string name(key);
    std::string text;
    if (!reader.read_text(text)) return false;
    out.insert_or_assign(std::move(name), std::move(text));
  }
  return !reader.failed();
}

void TextMapForm::write(JsonWriter& writer, const TextMap& value) {
  writer.begin_object();
  for (const auto& [key, text] : value) {
    writer.key(key);
    writer.text(text);
  }
  writer.end_object();
}

}  // namespace sonvira::codec
