/*
 * Pins how JSON text is read: error texts with their positions, the nesting limit, number kinds
 * and rounding, escapes, white space and repeated keys. Most cases go through parse_json, which
 * gives a whole value or an error. The others drive a JsonReader, where the caller asks for tokens
 * in the order of the text and must consume each value before moving to the next key or item. A
 * reader keeps its first error, so each failing text gets a reader of its own.
 */
#include "codec/json_reader.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace sonvira::codec {
namespace {

// Folds success into "ok", so one string comparison covers both outcomes and a bad text that
// parses shows up as a mismatch.
std::string error_of(std::string_view text) {
  auto result = parse_json(text);
  if (result.ok) return "ok";
  return result.error.text();
}

struct ErrorCase {
  std::string text;
  std::string error;
};

// Text that breaks off is told apart from text that goes wrong: nul ends too soon, while nulx has
// a wrong letter. The malformed UTF-8 cases cover a stray byte, an overlong form, an encoded
// surrogate, a code point above U+10FFFF and a cut-off sequence, each reported where the sequence
// starts.
TEST(JsonReader, EverySyntaxErrorWithItsPosition) {
  // Columns count from 1 and name the last character read or the one that does not fit: [1,2 ends
  // at column 4, and in [1,x] the x stands at column 4. A trailing comma is reported at the
  // bracket after it, so {"a":1,} gives column 8 and not 7. A line break sets the column back to
  // 0, which is what text ending in one reports.
  const ErrorCase cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"[1,2", "EOF while parsing a list at line 1 column 4"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"\"ab\\", "EOF while parsing a string at line 1 column 4"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
      {"{\"a\":1,", "EOF while parsing a value at line 1 column 7"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulx", "expected ident at line 1 column 4"},
      {"tru ", "expected ident at line 1 column 4"},
      {"falsy", "expected ident at line 1 column 5"},
      {"x", "expected value at line 1 column 1"},
      {"[1,x]", "expected value at line 1 column 4"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {"NaN", "expected value at line 1 column 1"},
      {"Infinity", "expected value at line 1 column 1"},
      {"+1", "expected value at line 1 column 1"},
      {".5", "expected value at line 1 column 1"},
      {"'a'", "expected value at line 1 column 1"},
      {"[1,/*c*/2]", "expected value at line 1 column 4"},
      {"{a:1}", "expected `\"` at line 1 column 2"},
      {"{\"a\":1,b:2}", "expected `\"` at line 1 column 8"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{\"a\":1,{}:2}", "key must be a string at line 1 column 8"},
      {"\"\\x\"", "invalid escape at line 1 column 3"},
      {"\"\\u12zz\"", "invalid escape at line 1 column 7"},
      {"\"\\u12\"", "EOF while parsing a string at line 1 column 6"},
      {"01", "invalid number at line 1 column 2"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"-a", "invalid number at line 1 column 2"},
      {"-Infinity", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.e5", "invalid number at line 1 column 3"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e+", "EOF while parsing a value at line 1 column 3"},
      {"1ex", "invalid number at line 1 column 3"},
      {"1e400", "number out of range at line 1 column 5"},
      {"[-1.5e99999]", "number out of range at line 1 column 11"},
      {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"\\ud800\"", "unexpected end of hex escape at line 1 column 8"},
      {"\"\\ud800\\n\"", "unexpected end of hex escape at line 1 column 9"},
      {"\"\\ud800", "EOF while parsing a string at line 1 column 7"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
      {"\"\xc0\xaf\"", "invalid unicode code point at line 1 column 2"},
      {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 2"},
      {"\"\xf4\x90\x80\x80\"", "invalid unicode code point at line 1 column 2"},
      {"\"\xe2\x82\"", "invalid unicode code point at line 1 column 2"},
      {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"{} {}", "trailing characters at line 1 column 4"},
      {"[\n  1,\n  x]", "expected value at line 3 column 3"},
      {"{\n\"a\": [1,\n2,]}", "trailing comma at line 3 column 3"},
      {"[1,\n", "EOF while parsing a value at line 2 column 0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(c.text), c.error) << "text: " << c.text;
  }
}

TEST(JsonReader, NestingLimitIs127Levels) {
  std::string deep = std::string(127, '[') + std::string(127, ']');
  EXPECT_EQ(error_of(deep), "ok");
  std::string objects;
  // 126 objects around one empty array make 127 levels, which shows that both kinds count against
  // the same limit.
  for (int i = 0; i < 126; ++i) objects += "{\"a\":";
  objects += "[]" + std::string(126, '}');
  EXPECT_EQ(error_of(objects), "ok");

  std::string too_deep = std::string(128, '[') + std::string(128, ']');
  EXPECT_EQ(error_of(too_deep), "recursion limit exceeded at line 1 column 128");
}

TEST(JsonReader, SkipsAValueOfAnyDepthWithoutRecursion) {
  // Far beyond the 127 levels that parsing allows: skipping has no such limit, and one nested call
  // per level could exhaust the stack.
  const std::size_t levels = 100000;
  std::string deep;
  for (std::size_t i = 0; i < levels; ++i) deep += (i % 2 == 0) ? "[" : "{\"k\":";
  deep += "1";
  // Closes from the inside out, with the same even and odd rule that chose the openers. The
  // decrement sits in the condition so that the unsigned index reaches 0 without wrapping.
  for (std::size_t i = levels; i-- > 0;) deep += (i % 2 == 0) ? "]" : "}";
  // The rest after the value shows where skipping stops: the depth is back to 0 and the next
  // character seen is the comma.
  deep += " , 7";
  JsonReader reader(deep);
  ASSERT_TRUE(reader.skip_value()) << reader.error_text();
  EXPECT_EQ(reader.depth(), 0u);
  EXPECT_EQ(reader.peek(), ',');

  // The skipped value must still be well-formed.
  JsonReader broken("[[1,{\"a\":[2,]}]]");
  EXPECT_FALSE(broken.skip_value());
  EXPECT_EQ(broken.error_text(), "trailing comma at line 1 column 13");
}

TEST(JsonReader, NumbersKeepTheirKind) {
  struct NumberCase {
    std::string text;
    JsonKind kind;
    double value;
  };
  // Whole numbers stay integers while they fit 64 bits, unsigned from 0 up and signed below; one
  // step beyond either end they become floats. A fraction or exponent makes a float even when the
  // value is whole, as in 1e2. Too small a number, such as 1e-400, becomes zero, while too large a
  // one is an error.
  const NumberCase cases[] = {
      {"0", JsonKind::Unsigned, 0},
      {"1", JsonKind::Unsigned, 1},
      {"18446744073709551615", JsonKind::Unsigned, 18446744073709551615.0},
      {"18446744073709551616", JsonKind::Float, 18446744073709551616.0},
      {"-1", JsonKind::Signed, -1},
      {"-9223372036854775808", JsonKind::Signed, -9223372036854775808.0},
      {"-9223372036854775809", JsonKind::Float, -9223372036854775809.0},
      {"1.0", JsonKind::Float, 1.0},
      {"1e2", JsonKind::Float, 100.0},
      {"1E+2", JsonKind::Float, 100.0},
      {"-2.5e-3", JsonKind::Float, -0.0025},
      {"1e-400", JsonKind::Float, 0.0},
      {"1.7976931348623157e308", JsonKind::Float, 1.7976931348623157e308},
      {"5e-324", JsonKind::Float, 5e-324},
      {"0.1", JsonKind::Float, 0.1},
  };
  for (const auto& c : cases) {
    auto result = parse_json(c.text);
    ASSERT_TRUE(result.ok) << c.text << ": " << result.error.text();
    EXPECT_EQ(result.value.kind(), c.kind) << c.text;
    EXPECT_EQ(result.value.number_as_double(), c.value) << c.text;
  }
  // As doubles, 18446744073709551615 and its neighbour ending in 616 both round to 2^64, so the
  // comparison above cannot tell them apart. The ends of the integer ranges are therefore checked
  // as integers.
  EXPECT_EQ(parse_json("18446744073709551615").value.as_unsigned(), 18446744073709551615u);
  EXPECT_EQ(parse_json("-9223372036854775808").value.as_signed(), INT64_MIN);

  // An integer has no negative zero, so -0 must become a float to keep its sign. The sign bit is
  // tested because -0.0 compares equal to 0.0.
  auto negative_zero = parse_json("-0");
  ASSERT_TRUE(negative_zero.value.is_float());
  EXPECT_TRUE(std::signbit(negative_zero.value.as_float()));
  auto tiny_negative = parse_json("-1e-400");
  ASSERT_TRUE(tiny_negative.value.is_float());
  EXPECT_TRUE(std::signbit(tiny_negative.value.as_float()));
}

// Plain decimals (no exponent) with few enough digits are read by a division of two exact numbers; every
// other form by the general conversion. Both must give the correctly rounded double, bit for bit, at the
// edges of the short form (2^53, 22 fraction digits, trailing zeros) and for random digit strings.
TEST(JsonReader, DecimalsReadCorrectlyRounded) {
  // Without its point, 900719925474099.3 has the digits of 2^53 + 1, the first whole number a
  // double cannot hold; 10^22 is the largest power of ten it holds exactly.
  std::vector<std::string> texts = {"9007199254740992.5",
                                    "9007199254740993.0",
                                    "900719925474099.3",
                                    "0.9007199254740993",
                                    "0.0000000000000000000001",
                                    "0.00000000000000000000001",
                                    "1.2500000000000000000000000",
                                    "-0.0",
                                    "0.30000000000000004",
                                    "123456789.987654321",
                                    "-14.23",
                                    "0.1e1",
                                    "179.9999999999999"};
  // The seed is fixed and the draws use plain remainders, not library distributions, so the same
  // texts come up on each run and platform.
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 20);
    std::string number = random() % 2 == 0 ? "-" : "";
    std::string all;
    for (int d = 0; d < digits; ++d) all.push_back(static_cast<char>('0' + random() % 10));
    const auto point = static_cast<std::size_t>(random() % static_cast<std::uint64_t>(digits));
    std::string whole = all.substr(0, point + 1);
    // JSON forbids leading zeros, but one digit must stay: "007" becomes "7", and "000", where the
    // search finds nothing, is cut to "0" by the size limit.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    // A point needs a digit after it, so "0" is added when none is left. Digits 0420 split after
    // the second give 4.20.
    number += whole + "." + (point + 1 < all.size() ? all.substr(point + 1) : "0");
    texts.push_back(number);
  }
  for (const std::string& text : texts) {
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    auto result = parse_json(text);
    ASSERT_TRUE(result.ok) << text << ": " << result.error.text();
    ASSERT_TRUE(result.value.is_float()) << text;
    const double got = result.value.as_float();
    // Comparing bytes also tells -0.0 from 0.0, which == would not.
    ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text;
  }
}

TEST(JsonReader, TextEscapesAreDecoded) {
  struct TextCase {
    std::string json;
    std::string text;
  };
  const TextCase cases[] = {
      {R"("plain")", "plain"},
      {R"("")", ""},
      {R"("a\"b\\c\/d")", "a\"b\\c/d"},
      {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
      {R"("\u0041\u00e9\u20AC")", "A\xc3\xa9\xe2\x82\xac"},
      {R"("\ud83c\udfb5")", "\xf0\x9f\x8e\xb5"},
      {R"("\u0000")", std::string(1, '\0')},
      {"\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5\x7f\"", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5\x7f"},
      {R"("dr\u0061ft")", "draft"},
  };
  for (const auto& c : cases) {
    auto result = parse_json(c.json);
    ASSERT_TRUE(result.ok) << c.json << ": " << result.error.text();
    ASSERT_TRUE(result.value.is_text());
    EXPECT_EQ(result.value.as_text(), c.text) << c.json;
  }
}

TEST(JsonReader, ObjectsKeepTheLastOfRepeatedKeysInAscendingOrder) {
  auto result = parse_json(R"({"b": 1, "a": [true, false, null], "b": "two", "\u00e9": {}, "Z": 0})");
  ASSERT_TRUE(result.ok) << result.error.text();
  const auto& object = result.value.as_object();
  std::vector<std::string> keys;
  for (const auto& [key, value] : object) keys.push_back(key);
  // Keys sort by byte value, so "Z" comes before "a", and the two-byte key, which starts with
  // 0xC3, comes last.
  EXPECT_EQ(keys, (std::vector<std::string>{"Z", "a", "b", "\xc3\xa9"}));
  EXPECT_EQ(object.at("b"), JsonValue("two"));
  EXPECT_EQ(object.at("a"), JsonValue(JsonList{true, false, nullptr}));
}

TEST(JsonReader, WhiteSpaceIsOnlyTheFourJsonCharacters) {
  EXPECT_EQ(error_of(" \t\r\n[ 1 , 2 ] \n"), "ok");
  EXPECT_EQ(error_of("\f[]"), "expected value at line 1 column 1");
  EXPECT_EQ(error_of("[]\v"), "trailing characters at line 1 column 3");
  // Runs of spaces of every length up to three words end exactly where the next byte is.
  for (std::size_t spaces = 0; spaces <= 24; ++spaces) {
    const std::string pad(spaces, ' ');
    EXPECT_EQ(error_of("[" + pad + "1," + pad + "\n" + pad + "2" + pad + "]"), "ok") << spaces;
    // The line break restarts the column, so x stands one past the padding; skipping a space too
    // few or too many would shift it.
    EXPECT_EQ(error_of("[1,\n" + pad + "x]"), "expected value at line 2 column " + std::to_string(spaces + 1))
        << spaces;
    // The tab counts as one column: with no spaces, the 2 stands at column 4.
    EXPECT_EQ(error_of("[1" + pad + "\t2]"),
              "expected `,` or `]` at line 1 column " + std::to_string(spaces + 4))
        << spaces;
  }
}

TEST(JsonReader, InvalidTypeNamesWhatWasFound) {
  struct TypeCase {
    std::string text;
    std::string error;
  };
  // Scalars are reported at their last character and containers at their opening bracket. Floats
  // are printed anew and not copied from the text, so 1e16 shows as 1e+16. A malformed word such
  // as nil gives its syntax error before any type mismatch.
  const TypeCase cases[] = {
      {"null", "invalid type: null, expected a string at line 1 column 4"},
      {" true", "invalid type: boolean `true`, expected a string at line 1 column 5"},
      {"12", "invalid type: integer `12`, expected a string at line 1 column 2"},
      {"-3", "invalid type: integer `-3`, expected a string at line 1 column 2"},
      {"2.0", "invalid type: floating point `2.0`, expected a string at line 1 column 3"},
      {"1e16", "invalid type: floating point `1e+16`, expected a string at line 1 column 4"},
      {"[1]", "invalid type: sequence, expected a string at line 1 column 1"},
      {"{}", "invalid type: map, expected a string at line 1 column 1"},
      {"nil", "expected ident at line 1 column 2"},
  };
  for (const auto& c : cases) {
    JsonReader reader(c.text);
    std::string text;
    EXPECT_FALSE(reader.read_text(text));
    EXPECT_EQ(reader.error_text(), c.error) << c.text;
  }
  JsonReader reader("\"a\\\"b\\\\c\\td\\u0001\\n\\r\"");
  bool flag = false;
  EXPECT_FALSE(reader.read_flag(flag));
  EXPECT_EQ(reader.error().message,
            "invalid type: string \"a\\\"b\\\\c\\td\\u{1}\\n\\r\", expected a boolean");
}

TEST(JsonReader, PullReadingWalksTokens) {
  JsonReader reader(R"( { "name" : "x", "list": [1, -2, 3.5], "flag": true, "none": null } )");
  ASSERT_TRUE(reader.begin_object());
  std::string_view key;
  std::vector<std::string> keys;
  std::string name;
  std::vector<double> numbers;
  bool flag = false;
  // The flag starts true and is handed to each call, which updates it, so the loop has no step of
  // its own. The loop ends both at the closing brace and on an error, which is why failed() is
  // asked afterwards. The inner list needs its own flag for the same reason.
  for (bool first = true; reader.object_next(first, key);) {
    keys.emplace_back(key);
    if (key == "name") {
      ASSERT_TRUE(reader.read_text(name));
    } else if (key == "list") {
      ASSERT_TRUE(reader.begin_array());
      for (bool f = true; reader.array_next(f);) {
        JsonNumber n;
        ASSERT_TRUE(reader.read_number(n));
        numbers.push_back(n.as_double());
      }
      ASSERT_FALSE(reader.failed());
    } else if (key == "flag") {
      ASSERT_TRUE(reader.read_flag(flag));
    } else {
      ASSERT_TRUE(reader.read_null());
    }
  }
  ASSERT_FALSE(reader.failed()) << reader.error_text();
  EXPECT_TRUE(reader.finish());
  // Pull reading gives keys in the order of the text, unlike a parsed object, which sorts them.
  EXPECT_EQ(keys, (std::vector<std::string>{"name", "list", "flag", "none"}));
  EXPECT_EQ(name, "x");
  EXPECT_EQ(numbers, (std::vector<double>{1, -2, 3.5}));
  EXPECT_TRUE(flag);
  EXPECT_EQ(reader.depth(), 0u);
}

TEST(JsonReader, FirstErrorIsKept) {
  JsonReader reader("[x");
  EXPECT_TRUE(reader.begin_array());
  bool first = true;
  // Succeeds although x is no value: this call only finds that another item follows, and reading
  // the item reports the error.
  EXPECT_TRUE(reader.array_next(first));
  JsonValue value;
  EXPECT_FALSE(reader.read_value(value));
  // Returns false and leaves the earlier error in place, so the text below still names column 2.
  EXPECT_FALSE(reader.fail("another"));
  EXPECT_FALSE(reader.finish());
  EXPECT_EQ(reader.error_text(), "expected value at line 1 column 2");
}

}  // namespace
}  // namespace sonvira::codec
