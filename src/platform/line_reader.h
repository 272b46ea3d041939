#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace sonvira::platform {

// Splits what a file descriptor delivers into lines, reading with read(2) a large piece at a time. Nothing
// goes through stdio, whose per-character locking makes a line of tens of megabytes (a PDF's bytes as JSON
// numbers) cost seconds; here a line costs a search for its end and the copy into the string handed out.
// Lines are what std::getline gives: the text before each '\n' (a '\r' before it is kept), and the text
// after the last '\n' when there is any.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  // The next line, or nothing once the input has ended. A read error ends the input as its end does.
  std::optional<std::string> next();

 private:
  // Reads the next piece into the buffer; false at the end of the input.
  bool fill();

  int fd_;
  std::unique_ptr<char[]> piece_;
  std::size_t begin_ = 0;  // the bytes of the piece not handed out yet: [begin_, end_)
  std::size_t end_ = 0;
  std::string line_;  // the line being read, as far as the pieces before have brought it
  bool ended_ = false;
};

}  // namespace sonvira::platform
