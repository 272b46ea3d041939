#include "audio/pcm/file_reader.h"

#include <utility>

namespace sonvira::audio::pcm {

std::expected<FileReader, OpenError> FileReader::open(const std::string& path) {
  auto file = BufferedFile::open_fitted(path, 4096, kBufferBytes);
  if (!file) return std::unexpected(file.error());
  return FileReader(std::move(*file));
}

std::expected<void, PcmError> FileReader::read_exact(std::span<std::byte> out) {
  auto read = file_.read_exact(out);
  if (read) return {};
  if (read.error().end_of_file()) return std::unexpected(PcmError::corrupted(kUnexpectedEndOfFile));
  return std::unexpected(PcmError::io(read.error().error));
}

}  // namespace sonvira::audio::pcm
