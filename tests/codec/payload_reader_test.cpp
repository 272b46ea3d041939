#include "codec/args/payload_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "codec/args/command_payload.h"
#include "codec/json_reader.h"

namespace sonvira::codec {
namespace {

// The argument text is accepted or refused exactly as the value reader would, whatever the byte list
// holds; an accepted byte list holds the list's values, and its first element that is no byte is kept.
TEST(PayloadReader, AcceptsAndRefusesAsTheValueReaderDoes) {
  const std::string_view key = "bytes";
  const std::vector<std::string> texts{
      R"({"bytes":[0,1,9,10,99,100,255]})",
      R"({"bytes":[]})",
      R"({ "bytes" : [ 1 ,2, 3 ] , "path":"p"})",
      R"({"bytes":[1,2)",
      R"({"bytes":[1,2,]})",
      R"({"bytes":[1 2]})",
      R"({"bytes":[01]})",
      R"({"bytes":[1.]})",
      R"({"bytes":[1,-]})",
      R"({"bytes":[255,256,1e1,"x",[[]],{"a":1}]})",
      R"({"bytes":[1]} x)",
      R"({"bytes":[1],"bytes":"again"})",
      R"({"path":"p"})",
      R"([1,2,3])",
      "{\"bytes\":[" + std::string(200, '[') + std::string(200, ']') + "]}",
      R"({"bytes":[1,2,3)",
  };
  for (const std::string& text : texts) {
    CommandArguments read;
    const bool ok = read_command_arguments(text, std::span<const std::string_view>(&key, 1), read);
    const JsonParseResult parsed = parse_json(text);
    ASSERT_EQ(ok, parsed.ok) << text;
    if (!ok) continue;
    const JsonValue* list = parsed.value.find("bytes");
    if (list == nullptr || !list->is_list()) {
      EXPECT_FALSE(read.byte_arrays.contains("bytes")) << text;
      EXPECT_EQ(read.value, parsed.value) << text;
      continue;
    }
    const ByteArrayArgument& bytes = read.byte_arrays.at("bytes");
    EXPECT_EQ(read.value.find("bytes"), nullptr) << text;
    std::size_t i = 0;
    for (; i < list->as_list().size(); ++i) {
      const JsonValue& element = list->as_list()[i];
      if (!element.is_unsigned() || element.as_unsigned() > 255) break;
      ASSERT_LT(i, bytes.bytes.size()) << text;
      EXPECT_EQ(bytes.bytes[i], element.as_unsigned()) << text;
    }
    EXPECT_EQ(bytes.has_refused, i < list->as_list().size()) << text;
    if (bytes.has_refused) {
      EXPECT_EQ(bytes.refused, list->as_list()[i]) << text;
    }
  }
}

// Long lists and objects are kept as their text and read only when asked for: a command that never asks
// for one never holds a value per element. The text is still accepted or refused as a whole as the value
// reader would, and an asked-for member is the value the reader gives.
TEST(PayloadReader, LongMembersAreReadOnlyWhenAskedFor) {
  std::string zeros = "[0";
  while (zeros.size() < 200 * 1024) zeros += ",0";
  zeros += "]";
  std::string object = "{\"a\":[";
  while (object.size() < 100 * 1024) object += "\"\\u00e9\",";
  object += "null],\"b\":{}}";
  const std::string deep = "[" + std::string(125, '[') + "0" + std::string(125, ']') + "," + zeros + "]";
  const std::vector<std::string> texts{
      "{\"ignored\":" + zeros + ",\"jobId\":\"x\"}",
      "{\"wanted\":" + object + ",\"short\":[1,{\"c\":2}]}",
      "{\"twice\":" + zeros + ",\"twice\":5}",
      "{\"twice\":5,\"twice\":" + zeros + "}",
      "{\"broken\":" + zeros.substr(0, zeros.size() - 1) + ",]}",
      "{\"deep\":" + deep + "}",
      "{\"tooDeep\":[" + deep + "]}",
      "{\"text\":[\"\\ud800\"," + zeros + "]}",
  };
  for (const std::string& text : texts) {
    CommandArguments read;
    const bool ok = read_command_arguments(text, {}, read);
    const JsonParseResult parsed = parse_json(text);
    ASSERT_EQ(ok, parsed.ok) << text.substr(0, 40);
    if (!ok) continue;
    const CommandPayload payload = CommandPayload::json(read.value, &read.deferred);
    for (const auto& [key, value] : parsed.value.as_object()) {
      const JsonValue* found = payload.find(key);
      ASSERT_NE(found, nullptr) << key;
      EXPECT_EQ(*found, value) << key;
    }
    EXPECT_EQ(payload.find("absent"), nullptr);
  }
  CommandArguments read;
  ASSERT_TRUE(read_command_arguments("{\"ignored\":" + zeros + ",\"jobId\":\"x\"}", {}, read));
  EXPECT_EQ(read.value, parse_json(R"({"jobId":"x"})").value);
  EXPECT_FALSE(read.deferred.empty());
}

}  // namespace
}  // namespace sonvira::codec
