#pragma once

// Buffered, exact-length reads from one open file, shared by the WAV and AIFF readers, over the audio
// layer's buffered file: walking chunks and streaming samples costs one system call per buffer, never one
// per field or sample.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <utility>

#include "audio/file/buffered_file.h"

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

// The opening of a file and its buffer are the audio layer's one buffered file; the PCM readers see its
// failures as theirs.
using audio::open_regular_file;
using audio::OpenError;

// Exact-length reads for the WAV and AIFF readers, worded as their errors.
class FileReader {
 public:
  static constexpr std::size_t kBufferBytes = std::size_t{256} * 1024;

  // Opens a regular file for reading (see open_regular_file), with a buffer no larger than the file (a
  // small file costs a small buffer) and at least a little in case it grows.
  static std::expected<FileReader, OpenError> open(const std::string& path);

  // Fills `out` from the current position. A file that ends first gives Corrupted "Unexpected end of file.";
  // any other failure gives Io.
  std::expected<void, PcmError> read_exact(std::span<std::byte> out);
  // Moves to an absolute position; the next read starts there.
  void seek(std::uint64_t position) { file_.seek(position); }
  std::uint64_t position() const { return file_.position(); }
  // The file's length when it was opened.
  std::uint64_t length() const { return file_.length(); }

 private:
  explicit FileReader(BufferedFile file) : file_(std::move(file)) {}
  BufferedFile file_;
};

}  // namespace sonvira::audio::pcm
