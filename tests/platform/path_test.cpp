#include "platform/path.h"

#include <gtest/gtest.h>

#include "platform/utf8.h"

namespace sonvira::platform {
namespace {

TEST(Path, JoinsWithOneSeparator) {
  EXPECT_EQ(join_path("/a", "b.json"), "/a/b.json");
  EXPECT_EQ(join_path("/a/", "b.json"), "/a/b.json");
  EXPECT_EQ(join_path("", "b.json"), "b.json");
  EXPECT_EQ(join_path("/a", "/etc/x"), "/etc/x");
  EXPECT_EQ(join_path("/", "x"), "/x");
}

TEST(Path, ParentAndFileName) {
  struct Case {
    const char* path;
    std::optional<std::string> parent;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"/home/u/.local/share/com.sonvira.desktop", "/home/u/.local/share", "com.sonvira.desktop"},
      {"/home/u/share/", "/home/u", "share"},
      {"/a//b", "/a", "b"},
      {"/a/./b", "/a", "b"},
      {"/a", "/", "a"},
      {"/", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"rel", "", "rel"},
      {"x/..", "x", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parent_path(c.path), c.parent) << c.path;
    EXPECT_EQ(file_name(c.path), c.name) << c.path;
  }
}

TEST(Path, SamePathComparesComponents) {
  EXPECT_TRUE(same_path("/a/b", "/a//b/"));
  EXPECT_TRUE(same_path("/a/./b", "/a/b"));
  EXPECT_FALSE(same_path("/a/b", "/a/B"));
  EXPECT_FALSE(same_path("/a/b", "a/b"));
  EXPECT_FALSE(same_path("/a/b/..", "/a"));
}

TEST(Utf8, AcceptsWellFormedAndRefusesTheRest) {
  EXPECT_TRUE(is_valid_utf8(""));
  EXPECT_TRUE(is_valid_utf8("plain"));
  EXPECT_TRUE(is_valid_utf8("\xCE\x9F\xCE\x94 \xE2\x82\xAC \xF0\x9F\x8E\xB5"));
  EXPECT_FALSE(is_valid_utf8("\xFF"));
  EXPECT_FALSE(is_valid_utf8("\x80"));
  EXPECT_FALSE(is_valid_utf8("\xC3"));              // cut short
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));          // overlong "/"
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80"));  // above U+10FFFF
  // Long ASCII runs around a multi-byte character, with the fault at every position.
  for (std::size_t at = 0; at < 20; ++at) {
    std::string text(20, 'a');
    text.insert(at, "\xD0\xB6");
    EXPECT_TRUE(is_valid_utf8(text)) << at;
    text[at + 1] = 'x';
    EXPECT_FALSE(is_valid_utf8(text)) << at;
  }
}

}  // namespace
}  // namespace sonvira::platform
