#include "audio/pcm/chunks.h"

#include <span>

namespace sonvira::audio::pcm {

std::expected<std::uint16_t, PcmError> read_u16(FileReader& file, ByteOrder order) {
  std::array<std::byte, 2> bytes{};
  if (auto read = file.read_exact(bytes); !read) return std::unexpected(std::move(read.error()));
  return load_u16(bytes.data(), order);
}

std::expected<std::uint32_t, PcmError> read_u32(FileReader& file, ByteOrder order) {
  std::array<std::byte, 4> bytes{};
  if (auto read = file.read_exact(bytes); !read) return std::unexpected(std::move(read.error()));
  return load_u32(bytes.data(), order);
}

std::expected<std::array<char, 4>, PcmError> read_tag(FileReader& file) {
  std::array<std::byte, 4> bytes{};
  if (auto read = file.read_exact(bytes); !read) return std::unexpected(std::move(read.error()));
  std::array<char, 4> tag{};
  std::memcpy(tag.data(), bytes.data(), 4);
  return tag;
}

std::expected<std::array<std::byte, 10>, PcmError> read_extended(FileReader& file) {
  std::array<std::byte, 10> bytes{};
  if (auto read = file.read_exact(bytes); !read) return std::unexpected(std::move(read.error()));
  return bytes;
}

std::expected<Chunk, PcmError> read_chunk_header(FileReader& file, std::uint64_t file_length, ByteOrder order,
                                                 const ChunkWalkTexts& texts) {
  auto id = read_tag(file);
  if (!id) return std::unexpected(std::move(id.error()));
  auto size = read_u32(file, order);
  if (!size) return std::unexpected(std::move(size.error()));
  Chunk chunk;
  chunk.id = *id;
  chunk.size = *size;
  chunk.body_start = file.position();
  chunk.body_end = chunk.body_start + chunk.size;
  if (chunk.body_end < chunk.body_start)
    return std::unexpected(PcmError::corrupted(std::string(texts.size_overflow)));
  if (chunk.body_end > file_length)
    return std::unexpected(PcmError::corrupted(std::string(texts.beyond_file)));
  return chunk;
}

std::string lossy_text(std::string_view bytes) {
  std::string out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = lead < 0x80             ? 1
                         : (lead & 0xE0) == 0xC0 ? 2
                         : (lead & 0xF0) == 0xE0 ? 3
                         : (lead & 0xF8) == 0xF0 ? 4
                                                 : 0;
    bool valid = length > 0 && i + length <= bytes.size();
    char32_t value = length == 1   ? lead
                     : length == 2 ? (lead & 0x1F)
                     : length == 3 ? (lead & 0x0F)
                                   : (lead & 0x07);
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      valid = (next & 0xC0) == 0x80;
      value = (value << 6) | (next & 0x3F);
    }
    if (valid) {
      constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
      valid = value >= kMinimum[length] && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    }
    if (valid) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      out.append("\xEF\xBF\xBD");
      ++i;
    }
  }
  return out;
}

}  // namespace sonvira::audio::pcm
