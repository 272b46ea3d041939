#include "platform/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace sonvira::platform {
namespace {

constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

}  // namespace

std::optional<std::string> LineReader::next() {
  while (true) {
    if (begin_ < end_) {
      const char* from = piece_.get() + begin_;
      const std::size_t left = end_ - begin_;
      if (const void* found = std::memchr(from, '\n', left)) {
        const auto length = static_cast<std::size_t>(static_cast<const char*>(found) - from);
        line_.append(from, length);
        begin_ += length + 1;
        return std::exchange(line_, std::string());
      }
      line_.append(from, left);
      begin_ = end_;
    }
    if (ended_ || !fill()) {
      ended_ = true;
      if (line_.empty()) return std::nullopt;
      return std::exchange(line_, std::string());
    }
  }
}

bool LineReader::fill() {
  if (!piece_) piece_ = std::make_unique_for_overwrite<char[]>(kPieceBytes);
  begin_ = 0;
  end_ = 0;
  while (true) {
    const ssize_t got = ::read(fd_, piece_.get(), kPieceBytes);
    if (got > 0) {
      end_ = static_cast<std::size_t>(got);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    return false;
  }
}

}  // namespace sonvira::platform
