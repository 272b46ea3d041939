#include "platform/line_reader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

namespace sonvira::platform {
namespace {

// Short lines are read through one piece of this size, reused; a line that goes on past its first piece
// continues in pieces of the long size, so that copying it out holds at most one such piece twice.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
constexpr std::size_t kLongLinePieceBytes = std::size_t{4} << 20;

}  // namespace

LineReader::Piece::Piece(std::size_t size) {
  void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  bytes_ = static_cast<char*>(mapped);
  size_ = size;
}

LineReader::Piece::Piece(Piece&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)) {}

LineReader::Piece& LineReader::Piece::operator=(Piece&& other) noexcept {
  if (this != &other) {
    if (bytes_) ::munmap(bytes_, size_);
    bytes_ = std::exchange(other.bytes_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

LineReader::Piece::~Piece() {
  if (bytes_) ::munmap(bytes_, size_);
}

std::optional<std::string> LineReader::next() {
  while (true) {
    if (scan_ < end_) {
      const char* from = piece_.bytes() + scan_;
      if (const void* found = std::memchr(from, '\n', end_ - scan_)) {
        const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - piece_.bytes());
        std::string line = take_line(at);
        begin_ = at + 1;
        scan_ = begin_;
        return line;
      }
      scan_ = end_;
    }
    if (piece_.bytes() && end_ == piece_.size()) {
      if (begin_ > 0) {
        // The start of a line at the end of a full piece moves to its front, and the piece reads on.
        std::memmove(piece_.bytes(), piece_.bytes() + begin_, end_ - begin_);
        end_ -= begin_;
        scan_ -= begin_;
        begin_ = 0;
      } else {
        // A piece that the line fills is kept with the line, and reading goes on in a fresh one.
        parts_.push_back(Part{std::move(piece_), begin_, end_});
        piece_ = Piece{};
        begin_ = end_ = scan_ = 0;
      }
    }
    if (ended_ || !fill()) {
      ended_ = true;
      if (parts_.empty() && begin_ == end_) return std::nullopt;
      std::string line = take_line(end_);
      begin_ = scan_ = end_;
      return line;
    }
  }
}

std::string LineReader::take_line(std::size_t end) {
  std::size_t length = end - begin_;
  for (const Part& part : parts_) length += part.end - part.begin;
  std::string line;
  line.resize_and_overwrite(length, [&](char* out, std::size_t) {
    for (Part& part : parts_) {
      std::memcpy(out, part.piece.bytes() + part.begin, part.end - part.begin);
      out += part.end - part.begin;
      part.piece = Piece{};
    }
    if (end > begin_) std::memcpy(out, piece_.bytes() + begin_, end - begin_);
    return length;
  });
  parts_.clear();
  return line;
}

bool LineReader::fill() {
  if (begin_ == end_) {
    // Nothing of the piece is pending: it serves again from its start, or, when it is a long line's piece,
    // it is given back for a short one.
    if (parts_.empty() && piece_.size() > kPieceBytes) piece_ = Piece{};
    begin_ = end_ = scan_ = 0;
  }
  if (!piece_.bytes()) piece_ = Piece(parts_.empty() ? kPieceBytes : kLongLinePieceBytes);
  while (true) {
    const ssize_t got = ::read(fd_, piece_.bytes() + end_, piece_.size() - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    return false;
  }
}

}  // namespace sonvira::platform
