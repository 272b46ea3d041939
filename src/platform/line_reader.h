#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace sonvira::platform {

// Splits what a file descriptor delivers into lines, reading with read(2) a large piece at a time. Nothing
// goes through stdio, whose per-character locking makes a line of tens of megabytes (a PDF's bytes as JSON
// numbers) cost seconds. A line is held once: the pieces it arrives in (a few MiB each) are kept until its
// end is found, then copied into the string handed out, each piece given back to the system as soon as it
// is copied, so a long line never sits in memory twice (a string grown as the line arrives would hold the old
// and the new buffer at each growth). Lines are what std::getline gives: the text before each '\n' (a '\r'
// before it is kept), and the text after the last '\n' when there is any.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  // The next line, or nothing once the input has ended. A read error ends the input as its end does.
  std::optional<std::string> next();

 private:
  // Pages of their own, mapped for the piece and unmapped when it goes, so that a freed piece is back with
  // the system at once (the allocator would keep small blocks for the process).
  class Piece {
   public:
    Piece() = default;
    explicit Piece(std::size_t size);
    Piece(Piece&& other) noexcept;
    Piece& operator=(Piece&& other) noexcept;
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;
    ~Piece();

    char* bytes() const { return bytes_; }
    std::size_t size() const { return size_; }

   private:
    char* bytes_ = nullptr;
    std::size_t size_ = 0;
  };
  // A stretch of the line being read, in a piece of its own.
  struct Part {
    Piece piece;
    std::size_t begin = 0;
    std::size_t end = 0;
  };

  // Reads more of the input into the piece, after what it holds; false at the end of the input.
  bool fill();
  // The parts so far and then [begin_, end) of the piece, as one string; the parts are given back.
  std::string take_line(std::size_t end);

  int fd_;
  Piece piece_;
  std::size_t begin_ = 0;  // the bytes of the piece not handed out yet: [begin_, end_)
  std::size_t end_ = 0;
  std::size_t scan_ = 0;     // where the search for the next '\n' goes on: [begin_, scan_) holds none
  std::vector<Part> parts_;  // the line being read, as far as the pieces before have brought it
  bool ended_ = false;
};

}  // namespace sonvira::platform
