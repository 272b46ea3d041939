#pragma once

// The chunk walk of RIFF/WAVE and FORM/AIFF files, shared by every reader of those files (streaming analysis,
// whole-file decoding, header probe). Each caller words the walk's faults with its own texts and handles the
// chunks it knows in its own visitor.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <expected>
#include <string>
#include <string_view>

#include "audio/pcm/file_reader.h"

namespace sonvira::audio::pcm {

enum class ByteOrder : std::uint8_t {
  Little,
  Big,
};

inline std::uint16_t load_u16(const std::byte* p, ByteOrder order) {
  const auto b0 = static_cast<std::uint16_t>(p[0]);
  const auto b1 = static_cast<std::uint16_t>(p[1]);
  return order == ByteOrder::Little ? static_cast<std::uint16_t>(b0 | (b1 << 8))
                                    : static_cast<std::uint16_t>((b0 << 8) | b1);
}

inline std::uint32_t load_u32(const std::byte* p, ByteOrder order) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const auto b = static_cast<std::uint32_t>(p[order == ByteOrder::Little ? 3 - i : i]);
    v = (v << 8) | b;
  }
  return v;
}

// Field readers at the current position (a file that ends inside one gives "Unexpected end of file.").
std::expected<std::uint16_t, PcmError> read_u16(FileReader& file, ByteOrder order);
std::expected<std::uint32_t, PcmError> read_u32(FileReader& file, ByteOrder order);
std::expected<std::array<char, 4>, PcmError> read_tag(FileReader& file);
std::expected<std::array<std::byte, 10>, PcmError> read_extended(FileReader& file);

// What a layout reader checks beyond the chunk structure. The decoders take only the encodings they can
// read (`Decode`); the header probe describes any encoding and words its own faults (`Header`). Both walk
// the chunks, keep the same chunks and count the same frames, so the probe describes the audio the
// decoders read.
enum class LayoutChecks : std::uint8_t { Decode, Header };

struct Chunk {
  std::array<char, 4> id{};
  std::uint32_t size = 0;
  std::uint64_t body_start = 0;  // position after the 8-byte header
  std::uint64_t body_end = 0;    // body_start + size, within the file

  bool is(std::string_view tag) const {
    return tag.size() == 4 && std::memcmp(id.data(), tag.data(), 4) == 0;
  }
};

// The caller's texts for a chunk whose end overflows and one that extends beyond the file, e.g.
// "WAV chunk size overflow." and "WAV chunk extends beyond file size.".
struct ChunkWalkTexts {
  std::string_view size_overflow;
  std::string_view beyond_file;
};

// Reads the chunk header at the current position and checks its extent against the file length.
std::expected<Chunk, PcmError> read_chunk_header(FileReader& file, std::uint64_t file_length, ByteOrder order,
                                                 const ChunkWalkTexts& texts);

// Walks the chunks from `first_chunk` to the end of the file. At each step the walk ends when fewer than 8
// bytes remain; otherwise the header is read and checked, `visit(chunk)` runs with the file positioned at the
// body start (it may read any part of the body), and the walk continues at the body end rounded up to an even
// offset (a chunk with an odd end is followed by one pad byte). `visit` returns std::expected<void,
// PcmError>; its first error ends the walk.
template <typename Visit>
std::expected<void, PcmError> walk_chunks(FileReader& file, std::uint64_t file_length,
                                          std::uint64_t first_chunk, ByteOrder order,
                                          const ChunkWalkTexts& texts, Visit&& visit) {
  std::uint64_t position = first_chunk;
  file.seek(position);
  while (position <= file_length && file_length - position >= 8) {
    auto chunk = read_chunk_header(file, file_length, order, texts);
    if (!chunk) return std::unexpected(std::move(chunk.error()));
    if (auto visited = visit(static_cast<const Chunk&>(*chunk)); !visited) {
      return std::unexpected(std::move(visited.error()));
    }
    position = chunk->body_end + (chunk->body_end & 1u);
    file.seek(position);
  }
  return {};
}

// Four bytes as text, each malformed UTF-8 sequence replaced by U+FFFD.
std::string lossy_text(std::string_view bytes);

}  // namespace sonvira::audio::pcm
