#include "platform/line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace sonvira::platform {
namespace {

// Everything the reader hands out from `input` written into a pipe `piece` bytes at a time, so lines cross
// the reads at every place.
std::vector<std::string> lines_of(const std::string& input, std::size_t piece) {
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  std::thread writer([&] {
    for (std::size_t at = 0; at < input.size(); at += piece) {
      const std::size_t count = std::min(piece, input.size() - at);
      EXPECT_EQ(::write(ends[1], input.data() + at, count), static_cast<ssize_t>(count));
    }
    ::close(ends[1]);
  });
  std::vector<std::string> lines;
  LineReader reader(ends[0]);
  while (auto line = reader.next()) lines.push_back(std::move(*line));
  EXPECT_FALSE(reader.next().has_value());  // the end stays the end
  writer.join();
  ::close(ends[0]);
  return lines;
}

TEST(LineReader, SplitsAsGetlineDoes) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"no input", "", {}},
      {"lines ending in a newline", "{\"cmd\":1}\n{\"cmd\":2}\n", {"{\"cmd\":1}", "{\"cmd\":2}"}},
      {"a last line without one", "a\nlast", {"a", "last"}},
      {"empty lines are lines", "\n\nx\n\n", {"", "", "x", ""}},
      {"a carriage return is kept", "a\r\nb\r\n", {"a\r", "b\r"}},
      {"a lone newline", "\n", {""}},
      {"bytes of every value but the newline pass",
       std::string("\0\xff\t ", 4) + "\n",
       {std::string("\0\xff\t ", 4)}},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{65536}}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", written " << piece << " bytes at a time");
      EXPECT_EQ(lines_of(c.input, piece), c.lines);
    }
  }
}

// Lines longer than one read of the reader, and short ones around them, come out whole and in order.
TEST(LineReader, LongLinesComeOutWhole) {
  std::string longest(5 << 20, '7');
  for (std::size_t i = 0; i < longest.size(); i += 4) longest[i] = ',';
  const std::string second(std::size_t{1} << 20, 'x');  // exactly one read's worth
  const std::string input = "first\n" + longest + "\n" + second + "\nshort\n" + longest;
  for (std::size_t piece : {std::size_t{4093}, std::size_t{1} << 20, std::size_t{3} << 20}) {
    SCOPED_TRACE(piece);
    const std::vector<std::string> lines = lines_of(input, piece);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "first");
    EXPECT_TRUE(lines[1] == longest);
    EXPECT_TRUE(lines[2] == second);
    EXPECT_EQ(lines[3], "short");
    EXPECT_TRUE(lines[4] == longest);
  }
}

}  // namespace
}  // namespace sonvira::platform
