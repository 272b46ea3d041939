#include "audio/pcm/wav.h"

#include <fmt/format.h>

#include <optional>

namespace sonvira::audio::pcm {

std::uint64_t WavLayout::data_bytes() const {
  std::uint64_t total = 0;
  for (const DataChunk& chunk : data_chunks) total += chunk.size;
  return total;
}

std::uint64_t WavLayout::frame_count() const {
  if (format.block_align == 0) return 0;
  std::uint64_t frames = 0;
  for (const DataChunk& chunk : data_chunks) frames += chunk.size / format.block_align;
  return frames;
}

std::expected<void, PcmError> validate_pcm_header(std::uint16_t channels, std::uint32_t sample_rate,
                                                  std::uint16_t bits, std::uint16_t block_bytes) {
  if (channels == 0 || sample_rate == 0 || bits == 0 || block_bytes == 0) {
    return std::unexpected(PcmError::corrupted("Audio header contains zero audio parameters."));
  }
  if (channels > 8) {
    return std::unexpected(
        PcmError::unsupported(fmt::format("Channel count {} is not supported in this stage.", channels)));
  }
  return {};
}

std::expected<void, PcmError> check_wav_encoding(std::uint16_t format_tag, std::uint16_t bits) {
  if (format_tag == 1) {
    if (bits == 8 || bits == 16 || bits == 24 || bits == 32) return {};
    return std::unexpected(
        PcmError::unsupported(fmt::format("WAV PCM bit depth {} is not supported.", bits)));
  }
  if (format_tag == 3) {
    if (bits == 32 || bits == 64) return {};
    return std::unexpected(
        PcmError::unsupported(fmt::format("WAV float bit depth {} is not supported.", bits)));
  }
  return std::unexpected(
      PcmError::unsupported(fmt::format("WAV format code {} is not supported in this stage.", format_tag)));
}

namespace {

// The probe's checks of one "fmt " chunk: any channel count and bit depth.
std::expected<void, PcmError> check_wav_header_fields(const WavFormat& f) {
  if (f.channels == 0 || f.sample_rate == 0 || f.block_align == 0) {
    return std::unexpected(PcmError::corrupted("WAV fmt chunk contains zero audio parameters."));
  }
  if (f.format_tag != 1 && f.format_tag != 3) {
    return std::unexpected(PcmError::unsupported(
        fmt::format("WAV format code {} is not supported in this stage.", f.format_tag)));
  }
  return {};
}

}  // namespace

std::expected<WavLayout, PcmError> read_wav_layout(FileReader& file, std::uint64_t file_length,
                                                   const ChunkWalkTexts& texts, LayoutChecks checks) {
  if (file_length < 12) return std::unexpected(PcmError::corrupted("WAV header is too short."));
  file.seek(0);
  auto riff = read_tag(file);
  if (!riff) return std::unexpected(riff.error());
  auto riff_size = read_u32(file, ByteOrder::Little);
  if (!riff_size) return std::unexpected(riff_size.error());
  auto wave = read_tag(file);
  if (!wave) return std::unexpected(wave.error());
  if (std::string_view(riff->data(), 4) != "RIFF" || std::string_view(wave->data(), 4) != "WAVE") {
    return std::unexpected(PcmError::corrupted("Expected RIFF/WAVE header."));
  }

  std::optional<WavFormat> format;
  WavLayout layout;
  auto walked = walk_chunks(
      file, file_length, 12, ByteOrder::Little, texts,
      [&](const Chunk& chunk) -> std::expected<void, PcmError> {
        if (chunk.is("fmt ")) {
          if (chunk.size < 16) return std::unexpected(PcmError::corrupted("WAV fmt chunk is too short."));
          WavFormat f;
          auto tag = read_u16(file, ByteOrder::Little);
          if (!tag) return std::unexpected(tag.error());
          auto channels = read_u16(file, ByteOrder::Little);
          if (!channels) return std::unexpected(channels.error());
          auto rate = read_u32(file, ByteOrder::Little);
          if (!rate) return std::unexpected(rate.error());
          auto byte_rate = read_u32(file, ByteOrder::Little);
          if (!byte_rate) return std::unexpected(byte_rate.error());
          auto block_align = read_u16(file, ByteOrder::Little);
          if (!block_align) return std::unexpected(block_align.error());
          auto bits = read_u16(file, ByteOrder::Little);
          if (!bits) return std::unexpected(bits.error());
          f = {*tag, *channels, *rate, *block_align, *bits};
          if (checks == LayoutChecks::Header) {
            if (auto ok = check_wav_header_fields(f); !ok) return ok;
            format = f;
            return {};
          }
          if (auto ok = validate_pcm_header(f.channels, f.sample_rate, f.bits_per_sample, f.block_align);
              !ok) {
            return ok;
          }
          if (auto ok = check_wav_encoding(f.format_tag, f.bits_per_sample); !ok) return ok;
          // Frames are counted by the block align: one smaller than the samples of a frame cannot hold them.
          if (f.block_align < f.frame_bytes()) {
            return std::unexpected(
                PcmError::corrupted(fmt::format("WAV block align {} is smaller than one frame of {} bytes.",
                                                f.block_align, f.frame_bytes())));
          }
          format = f;
        } else if (chunk.is("data")) {
          layout.data_chunks.push_back({chunk.body_start, chunk.size});
        }
        return {};
      });
  if (!walked) return std::unexpected(walked.error());
  if (!format) return std::unexpected(PcmError::corrupted("WAV fmt chunk was not found."));
  if (layout.data_chunks.empty())
    return std::unexpected(PcmError::corrupted("WAV data chunk was not found."));
  layout.format = *format;
  return layout;
}

}  // namespace sonvira::audio::pcm
