#include "audio/file/buffered_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace sonvira::audio {

std::expected<OpenedFile, OpenError> open_regular_file(const std::string& path) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(OpenError{std::error_code(errno, std::generic_category()), false});
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const std::error_code error(errno, std::generic_category());
    ::close(fd);
    return std::unexpected(OpenError{error, false});
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::unexpected(OpenError{{}, true});
  }
  return OpenedFile{fd, static_cast<std::uint64_t>(info.st_size)};
}

std::expected<BufferedFile, OpenError> BufferedFile::open(const std::string& path, std::size_t buffer_bytes) {
  return open_fitted(path, buffer_bytes, buffer_bytes);
}

std::expected<BufferedFile, OpenError> BufferedFile::open_fitted(const std::string& path,
                                                                 std::size_t min_bytes,
                                                                 std::size_t max_bytes) {
  auto opened = open_regular_file(path);
  if (!opened) return std::unexpected(opened.error());
  const std::size_t floor = std::max<std::size_t>(min_bytes, 1);
  const auto buffer =
      static_cast<std::size_t>(std::clamp<std::uint64_t>(opened->length, floor, std::max(floor, max_bytes)));
  return BufferedFile(opened->fd, opened->length, buffer);
}

BufferedFile::BufferedFile(int fd, std::uint64_t length, std::size_t buffer_bytes)
    : fd_(fd), length_(length), buffer_(new std::byte[buffer_bytes]), buffer_size_(buffer_bytes) {}

BufferedFile::BufferedFile(BufferedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      length_(other.length_),
      buffer_(std::move(other.buffer_)),
      buffer_size_(other.buffer_size_),
      buffer_start_(other.buffer_start_),
      begin_(other.begin_),
      end_(other.end_),
      at_end_(other.at_end_) {}

BufferedFile& BufferedFile::operator=(BufferedFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    length_ = other.length_;
    buffer_ = std::move(other.buffer_);
    buffer_size_ = other.buffer_size_;
    buffer_start_ = other.buffer_start_;
    begin_ = other.begin_;
    end_ = other.end_;
    at_end_ = other.at_end_;
  }
  return *this;
}

BufferedFile::~BufferedFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::expected<std::size_t, std::error_code> BufferedFile::read_at(std::uint64_t at, std::byte* out,
                                                                  std::size_t size) {
  while (true) {
    const ssize_t got = ::pread(fd_, out, size, static_cast<off_t>(at));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return std::unexpected(std::error_code(errno, std::generic_category()));
  }
}

void BufferedFile::restart_at(std::uint64_t position) {
  buffer_start_ = position;
  begin_ = 0;
  end_ = 0;
  at_end_ = false;
}

void BufferedFile::seek(std::uint64_t position) {
  if (position >= buffer_start_ && position - buffer_start_ <= end_) {
    begin_ = static_cast<std::size_t>(position - buffer_start_);
    return;
  }
  restart_at(position);
}

std::expected<void, ReadError> BufferedFile::read_exact(std::span<std::byte> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    if (begin_ == end_) {
      restart_at(buffer_start_ + end_);
      const std::size_t wanted = out.size() - filled;
      if (wanted >= buffer_size_) {
        // A large read goes straight to its destination.
        auto got = read_at(buffer_start_, out.data() + filled, wanted);
        if (!got) return std::unexpected(ReadError{got.error()});
        if (*got == 0) return std::unexpected(ReadError{});
        buffer_start_ += *got;
        filled += *got;
        continue;
      }
      auto got = read_at(buffer_start_, buffer_.get(), buffer_size_);
      if (!got) return std::unexpected(ReadError{got.error()});
      if (*got == 0) return std::unexpected(ReadError{});
      end_ = *got;
    }
    const std::size_t n = std::min(end_ - begin_, out.size() - filled);
    std::memcpy(out.data() + filled, buffer_.get() + begin_, n);
    begin_ += n;
    filled += n;
  }
  return {};
}

std::expected<std::span<const std::byte>, std::error_code> BufferedFile::window(std::size_t at_least) {
  if (end_ - begin_ < at_least && !at_end_) {
    if (begin_ > 0) {
      std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
      buffer_start_ += begin_;
      end_ -= begin_;
      begin_ = 0;
    }
    while (end_ < buffer_size_ && !at_end_) {
      auto got = read_at(buffer_start_ + end_, buffer_.get() + end_, buffer_size_ - end_);
      if (!got) return std::unexpected(got.error());
      if (*got == 0) at_end_ = true;
      end_ += *got;
    }
  }
  return std::span<const std::byte>(buffer_.get() + begin_, end_ - begin_);
}

void BufferedFile::consume(std::size_t count) {
  begin_ += std::min(count, end_ - begin_);
}

}  // namespace sonvira::audio
