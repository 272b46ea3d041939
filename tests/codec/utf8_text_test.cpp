#include "codec/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sonvira::codec {
namespace {

// Each maximal start of a sequence that breaks off, and each byte that starts none, is one U+FFFD.
TEST(Utf8Text, IllFormedSequencesAreEachReplacedByOneReplacementCharacter) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases{
      {"caf\xC3\xA9", "caf\xC3\xA9"},                        // valid text stays as it is
      {"caf\xE9.wav", "caf" + r + ".wav"},                   // Latin-1
      {"\xF0\x9F\x8E.wav", r + ".wav"},                      // a four-byte sequence cut after three
      {"a\xF0\x9F\x8E", "a" + r},                            // ... at the very end
      {"\xC0\xAF", r + r},                                   // an overlong form: no valid start at all
      {"\xED\xA0\x80", r + r + r},                           // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},                   // beyond U+10FFFF
      {"\x80\xBF", r + r},                                   // stray continuation bytes
      {"\xE2\x82\xE2\x82\xAC", r + "\xE2\x82\xAC"},          // a cut sequence before a whole one
      {std::string("\0\xFF", 2), std::string("\0", 1) + r},  // U+0000 is valid text
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    replace_invalid_utf8(text);
    EXPECT_EQ(text, c.out) << c.in;
    EXPECT_TRUE(is_utf8(text));
  }
}

}  // namespace
}  // namespace sonvira::codec
