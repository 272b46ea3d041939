#include "store/reference_tag_rules.h"

#include <gtest/gtest.h>

namespace sonvira::store {
namespace {

using Tags = std::vector<std::string>;

std::string message(const std::expected<Tags, StorageError>& result) {
  return result ? "ok" : storage_error_message(result.error());
}

TEST(ReferenceTagRules, CountsBeforeTrimming) {
  EXPECT_EQ(normalize_reference_tags(Tags(20, "x"))->size(), 1u);
  Tags blanks(21, " ");
  EXPECT_EQ(message(normalize_reference_tags(blanks)), "A reference entry cannot contain more than 20 tags.");
}

TEST(ReferenceTagRules, LengthInCharactersAfterTrimming) {
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "\xC3\xA9";  // é, two bytes each
  EXPECT_EQ(*normalize_reference_tags({" " + forty + "\xE3\x80\x80"}), Tags{forty});
  EXPECT_EQ(message(normalize_reference_tags({"ok", forty + "e", std::string(100, 'x')})),
            "Reference tag is longer than 40 characters.");
  const std::string thirty_eight(38, 'a');
  EXPECT_EQ(*normalize_reference_tags({" " + thirty_eight + " "}), Tags{thirty_eight});
}

TEST(ReferenceTagRules, DropsBlanksAndCaseRepeatsKeepingFirstSpelling) {
  EXPECT_EQ(*normalize_reference_tags({}), Tags{});
  EXPECT_EQ(*normalize_reference_tags({"", " \t", "\xC2\xA0"}), Tags{});
  EXPECT_EQ(*normalize_reference_tags({"DeepHouse", "deephouse ", "DEEPHOUSE", "Techno"}),
            (Tags{"DeepHouse", "Techno"}));
  // Accented capitals and Greek final sigma fold as Unicode says.
  EXPECT_EQ(*normalize_reference_tags({"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"}),
            Tags{"\xC3\x89t\xC3\xA9"});
  EXPECT_EQ(
      *normalize_reference_tags({"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82"}),
      Tags{"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3"});
  EXPECT_EQ(*normalize_reference_tags({"b", "A", "a", "B", "c"}), (Tags{"b", "A", "c"}));
}

}  // namespace
}  // namespace sonvira::store
