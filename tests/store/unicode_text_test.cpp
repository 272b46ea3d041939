#include "store/unicode_text.h"

#include <gtest/gtest.h>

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
