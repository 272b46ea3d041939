#include "codec/stored_readers.h"

#include "codec/enums.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sample_readers {

namespace codec = sonvira::codec;

struct Check {
  std::string status;
  std::uint64_t passed = 0;
  bool operator==(const Check&) const = default;
};
constexpr auto json_table(codec::RecordTag<Check>) {
  return codec::record("Check", codec::field("status", &Check::status),
                       codec::field("passedCount", &Check::passed, codec::required, codec::usize));
}

}  // namespace sample_readers

namespace sonvira::codec {
namespace {

using sample_readers::Check;

std::string list_result(std::string_view text) {
  JsonReader reader(text);
  auto read = read_stored_list<Check>(reader);
  if (!read) return read.error();
  return "ok " + std::to_string(read->size());
}

TEST(StoredReaders, Lists) {
  const std::pair<std::string, std::string> cases[] = {
      {"[]", "ok 0"},
      {R"([{"status":"a","passedCount":1}, ["b", 2]])", "ok 2"},
      {"null", "invalid type: null, expected a sequence at line 1 column 4"},
      {"{}", "invalid type: map, expected a sequence at line 1 column 1"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {R"([["a",1],])", "trailing comma at line 1 column 10"},
      {R"([["a",1] ["b",2]])", "expected `,` or `]` at line 1 column 10"},
      {R"([["a",1])", "EOF while parsing a list at line 1 column 8"},
      {R"([["a",1],)", "EOF while parsing a value at line 1 column 9"},
      {R"([["a",1],5])", "invalid type: integer `5`, expected struct Check at line 1 column 10"},
      {R"([["a"]])", "invalid length 1, expected struct Check with 2 elements at line 1 column 6"},
      {R"([["a",1,2]])", "trailing characters at line 1 column 9"},
      {R"([["a",-1]])", "invalid value: integer `-1`, expected usize at line 1 column 8"},
  };
  for (const auto& [text, result] : cases) EXPECT_EQ(list_result(text), result) << text;

  // The elements after a "[" that the caller consumed.
  JsonReader reader(R"( [ ["a", 1] ] tail)");
  ASSERT_TRUE(reader.begin_array());
  auto elements = read_stored_list_elements<Check>(reader);
  ASSERT_TRUE(elements) << elements.error();
  EXPECT_EQ(*elements, (std::vector<Check>{{"a", 1}}));
  EXPECT_EQ(reader.peek(), 't');
}

TEST(StoredReaders, OptionalRecords) {
  const std::pair<std::string, std::string> cases[] = {
      {"null", "none"},
      {" null ,", "none"},
      {R"({"status":"a","passedCount":3})", "a"},
      {"nul,", "expected ident at line 1 column 4"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"5", "invalid type: integer `5`, expected struct Check at line 1 column 1"},
      {"\"x\"", "invalid type: string \"x\", expected struct Check at line 1 column 3"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"{}", "missing field `status` at line 1 column 2"},
  };
  for (const auto& [text, result] : cases) {
    JsonReader reader(text);
    auto read = read_stored_optional<Check>(reader);
    std::string got = !read ? read.error() : (*read ? (*read)->status : "none");
    EXPECT_EQ(got, result) << text;
  }
}

TEST(StoredReaders, ReadersLeaveTheWhiteSpaceAfterTheValue) {
  JsonReader reader("\"mix\"  ,");
  auto status = read_stored_enum<TrackProjectStatus>(reader);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, TrackProjectStatus::Mix);
  EXPECT_EQ(reader.offset(), 5u);
}

}  // namespace
}  // namespace sonvira::codec
