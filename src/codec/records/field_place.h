#pragma once

// The key matchers of the named records: a key's place in its record's table, or the number of fields for a
// key the record does not declare.

#include <cstddef>
#include <string_view>

#include "codec/record.h"

namespace sonvira::codec {

template <Record R>
std::size_t field_place(std::string_view key) {
  const int i = match_field<R>(key);
  return i < 0 ? field_count<R>() : static_cast<std::size_t>(i);
}

// A record as compact JSON in a fresh buffer, as every single-record command answer is written.
template <Record R>
std::string write_record_response(const R& record) {
  std::string out;
  out.reserve(128);
  JsonWriter writer(out, JsonStyle::Compact);
  write_value(writer, record);
  return out;
}

}  // namespace sonvira::codec
