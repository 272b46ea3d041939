#pragma once

// Helpers that run one record through each of its four roads, so tests can state texts in and texts out.

#include <gtest/gtest.h>

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "codec/json_reader.h"
#include "codec/json_value.h"
#include "codec/json_writer.h"
#include "codec/record.h"
#include "platform/temp_folder.h"

namespace sonvira::codec::testing {

// A JSON text the test itself wrote; a parse failure is a fault of the test.
inline JsonValue parse(std::string_view text) {
  auto parsed = parse_json(text);
  EXPECT_TRUE(parsed.ok) << parsed.error.text() << " in " << text;
  return parsed.value;
}

// A committed text of tests/codec/golden; a missing one fails the test.
inline std::string load_golden(std::string_view name) {
  const std::string path = std::string(SONVIRA_SOURCE_DIR) + "/tests/codec/golden/" + std::string(name);
  EXPECT_TRUE(std::filesystem::is_regular_file(path)) << name;
  return platform::testing::read_bytes(path);
}

// The message of a store-text error without its " at line {l} column {c}" suffix, which must be there.
inline std::string without_position(const std::string& error) {
  const auto at = error.rfind(" at line ");
  EXPECT_NE(at, std::string::npos) << error;
  if (at == std::string::npos) return error;
  EXPECT_NE(error.find(" column ", at), std::string::npos) << error;
  return error.substr(0, at);
}

template <class T>
std::expected<T, std::string> value_road(std::string_view json) {
  auto parsed = parse_json(json);
  if (!parsed.ok) return std::unexpected("test text does not parse: " + parsed.error.text());
  return decode_value<T>(parsed.value);
}

template <class T>
std::expected<T, std::string> text_road(std::string_view json) {
  return read_stored_text<T>(json);
}

template <class T>
std::string compact(const T& record) {
  return write_compact(record);
}

template <class T>
std::string pretty(const T& record) {
  return write_indented(record);
}

// One case of a key table: a JSON text and what both roads make of it.
struct Row {
  const char* name;
  std::string json;
  // Empty: both roads decode, to equal records. Otherwise the value road's error text.
  std::string value_error = {};
  // The store-text road's error without its position suffix; empty when it is the value road's text.
  std::string text_error = {};
};

// Runs every row through both decoding roads of T.
template <class T>
void expect_rows(std::initializer_list<Row> rows) {
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto from_value = value_road<T>(row.json);
    auto from_text = text_road<T>(row.json);
    if (row.value_error.empty()) {
      ASSERT_TRUE(from_value) << from_value.error();
      ASSERT_TRUE(from_text) << from_text.error();
      EXPECT_EQ(*from_value, *from_text);
    } else {
      ASSERT_FALSE(from_value);
      EXPECT_EQ(from_value.error(), row.value_error);
      ASSERT_FALSE(from_text);
      EXPECT_EQ(without_position(from_text.error()),
                row.text_error.empty() ? row.value_error : row.text_error);
    }
  }
}

// The text with its first occurrence of from replaced by to.
inline std::string swapped(std::string text, std::string_view from, std::string_view to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The text of an object with one key removed (key and value as written, with the comma before them).
inline std::string without_key(std::string text, std::string_view key_and_value) {
  return swapped(std::move(text), "," + std::string(key_and_value), "");
}

}  // namespace sonvira::codec::testing
