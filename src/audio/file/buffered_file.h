#pragma once

// One open regular file and a buffer of its bytes: the one way the audio readers read a file. Two ways of
// reading share the buffer. Exact reads fill a caller's span from a position that moves on (the WAV and
// AIFF chunk walk and their sample blocks): one system call per buffer, never one per field or sample, and
// a read larger than the buffer goes straight to its destination. A window shows the bytes ahead of the
// position for a decoder that takes what it needs and says how much it consumed (the MP3 decoders): the
// window is refilled, what is left moved to its front and the buffer filled up, whenever fewer bytes than
// the decoder asks for are left. Reads are positioned (pread), so a seek costs no system call.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <system_error>

namespace sonvira::audio {

// Why a file could not be opened for reading: the system's error, or a handle that is not a regular file
// (a FIFO, a device or a folder found at the path, for example one put there after the path was checked).
struct OpenError {
  std::error_code error;  // empty when `not_regular`
  bool not_regular = false;
};

// Opens `path` for reading without waiting (a FIFO without a writer would otherwise block the open) and
// gives the descriptor only when it is a regular file, with the file's length from the open handle.
struct OpenedFile {
  int fd = -1;
  std::uint64_t length = 0;
};
std::expected<OpenedFile, OpenError> open_regular_file(const std::string& path);

// An exact read that could not be served: the system's error, or (no error) the file ended first.
struct ReadError {
  std::error_code error;
  bool end_of_file() const { return !error; }
};

class BufferedFile {
 public:
  // Opens a regular file (see open_regular_file) with a buffer of `buffer_bytes` (at least one).
  static std::expected<BufferedFile, OpenError> open(const std::string& path, std::size_t buffer_bytes);
  // Opens a regular file with a buffer of the file's length, kept between `min_bytes` and `max_bytes`: a
  // short file is held whole in a buffer no larger than it needs.
  static std::expected<BufferedFile, OpenError> open_fitted(const std::string& path, std::size_t min_bytes,
                                                            std::size_t max_bytes);

  BufferedFile(BufferedFile&& other) noexcept;
  BufferedFile& operator=(BufferedFile&& other) noexcept;
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;
  ~BufferedFile();

  // The file's length when it was opened.
  std::uint64_t length() const { return length_; }
  std::size_t buffer_bytes() const { return buffer_size_; }

  // Fills `out` from the current position and moves past it.
  std::expected<void, ReadError> read_exact(std::span<std::byte> out);

  // Moves to an absolute position; the next read starts there. A position inside the bytes held keeps them.
  void seek(std::uint64_t position);
  std::uint64_t position() const { return buffer_start_ + begin_; }

  // The bytes from the position on: at least `at_least` of them (or the whole buffer, when that is less)
  // unless the file ends first; empty at the end of the file. Valid until the next call other than
  // `consume`.
  std::expected<std::span<const std::byte>, std::error_code> window(std::size_t at_least);
  // Moves past `count` bytes of the window (at most what it holds).
  void consume(std::size_t count);
  // How many bytes the window holds now, without reading.
  std::size_t held() const { return end_ - begin_; }
  // Whether a read has met the end of the file and every byte before it was consumed.
  bool exhausted() const { return begin_ == end_ && at_end_; }

 private:
  BufferedFile(int fd, std::uint64_t length, std::size_t buffer_bytes);
  // Reads at the file position `at` into `out`; gives the byte count (0 at the end of the file).
  std::expected<std::size_t, std::error_code> read_at(std::uint64_t at, std::byte* out, std::size_t size);
  // Drops the bytes held; the next read starts at `position`.
  void restart_at(std::uint64_t position);

  int fd_ = -1;
  std::uint64_t length_ = 0;
  // Not value-initialised: every byte read from it was first written by a read.
  std::unique_ptr<std::byte[]> buffer_;
  std::size_t buffer_size_ = 0;
  std::uint64_t buffer_start_ = 0;  // file position of buffer_[0]
  std::size_t begin_ = 0;           // next unread byte
  std::size_t end_ = 0;             // bytes held
  bool at_end_ = false;             // a read at buffer_start_ + end_ found the end of the file
};

}  // namespace sonvira::audio
