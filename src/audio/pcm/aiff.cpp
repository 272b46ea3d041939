#include "audio/pcm/aiff.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>

#include "audio/pcm/wav.h"

namespace sonvira::audio::pcm {

std::uint64_t AiffLayout::frames_to_read() const {
  if (!has_sound_data) return sample_frames;
  const std::uint64_t held = data_length / frame_bytes();
  return std::min<std::uint64_t>(held, sample_frames);
}

std::expected<std::uint32_t, PcmError> decode_aiff_sample_rate(const std::array<std::byte, 10>& bytes) {
  const auto b0 = static_cast<unsigned>(bytes[0]);
  const auto b1 = static_cast<unsigned>(bytes[1]);
  const bool negative = (b0 & 0x80u) != 0;
  const unsigned exponent = ((b0 & 0x7Fu) << 8) | b1;
  std::uint64_t mantissa = 0;
  for (int i = 2; i < 10; ++i) mantissa = (mantissa << 8) | static_cast<std::uint64_t>(bytes[i]);
  if (negative || exponent == 0 || mantissa == 0) {
    return std::unexpected(PcmError::corrupted("AIFF sample rate is invalid."));
  }
  const double value = std::ldexp(static_cast<double>(mantissa), static_cast<int>(exponent) - 16446);
  if (!std::isfinite(value) || value == 0.0 || value > 4294967295.0) {
    return std::unexpected(PcmError::corrupted("AIFF sample rate is outside supported range."));
  }
  return static_cast<std::uint32_t>(std::round(value));
}

std::expected<ByteOrder, PcmError> aifc_byte_order(const std::array<char, 4>& compression) {
  const std::string_view type(compression.data(), 4);
  if (type == "NONE") return ByteOrder::Big;
  if (type == "sowt") return ByteOrder::Little;
  return std::unexpected(PcmError::unsupported(
      fmt::format("AIFC compression '{}' is not supported in this stage.", lossy_text(type))));
}

std::expected<AiffLayout, PcmError> read_aiff_layout(FileReader& file, std::uint64_t file_length,
                                                     const ChunkWalkTexts& texts, LayoutChecks checks) {
  if (file_length < 12) return std::unexpected(PcmError::corrupted("AIFF header is too short."));
  file.seek(0);
  auto form = read_tag(file);
  if (!form) return std::unexpected(form.error());
  auto form_size = read_u32(file, ByteOrder::Big);
  if (!form_size) return std::unexpected(form_size.error());
  auto type = read_tag(file);
  if (!type) return std::unexpected(type.error());
  const std::string_view form_type(type->data(), 4);
  if (std::string_view(form->data(), 4) != "FORM" || (form_type != "AIFF" && form_type != "AIFC")) {
    return std::unexpected(PcmError::corrupted("Expected FORM/AIFF or FORM/AIFC header."));
  }

  AiffLayout layout;
  layout.aifc = form_type == "AIFC";
  bool have_comm = false;
  auto walked = walk_chunks(
      file, file_length, 12, ByteOrder::Big, texts, [&](const Chunk& chunk) -> std::expected<void, PcmError> {
        if (chunk.is("SSND")) {
          if (chunk.size < 8) return std::unexpected(PcmError::corrupted("AIFF SSND chunk is too short."));
          auto offset = read_u32(file, ByteOrder::Big);
          if (!offset) return std::unexpected(offset.error());
          auto block_size = read_u32(file, ByteOrder::Big);
          if (!block_size) return std::unexpected(block_size.error());
          const std::uint64_t after = file.position();
          const std::uint64_t start = after + *offset;
          if (start < after) return std::unexpected(PcmError::corrupted("AIFF SSND offset overflow."));
          if (static_cast<std::uint64_t>(*offset) + 8 > chunk.size) {
            return std::unexpected(PcmError::corrupted("AIFF SSND offset exceeds chunk size."));
          }
          layout.data_start = start;
          layout.data_length = chunk.size - 8 - static_cast<std::uint64_t>(*offset);
          layout.has_sound_data = true;
        } else if (chunk.is("COMM")) {
          if (chunk.size < 18) return std::unexpected(PcmError::corrupted("AIFF COMM chunk is too short."));
          auto channels = read_u16(file, ByteOrder::Big);
          if (!channels) return std::unexpected(channels.error());
          auto frames = read_u32(file, ByteOrder::Big);
          if (!frames) return std::unexpected(frames.error());
          auto bits = read_u16(file, ByteOrder::Big);
          if (!bits) return std::unexpected(bits.error());
          auto rate_bytes = read_extended(file);
          if (!rate_bytes) return std::unexpected(rate_bytes.error());
          auto rate = decode_aiff_sample_rate(*rate_bytes);
          if (!rate) return std::unexpected(rate.error());
          ByteOrder order = ByteOrder::Big;
          if (layout.aifc) {
            if (chunk.size < 22) {
              return std::unexpected(PcmError::corrupted("AIFC COMM chunk has no compression type."));
            }
            auto compression = read_tag(file);
            if (!compression) return std::unexpected(compression.error());
            auto compression_order = aifc_byte_order(*compression);
            if (!compression_order) return std::unexpected(compression_order.error());
            order = *compression_order;
          }
          const std::size_t bytes_per_sample = *bits / 8 == 0 ? 1 : *bits / 8;
          const std::uint64_t block = static_cast<std::uint64_t>(*channels) * bytes_per_sample;
          const auto block_bytes = static_cast<std::uint16_t>(std::min<std::uint64_t>(block, 65535));
          if (checks == LayoutChecks::Header) {
            if (*bits == 0 || *channels == 0 || *rate == 0) {
              return std::unexpected(PcmError::corrupted("AIFF COMM chunk contains zero audio parameters."));
            }
          } else if (auto ok = validate_pcm_header(*channels, *rate, *bits, block_bytes); !ok) {
            return ok;
          }
          layout.channels = *channels;
          layout.sample_frames = *frames;
          layout.bits_per_sample = *bits;
          layout.sample_rate = *rate;
          layout.order = order;
          have_comm = true;
        }
        return {};
      });
  if (!walked) return std::unexpected(walked.error());
  if (!have_comm) return std::unexpected(PcmError::corrupted("AIFF COMM chunk was not found."));
  if (!layout.has_sound_data && checks == LayoutChecks::Decode) {
    return std::unexpected(PcmError::corrupted("AIFF SSND chunk was not found."));
  }
  return layout;
}

}  // namespace sonvira::audio::pcm
