#pragma once

// The catalog files the interface shares with the backend (ui/src/catalog/), read as the tests that hold the
// two sides together read them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "codec/json_reader.h"
#include "codec/json_value.h"
#include "platform/temp_folder.h"

namespace sonvira::codec::testing {

// The catalog file `name`, parsed; a file that is missing or does not parse fails the test that reads it.
inline JsonValue read_catalog_json(std::string_view name) {
  const std::string path = std::string(SONVIRA_SOURCE_DIR) + "/ui/src/catalog/" + std::string(name);
  EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
  auto parsed = parse_json(platform::testing::read_bytes(path));
  EXPECT_TRUE(parsed.ok) << path << ": " << parsed.error.text();
  return parsed.value;
}

}  // namespace sonvira::codec::testing
