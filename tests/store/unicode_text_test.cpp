#include "store/unicode_text.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/text_field.h"

namespace sonvira::store {
namespace {

TEST(UnicodeText, TrimsEveryWhiteSpaceCharacterAndNothingElse) {
  // Every White_Space code point, as UTF-8.
  const std::string all_white =
      "\t\n\v\f\r \xC2\x85\xC2\xA0\xE1\x9A\x80\xE2\x80\x80\xE2\x80\x8A\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAF"
      "\xE2\x81\x9F\xE3\x80\x80";
  EXPECT_EQ(trim_white_space(all_white + "a b" + all_white), "a b");
  EXPECT_TRUE(is_blank(all_white));
  EXPECT_TRUE(is_blank(""));
  // U+200B ZERO WIDTH SPACE and U+FEFF are not White_Space.
  EXPECT_EQ(trim_white_space("\xE2\x80\x8B"
                             "x"),
            "\xE2\x80\x8B"
            "x");
  EXPECT_FALSE(is_blank("\xEF\xBB\xBF"));
  EXPECT_EQ(trim_white_space("  \xFF  "), "\xFF");
  EXPECT_EQ(trim_white_space("a\xE2\x80 \xC2\xA0"), "a\xE2\x80");  // a cut character stays
  EXPECT_EQ(trim_white_space("\xC2\xA0\xE3\x80\x80"), "");
  EXPECT_EQ(trim_white_space(" x "), "x");
}

TEST(UnicodeText, CountsCharactersNotBytes) {
  EXPECT_EQ(count_characters(""), 0u);
  EXPECT_EQ(count_characters("abc"), 3u);
  EXPECT_EQ(count_characters("\xD0\x9F\xD1\x80\xD0\xB8"), 3u);  // "При"
  EXPECT_EQ(count_characters("\xF0\x9F\x8E\xB5"), 1u);
}

TEST(UnicodeText, FullCaseMappings) {
  EXPECT_EQ(to_lower_full("\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3"),
            "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82");                       // ΟΔΟΣ → οδος
  EXPECT_EQ(to_lower_full("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");  // ÉTÉ → été
  EXPECT_EQ(to_lower_full("\xC4\xB0"), "i\xCC\x87");  // İ → i + combining dot (full mapping)
  EXPECT_EQ(to_upper_full("wav"), "WAV");
  EXPECT_EQ(to_upper_full("stra\xC3\x9F"
                          "e"),
            "STRASSE");
}

TEST(CheckTextField, TrimsAndChecksLimitsInCharacters) {
  EXPECT_EQ(*check_text_field("  name \xC2\xA0", "Project name", 80, false), "name");
  EXPECT_EQ(storage_error_message(check_text_field(" \t ", "Project name", 80, false).error()),
            "Project name is empty.");
  EXPECT_EQ(*check_text_field(" \t ", "Reference tag", 40, true), "");
  const std::string forty_cyrillic = [] {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "\xD0\xB6";
    return s;
  }();
  EXPECT_EQ(*check_text_field(" " + forty_cyrillic + " ", "Reference tag", 40, true), forty_cyrillic);
  EXPECT_EQ(storage_error_message(check_text_field(forty_cyrillic + "x", "Reference tag", 40, true).error()),
            "Reference tag is longer than 40 characters.");
}

}  // namespace
}  // namespace sonvira::store

namespace sonvira::store {
namespace {

// ICU's own reading of the text's ends: forwards over the leading White_Space and backwards over the
// trailing one, a malformed sequence stopping either.
std::string_view icu_trim(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t begin = 0;
  while (begin < length) {
    int32_t next = begin;
    UChar32 c = 0;
    U8_NEXT(bytes, next, length, c);
    if (c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
    begin = next;
  }
  int32_t end = length;
  while (end > begin) {
    int32_t before = end;
    UChar32 c = 0;
    U8_PREV(bytes, begin, before, c);
    if (c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
    end = before;
  }
  return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

// Texts made of pieces that meet at their edges: white space of every length, letters, and broken
// sequences (stray continuation bytes, cut-off leads, overlong and surrogate forms).
TEST(UnicodeText, TrimAgreesWithIcuAroundWhiteSpaceAndBrokenSequences) {
  const std::vector<std::string> pieces = {
      " ",
      "\t",
      "\xc2\xa0",
      "\xc2\x85",
      "\xe1\x9a\x80",
      "\xe2\x80\x80",
      "\xe2\x80\xa8",
      "\xe3\x80\x80",
      "\xe2\x80\x8b",
      "a",
      "\xd0\xaf",
      "\xf0\x9f\x8e\xb5",
      "\x80",
      "\xbf\x80",
      "\xe2\x80",
      "\xe2",
      "\xc2",
      "\xf0\x9f\x8e",
      "\xc0\xa0",
      "\xed\xa0\x80",
      "\xe0\x80\xa0",
      "\xff",
      "\xf4\x90\x80\x80",
  };
  std::uint32_t state = 12345;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const std::uint32_t count = next() % 6;
    for (std::uint32_t i = 0; i < count; ++i) text += pieces[next() % pieces.size()];
    ASSERT_EQ(trim_white_space(text), icu_trim(text)) << ::testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace sonvira::store
