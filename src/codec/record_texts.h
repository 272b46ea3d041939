#pragma once

// Whether every text that a value holds is valid UTF-8: the texts of its records (by their key tables),
// lists, optional values, maps of text and JSON values, keys included. A value that passes is written as
// valid UTF-8 by every writer, since everything else they write is ASCII.

#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "codec/json_value.h"
#include "codec/record.h"
#include "codec/utf8_text.h"

namespace sonvira::codec {

template <class T>
bool texts_are_utf8(const T& value);

namespace detail {

inline bool json_texts_are_utf8(const JsonValue& value) {
  switch (value.kind()) {
    case JsonKind::Text:
      return is_utf8(value.as_text());
    case JsonKind::List:
      for (const JsonValue& element : value.as_list()) {
        if (!json_texts_are_utf8(element)) return false;
      }
      return true;
    case JsonKind::Object:
      for (const auto& [key, member] : value.as_object()) {
        if (!is_utf8(key) || !json_texts_are_utf8(member)) return false;
      }
      return true;
    default:
      return true;
  }
}

template <class T>
inline constexpr bool is_vector = false;
template <class X>
inline constexpr bool is_vector<std::vector<X>> = true;

}  // namespace detail

template <class T>
bool texts_are_utf8(const T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    return is_utf8(value);
  } else if constexpr (std::is_same_v<T, JsonValue>) {
    return detail::json_texts_are_utf8(value);
  } else if constexpr (detail::is_vector<T>) {
    for (const auto& element : value) {
      if (!texts_are_utf8(element)) return false;
    }
    return true;
  } else if constexpr (detail::is_optional<T>) {
    return !value || texts_are_utf8(*value);
  } else if constexpr (std::is_same_v<T, std::map<std::string, std::string>>) {
    for (const auto& [key, text] : value) {
      if (!is_utf8(key) || !is_utf8(text)) return false;
    }
    return true;
  } else if constexpr (Record<T>) {
    return std::apply([&](const auto&... field) { return (texts_are_utf8(value.*(field.member)) && ...); },
                      table_of<T>.fields);
  } else {
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>, "a member kind that holds no text");
    return true;
  }
}

}  // namespace sonvira::codec
