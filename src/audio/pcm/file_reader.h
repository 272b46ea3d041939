#pragma once

// Buffered, exact-length reads from one open file, shared by the WAV and AIFF readers. Reads go through a
// buffer (positioned reads, no separate seeks), so walking chunks and streaming samples costs one system call
// per buffer, never one per field or sample.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <system_error>

namespace sonvira::audio::pcm {

enum class PcmErrorKind : std::uint8_t {
  Corrupted,
  UnsupportedData,
  Io,
};

// A failure of a PCM reader, worded once; each caller maps it to its own error kinds (the message is the
// reason after "Audio file is corrupted: " / "Unsupported audio data: ", or the system's text for Io).
struct PcmError {
  PcmErrorKind kind = PcmErrorKind::Corrupted;
  std::string message;

  static PcmError corrupted(std::string message) { return {PcmErrorKind::Corrupted, std::move(message)}; }
  static PcmError unsupported(std::string message) {
    return {PcmErrorKind::UnsupportedData, std::move(message)};
  }
  static PcmError io(const std::error_code& error) { return {PcmErrorKind::Io, error.message()}; }

  bool operator==(const PcmError&) const = default;
};

inline constexpr const char* kUnexpectedEndOfFile = "Unexpected end of file.";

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

class FileReader {
 public:
  static constexpr std::size_t kBufferBytes = std::size_t{256} * 1024;

  // Opens a regular file for reading (see open_regular_file).
  static std::expected<FileReader, OpenError> open(const std::string& path);

  FileReader(FileReader&& other) noexcept;
  FileReader& operator=(FileReader&& other) noexcept;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader();

  // Fills `out` from the current position. A file that ends first gives Corrupted "Unexpected end of file.";
  // any other failure gives Io.
  std::expected<void, PcmError> read_exact(std::span<std::byte> out);
  // Moves to an absolute position; the next read starts there.
  void seek(std::uint64_t position);
  std::uint64_t position() const { return buffer_start_ + begin_; }

 private:
  FileReader(int fd, std::size_t buffer_bytes);
  // Reads at the file position `at` into `out`; gives the byte count (0 at the end of the file).
  std::expected<std::size_t, PcmError> read_at(std::uint64_t at, std::byte* out, std::size_t size);

  int fd_ = -1;
  // Not value-initialised: every byte read from it was first written by a read.
  std::unique_ptr<std::byte[]> buffer_;
  std::size_t buffer_size_ = 0;
  std::uint64_t buffer_start_ = 0;  // file position of buffer_[0]
  std::size_t begin_ = 0;           // next unread byte
  std::size_t end_ = 0;             // bytes held
};

}  // namespace sonvira::audio::pcm
