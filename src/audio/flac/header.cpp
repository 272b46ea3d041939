/*
 * Finds the "fLaC" marker behind leading ID3v2 tags, then walks the metadata blocks until
 * STREAMINFO yields the layout. Positions are checked against `length` before the reads that
 * depend on them, so a size field pointing past the end is refused as corrupted. The walk reads
 * only the four-byte header of the blocks it passes over and seeks across their bodies.
 */
#include "audio/flac/header.h"

#include <array>
#include <string_view>

#include "audio/pcm/chunks.h"

namespace sonvira::audio::flac {
namespace {

using pcm::PcmError;

// The marker, one metadata block header and a whole STREAMINFO.
constexpr std::uint64_t kShortestFlac = 42;

// Where the "fLaC" marker is looked for: past the ID3v2 tags that lie back to back in front of it, each
// passed over by the size in its header, as the FLAC decoder passes over them (it takes no footer or
// padding after a tag, so neither does this).
std::expected<std::uint64_t, PcmError> flac_marker_position(pcm::FileReader& file, std::uint64_t length) {
  constexpr std::uint64_t kTagHeader = 10;
  std::uint64_t at = 0;
  // `at <= length` comes first because the unsigned subtraction would wrap once a tag's size has
  // carried `at` past the end. Such a position is returned as it is, and the caller refuses it.
  while (at <= length && length - at >= kTagHeader) {
    file.seek(at);
    std::array<std::byte, kTagHeader> header{};
    if (auto read = file.read_exact(header); !read) return std::unexpected(read.error());
    const auto byte = [&](std::size_t i) { return std::to_integer<std::uint8_t>(header[i]); };
    if (byte(0) != 'I' || byte(1) != 'D' || byte(2) != '3') break;
    std::uint64_t body = 0;
    // The size is four bytes of seven bits each, high bits first: 00 00 02 01 gives 2 * 128 + 1 =
    // 257, so the next tag or the marker is looked for 267 bytes on.
    for (std::size_t i = 6; i < kTagHeader; ++i) body = (body << 7) | (byte(i) & 0x7Fu);
    at += kTagHeader + body;
  }
  return at;
}

}  // namespace

std::expected<FlacHeader, PcmError> read_flac_header(pcm::FileReader& file, std::uint64_t length) {
  if (length < kShortestFlac) return std::unexpected(PcmError::corrupted("FLAC file is too short."));
  auto marker_at = flac_marker_position(file, length);
  if (!marker_at) return std::unexpected(marker_at.error());
  if (*marker_at > length || length - *marker_at < kShortestFlac)
    return std::unexpected(PcmError::corrupted("FLAC file is too short."));
  // The tag search leaves the file just after the last header it looked at, so the marker needs
  // its own seek.
  file.seek(*marker_at);
  auto marker = pcm::read_tag(file);
  if (!marker) return std::unexpected(marker.error());
  if (std::string_view(marker->data(), 4) != "fLaC")
    return std::unexpected(PcmError::corrupted("Expected FLAC stream marker."));
  while (true) {
    const std::uint64_t position = file.position();
    if (position > length || length - position < 4) {
      return std::unexpected(PcmError::corrupted("FLAC STREAMINFO block was not found."));
    }
    std::array<std::byte, 4> block_header{};
    if (auto read = file.read_exact(block_header); !read) return std::unexpected(read.error());
    // The top bit marks the last metadata block and the other seven hold the type: 0x84 is a last
    // block of type 4.
    const auto first = static_cast<unsigned>(block_header[0]);
    const bool last = (first & 0x80u) != 0;
    const unsigned type = first & 0x7Fu;
    const std::uint64_t block_length = (static_cast<std::uint64_t>(block_header[1]) << 16) |
                                       (static_cast<std::uint64_t>(block_header[2]) << 8) |
                                       static_cast<std::uint64_t>(block_header[3]);
    const std::uint64_t start = file.position();
    // The length has 24 bits, high byte first, so a block adds at most 16,777,215 bytes to
    // `start`.
    const std::uint64_t end = start + block_length;
    if (end < start) return std::unexpected(PcmError::corrupted("FLAC metadata block size overflow."));
    if (end > length)
      return std::unexpected(PcmError::corrupted("FLAC metadata block extends beyond file size."));
    if (type == 0) {
      if (block_length != 34)
        return std::unexpected(PcmError::corrupted("FLAC STREAMINFO block has invalid length."));
      std::array<std::byte, 34> info{};
      if (auto read = file.read_exact(info); !read) return std::unexpected(read.error());
      // Bytes 10 to 17 pack, from the top, 20 bits of sample rate, 3 of channels less one, 5 of
      // sample size less one and 36 of total frames. Bytes 0A C4 42 F0 followed by zeros give
      // 44100 Hz, 2 channels, 16 bits and a total of 0, which is accepted as not stated.
      std::uint64_t x = 0;
      for (int i = 10; i < 18; ++i) x = (x << 8) | static_cast<std::uint64_t>(info[i]);
      FlacHeader header;
      header.sample_rate = static_cast<std::uint32_t>(x >> 44);
      header.channels = static_cast<std::uint16_t>(((x >> 41) & 7u) + 1);
      header.bits_per_sample = static_cast<std::uint16_t>(((x >> 36) & 31u) + 1);
      header.total_frames = x & ((std::uint64_t{1} << 36) - 1);
      if (header.sample_rate == 0)
        return std::unexpected(PcmError::corrupted("FLAC STREAMINFO sample rate is zero."));
      return header;
    }
    file.seek(end);
    // Tested only after the type, so a STREAMINFO that is itself the last block is still read.
    // Otherwise each turn moves on by at least four bytes, which bounds the loop by the file's
    // length.
    if (last) return std::unexpected(PcmError::corrupted("FLAC STREAMINFO block was not found."));
  }
}

}  // namespace sonvira::audio::flac
