#include "codec/decode_error.h"

namespace sonvira::codec {

std::string invalid_type(std::string_view unexpected, std::string_view expected) {
  std::string out = "invalid type: ";
  out += unexpected;
  out += ", expected ";
  out += expected;
  return out;
}

std::string invalid_value(std::string_view unexpected, std::string_view expected) {
  std::string out = "invalid value: ";
  out += unexpected;
  out += ", expected ";
  out += expected;
  return out;
}

std::string invalid_length(std::size_t length, std::string_view expected) {
  std::string out = "invalid length " + std::to_string(length) + ", expected ";
  out += expected;
  return out;
}

std::string missing_field(std::string_view key) {
  std::string out = "missing field `";
  out += key;
  out += '`';
  return out;
}

std::string duplicate_field(std::string_view key) {
  std::string out = "duplicate field `";
  out += key;
  out += '`';
  return out;
}

std::string unknown_variant(std::string_view name, std::span<const std::string_view> variants) {
  std::string out = "unknown variant `";
  out += name;
  out += "`, expected ";
  if (variants.size() == 2) {
    out += '`';
    out += variants[0];
    out += "` or `";
    out += variants[1];
    out += '`';
    return out;
  }
  if (variants.size() != 1) out += "one of ";
  for (std::size_t i = 0; i < variants.size(); ++i) {
    if (i > 0) out += ", ";
    out += '`';
    out += variants[i];
    out += '`';
  }
  return out;
}

std::string struct_text(std::string_view name) {
  std::string out = "struct ";
  out += name;
  return out;
}

std::string struct_count_text(std::string_view name, std::size_t fields) {
  std::string out = "struct ";
  out += name;
  out += " with " + std::to_string(fields) + (fields == 1 ? " element" : " elements");
  return out;
}

}  // namespace sonvira::codec
