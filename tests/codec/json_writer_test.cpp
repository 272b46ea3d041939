/*
 * Holds the JSON writing functions to exact strings, and reads part of their output back with
 * parse_json to see that nothing is lost. Number text comes from f64_text and f32_text, string
 * text from append_json_text. Whole values go through to_compact_json and to_indented_json, both
 * fed with the tree that sample() builds. The last test drives a JsonWriter call by call instead,
 * and the text gathers in the string the writer was given.
 */
#include "codec/json_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <charconv>
#include <cmath>
#include <limits>

#include "codec/json_reader.h"

namespace sonvira::codec {
namespace {

// The pairs sit on both sides of each change of form: 1e15 is still written out in full while 1e16
// turns to "1e+16", and 0.00001 stays fixed while 0.000001 becomes "1e-6". A whole number in fixed
// form gets ".0", so it reads as a float again. JSON has no NaN or infinity, hence "null".
TEST(JsonWriter, Float64Forms) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<double, std::string> cases[] = {
      {0.1, "0.1"},
      {100, "100.0"},
      {3, "3.0"},
      {-2, "-2.0"},
      {12, "12.0"},
      {12.34, "12.34"},
      {0.5, "0.5"},
      {0.001234, "0.001234"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},
      {0.00001, "0.00001"},
      {0.000001, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {1.2345678901234568e+17, "1.2345678901234568e+17"},
      {123456789012345.6, "123456789012345.6"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {-1.5e-7, "-1.5e-7"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {std::nan(""), "null"},
      {inf, "null"},
      {-inf, "null"},
  };
  // Comparing text rather than numbers lets the NaN row be checked at all, and tells "-0.0" from
  // "0.0", which are equal as doubles.
  for (const auto& [value, text] : cases) EXPECT_EQ(f64_text(value), text) << text;
}

// The limits differ from the double ones: 0.000001f is still fixed, and the exponent starts at
// 1e13f. Digits must be the shortest for a float, since 0.8f widened to double would need many
// more than "0.8".
TEST(JsonWriter, Float32Forms) {
  const std::pair<float, std::string> cases[] = {
      {0.8f, "0.8"},
      {1.0f, "1.0"},
      {0.1f, "0.1"},
      {0.000001f, "0.000001"},
      {1e-7f, "1e-7"},
      {1e12f, "1000000000000.0"},
      {1e13f, "1e+13"},
      {16777216.0f, "16777216.0"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {-0.0f, "-0.0"},
      {std::numeric_limits<float>::infinity(), "null"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(f32_text(value), text) << text;
}

TEST(JsonWriter, Float64FormReadsBackExactly) {
  // Includes a value just under 1e16, where the exponent form begins, and 5e-324, the smallest
  // double above zero.
  const double values[] = {0.1,          1.0 / 3.0, 2.0 / 3.0, 1e-5, 9.999999999999999e15,
                           123.456e-300, -7.25e200, 5e-324};
  for (double v : values) {
    auto text = f64_text(v);
    auto result = parse_json(text);
    ASSERT_TRUE(result.ok) << text;
    EXPECT_EQ(result.value.as_float(), v) << text;
  }
}

// Doubles that are short decimals take a quicker road to their shortest form; either road must give what
// the shortest round-trip conversion gives. Within the range written without exponent that is the
// shortest fixed form, with ".0" after a whole number.
TEST(JsonWriter, Float64FormIsTheShortestForShortDecimalsAndOthers) {
  // A fixed seed makes the engine yield the same numbers on each run, so a failure can be
  // repeated.
  std::mt19937_64 random(20261215);
  std::vector<double> values = {0.1,
                                0.2,
                                0.3,
                                1e-5,
                                0.000123,
                                123456.789012,
                                99999999999.999,
                                1125899906842.6,
                                4503599627370496.0,
                                180.0,
                                -14.23,
                                0.30000000000000004};
  for (int i = 0; i < 200000; ++i) {
    const double scale = std::pow(10.0, static_cast<double>(random() % 9));
    const auto digits = static_cast<double>(random() % 100000000000000ull);
    // Dividing a second time rounds a second time, so some results land beside the short decimal
    // and need more digits. With digits 123, scale 100 and a last divisor of 10, v is about 0.123.
    double v = digits / scale / std::pow(10.0, static_cast<double>(random() % 6));
    // Each fourth value is a 53-bit integer scaled by a power of two, which mostly has a long
    // decimal expansion.
    if (i % 4 == 0)
      v = std::ldexp(static_cast<double>(random() % (1ull << 53)), -static_cast<int>(random() % 60));
    values.push_back(random() % 2 == 0 ? v : -v);
  }
  for (const double v : values) {
    const double magnitude = std::fabs(v);
    // Outside this range the expected text below, which never has an exponent, is no longer the
    // measure. Zero is skipped too.
    if (magnitude < 1e-5 || magnitude >= 1e15) continue;
    char buf[64];
    // Without a precision, to_chars gives the fewest digits that read back exactly. It writes no
    // terminator, so the end comes from ptr; 64 bytes are ample within the range kept above.
    std::string expected(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr);
    if (expected.find('.') == std::string::npos) expected += ".0";
    // Stops at the first mismatch, and hexfloat shows the exact bits of the value that failed.
    ASSERT_EQ(f64_text(v), expected) << std::hexfloat << v;
  }
}

TEST(JsonWriter, TextEscapes) {
  std::string out;
  append_json_text(out, "a\nb\tc\x01 \xc3\xa9 / \" \\ \b\f\r \x1f\x0b\x7f");
  EXPECT_EQ(out, "\"a\\nb\\tc\\u0001 \xc3\xa9 / \\\" \\\\ \\b\\f\\r \\u001f\\u000b\x7f\"");

  // Written text reads back as the same text.
  std::string all;
  // Starts after the zero byte and ends at 127, because a single byte from 128 up is not valid
  // UTF-8.
  for (int c = 1; c < 128; ++c) all.push_back(static_cast<char>(c));
  std::string written;
  append_json_text(written, all);
  auto result = parse_json(written);
  ASSERT_TRUE(result.ok) << result.error.text();
  EXPECT_EQ(result.value.as_text(), all);
}

JsonValue sample() {
  JsonObject inner;
  // "z" goes in before "a", so ascending output cannot come from insertion order.
  inner["z"] = JsonValue(std::uint64_t{1});
  inner["a"] = JsonValue(JsonList{JsonValue(std::uint64_t{2}), JsonValue(3.5)});
  JsonObject top;
  top["list"] = JsonValue(JsonList{JsonValue(1.0), JsonValue(-4), JsonValue("x")});
  top["empty"] = JsonValue(JsonList{});
  top["none"] = JsonValue(JsonObject{});
  top["one"] = JsonValue(JsonList{JsonValue(true)});
  top["inner"] = JsonValue(std::move(inner));
  top["nothing"] = JsonValue();
  return JsonValue(std::move(top));
}

TEST(JsonWriter, CompactHasNoWhiteSpaceAndAscendingKeys) {
  EXPECT_EQ(to_compact_json(sample()),
            R"({"empty":[],"inner":{"a":[2,3.5],"z":1},"list":[1.0,-4,"x"],"none":{},"nothing":null,)"
            R"("one":[true]})");
  EXPECT_EQ(to_compact_json(JsonValue(JsonList{})), "[]");
  EXPECT_EQ(to_compact_json(JsonValue(JsonObject{})), "{}");
}

TEST(JsonWriter, IndentedUsesTwoSpacesPerLevel) {
  EXPECT_EQ(to_indented_json(sample()),
            "{\n"
            "  \"empty\": [],\n"
            "  \"inner\": {\n"
            "    \"a\": [\n"
            "      2,\n"
            "      3.5\n"
            "    ],\n"
            "    \"z\": 1\n"
            "  },\n"
            "  \"list\": [\n"
            "    1.0,\n"
            "    -4,\n"
            "    \"x\"\n"
            "  ],\n"
            "  \"none\": {},\n"
            "  \"nothing\": null,\n"
            "  \"one\": [\n"
            "    true\n"
            "  ]\n"
            "}");
  // At a given nesting level the members are indented one unit deeper and the closing bracket at the level.
  EXPECT_EQ(to_indented_json(JsonValue(JsonList{JsonValue(1)}), 2), "[\n      1\n    ]");
  // A lone scalar gets no line break or indentation.
  EXPECT_EQ(to_indented_json(JsonValue("x")), "\"x\"");
}

TEST(JsonWriter, WrittenValuesReadBackUnchanged) {
  auto value = sample();
  for (const auto& text : {to_compact_json(value), to_indented_json(value)}) {
    auto result = parse_json(text);
    ASSERT_TRUE(result.ok) << result.error.text();
    EXPECT_EQ(result.value, value);
  }
}

// Each member is a key call followed by one value or one begin/end pair; commas, line breaks and
// indentation come from the writer. Keys come out in call order here, not ascending as for a
// JsonValue object.
TEST(JsonWriter, StreamingCallsBuildRecords) {
  std::string out;
  JsonWriter w(out, JsonStyle::Indented);
  w.begin_object();
  w.key("path");
  w.text("/a");
  w.key("volume");
  w.f32(0.8f);
  w.key("count");
  w.unsigned_integer(18446744073709551615u);
  w.key("offset");
  // The lowest 64-bit value is computed, since 9223372036854775808 does not fit a signed 64-bit
  // literal before the minus is applied.
  w.signed_integer(-9223372036854775807 - 1);
  w.key("items");
  w.begin_array();
  w.end_array();
  w.end_object();
  EXPECT_EQ(out,
            "{\n  \"path\": \"/a\",\n  \"volume\": 0.8,\n  \"count\": 18446744073709551615,\n"
            "  \"offset\": -9223372036854775808,\n  \"items\": []\n}");
}

}  // namespace
}  // namespace sonvira::codec
