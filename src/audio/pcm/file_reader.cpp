#include "audio/pcm/file_reader.h"

#include <algorithm>

namespace sonvira::audio::pcm {

std::expected<FileReader, OpenError> FileReader::open(const std::string& path) {
  auto opened = open_regular_file(path);
  if (!opened) return std::unexpected(opened.error());
  const std::size_t buffer = static_cast<std::size_t>(
      std::clamp<std::uint64_t>(opened->length, std::uint64_t{4096}, std::uint64_t{kBufferBytes}));
  return FileReader(BufferedFile::adopt(*opened, buffer));
}

std::expected<void, PcmError> FileReader::read_exact(std::span<std::byte> out) {
  auto read = file_.read_exact(out);
  if (read) return {};
  if (read.error().end_of_file()) return std::unexpected(PcmError::corrupted(kUnexpectedEndOfFile));
  return std::unexpected(PcmError::io(read.error().error));
}

}  // namespace sonvira::audio::pcm
