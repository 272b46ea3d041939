#include "audio/pcm/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace sonvira::audio::pcm {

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

std::expected<FileReader, OpenError> FileReader::open(const std::string& path) {
  auto opened = open_regular_file(path);
  if (!opened) return std::unexpected(opened.error());
  // No larger than the file (a small file costs a small buffer), at least a little in case it grows.
  const std::size_t buffer = static_cast<std::size_t>(
      std::clamp<std::uint64_t>(opened->length, std::uint64_t{4096}, std::uint64_t{kBufferBytes}));
  return FileReader(opened->fd, buffer);
}

FileReader::FileReader(int fd, std::size_t buffer_bytes)
    : fd_(fd), buffer_(new std::byte[buffer_bytes]), buffer_size_(buffer_bytes) {}

FileReader::FileReader(FileReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      buffer_(std::move(other.buffer_)),
      buffer_size_(other.buffer_size_),
      buffer_start_(other.buffer_start_),
      begin_(other.begin_),
      end_(other.end_) {}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    buffer_ = std::move(other.buffer_);
    buffer_size_ = other.buffer_size_;
    buffer_start_ = other.buffer_start_;
    begin_ = other.begin_;
    end_ = other.end_;
  }
  return *this;
}

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

std::expected<std::size_t, PcmError> FileReader::read_at(std::uint64_t at, std::byte* out, std::size_t size) {
  while (true) {
    const ssize_t got = ::pread(fd_, out, size, static_cast<off_t>(at));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return std::unexpected(PcmError::io(std::error_code(errno, std::generic_category())));
  }
}

void FileReader::seek(std::uint64_t position) {
  if (position >= buffer_start_ && position - buffer_start_ <= end_) {
    begin_ = static_cast<std::size_t>(position - buffer_start_);
    return;
  }
  buffer_start_ = position;
  begin_ = 0;
  end_ = 0;
}

std::expected<void, PcmError> FileReader::read_exact(std::span<std::byte> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    if (begin_ == end_) {
      buffer_start_ += end_;
      begin_ = 0;
      end_ = 0;
      const std::size_t wanted = out.size() - filled;
      if (wanted >= buffer_size_) {
        // A large read goes straight to its destination.
        auto got = read_at(buffer_start_, out.data() + filled, wanted);
        if (!got) return std::unexpected(got.error());
        if (*got == 0) return std::unexpected(PcmError::corrupted(kUnexpectedEndOfFile));
        buffer_start_ += *got;
        filled += *got;
        continue;
      }
      auto got = read_at(buffer_start_, buffer_.get(), buffer_size_);
      if (!got) return std::unexpected(got.error());
      if (*got == 0) return std::unexpected(PcmError::corrupted(kUnexpectedEndOfFile));
      end_ = *got;
    }
    const std::size_t n = std::min(end_ - begin_, out.size() - filled);
    std::memcpy(out.data() + filled, buffer_.get() + begin_, n);
    begin_ += n;
    filled += n;
  }
  return {};
}

}  // namespace sonvira::audio::pcm
