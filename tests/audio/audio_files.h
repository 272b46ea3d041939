#pragma once

// Byte builders for WAV and AIFF/AIFC test files, a temporary folder to write them to, and the readers of the
// committed files in tests/audio/data.

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/temp_folder.h"

namespace sonvira::audio::testing {

// The path of a committed test file.
inline std::string fixture(const std::string& name) {
  return std::string(SONVIRA_SOURCE_DIR) + "/tests/audio/data/" + name;
}

// A file's bytes; empty when it cannot be read.
inline std::string file_bytes(const std::string& path) {
  return platform::testing::read_bytes(path);
}

inline std::string fixture_bytes(const std::string& name) {
  return file_bytes(fixture(name));
}

// The committed file `name` played `times` times over: MP3 frames simply follow one another.
inline std::string repeated(const std::string& name, int times) {
  const std::string once = fixture_bytes(name);
  std::string bytes;
  for (int i = 0; i < times; ++i) bytes += once;
  return bytes;
}

inline std::string le16(std::uint16_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
inline std::string le32(std::uint32_t v) {
  return le16(static_cast<std::uint16_t>(v & 0xFFFF)) + le16(static_cast<std::uint16_t>(v >> 16));
}
inline std::string be16(std::uint16_t v) {
  return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
}
inline std::string be32(std::uint32_t v) {
  return be16(static_cast<std::uint16_t>(v >> 16)) + be16(static_cast<std::uint16_t>(v & 0xFFFF));
}

// A chunk with its header; a body of odd length is followed by one pad byte.
inline std::string chunk_le(const std::string& id, const std::string& body, bool pad = true) {
  std::string out = id + le32(static_cast<std::uint32_t>(body.size())) + body;
  if (pad && body.size() % 2 == 1) out.push_back('\0');
  return out;
}
inline std::string chunk_be(const std::string& id, const std::string& body, bool pad = true) {
  std::string out = id + be32(static_cast<std::uint32_t>(body.size())) + body;
  if (pad && body.size() % 2 == 1) out.push_back('\0');
  return out;
}

inline std::string riff(const std::string& chunks) {
  return "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

inline std::string fmt_body(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                            std::optional<std::uint16_t> block_align = std::nullopt) {
  const std::uint16_t block = block_align.value_or(static_cast<std::uint16_t>(channels * (bits / 8)));
  return le16(tag) + le16(channels) + le32(rate) + le32(rate * block) + le16(block) + le16(bits);
}

inline std::string fmt_chunk(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                             std::uint16_t bits, std::optional<std::uint16_t> block_align = std::nullopt) {
  return chunk_le("fmt ", fmt_body(tag, channels, rate, bits, block_align));
}

inline std::string pcm16_le(const std::vector<std::int16_t>& samples) {
  std::string out;
  for (auto s : samples) out += le16(static_cast<std::uint16_t>(s));
  return out;
}
inline std::string pcm16_be(const std::vector<std::int16_t>& samples) {
  std::string out;
  for (auto s : samples) out += be16(static_cast<std::uint16_t>(s));
  return out;
}

// The 80-bit extended form of a positive whole rate.
inline std::string extended80(std::uint32_t rate) {
  int exponent = 16383 + 31;
  std::uint64_t mantissa = static_cast<std::uint64_t>(rate) << 32;
  while ((mantissa & (std::uint64_t{1} << 63)) == 0) {
    mantissa <<= 1;
    --exponent;
  }
  std::string out = be16(static_cast<std::uint16_t>(exponent));
  for (int i = 7; i >= 0; --i) out.push_back(static_cast<char>((mantissa >> (i * 8)) & 0xFF));
  return out;
}

inline std::string comm_body(std::uint16_t channels, std::uint32_t frames, std::uint16_t bits,
                             std::uint32_t rate, std::optional<std::string> compression = std::nullopt) {
  std::string body = be16(channels) + be32(frames) + be16(bits) + extended80(rate);
  if (compression) body += *compression + std::string("\x00", 1);  // type and an empty name
  return body;
}

inline std::string ssnd_body(const std::string& data, std::uint32_t offset = 0) {
  return be32(offset) + be32(0) + std::string(offset, '\0') + data;
}

inline std::string form(const std::string& type, const std::string& chunks) {
  return "FORM" + be32(static_cast<std::uint32_t>(4 + chunks.size())) + type + chunks;
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sonvira-audio-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string write(const std::string& name, const std::string& bytes) const {
    const auto file = path_ / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }
  std::filesystem::path path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The committed stereo MP3 (about 0.37 s) played `times` times over, written to the folder as `name`.
inline std::string repeated_mp3(const TempFolder& folder, const std::string& name, int times) {
  return folder.write(name, repeated("cbr_stereo_44k.mp3", times));
}

inline std::string repeated_mp3(const TempFolder& folder, int times) {
  return repeated_mp3(folder, "long.mp3", times);
}

// Silence whose samples are never written: the header, then the file extended to its full length, which the
// system reads back as zeros. A file of hours takes a few bytes of disk and no time to make.
inline std::string sparse_file(const TempFolder& folder, const std::string& name, const std::string& header,
                               std::uint64_t data_bytes) {
  const std::string path = folder.write(name, header);
  std::filesystem::resize_file(path, header.size() + data_bytes);
  return path;
}

// 16-bit WAV silence of `frames` frames.
inline std::string sparse_silent_wav(const TempFolder& folder, const std::string& name, std::uint64_t frames,
                                     std::uint16_t channels, std::uint32_t rate) {
  const auto data = static_cast<std::uint32_t>(frames * channels * 2);
  const std::string format = fmt_chunk(1, channels, rate, 16);
  const std::string header = "RIFF" + le32(static_cast<std::uint32_t>(4 + format.size() + 8 + data)) +
                             "WAVE" + format + "data" + le32(data);
  return sparse_file(folder, name, header, data);
}

// 16-bit AIFF silence of `frames` frames.
inline std::string sparse_silent_aiff(const TempFolder& folder, const std::string& name, std::uint64_t frames,
                                      std::uint16_t channels, std::uint32_t rate) {
  const auto data = static_cast<std::uint32_t>(frames * channels * 2);
  const std::string comm =
      chunk_be("COMM", comm_body(channels, static_cast<std::uint32_t>(frames), 16, rate));
  const std::string header = "FORM" + be32(static_cast<std::uint32_t>(4 + comm.size() + 16 + data)) + "AIFF" +
                             comm + "SSND" + be32(8 + data) + be32(0) + be32(0);
  return sparse_file(folder, name, header, data);
}

}  // namespace sonvira::audio::testing
