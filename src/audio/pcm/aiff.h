#pragma once

// The layout of a FORM/AIFF or FORM/AIFC file: its common chunk and where its sound data lies.

#include <array>
#include <cstdint>
#include <expected>

#include "audio/pcm/chunks.h"
#include "audio/pcm/file_reader.h"
#include "audio/pcm/samples.h"

namespace sonvira::audio::pcm {

struct AiffLayout {
  bool aifc = false;
  std::uint16_t channels = 0;
  std::uint32_t sample_frames = 0;  // as COMM states it
  std::uint16_t bits_per_sample = 0;
  std::uint32_t sample_rate = 0;
  ByteOrder order = ByteOrder::Big;  // "sowt" AIFC is little-endian
  bool has_sound_data = false;       // an SSND chunk was found
  std::uint64_t data_start = 0;
  std::uint64_t data_length = 0;

  std::size_t bytes_per_sample() const { return bits_per_sample / 8 == 0 ? 1 : bits_per_sample / 8; }
  std::size_t frame_bytes() const { return bytes_per_sample() * channels; }
  // The frames both COMM states and SSND holds; without SSND (`Header` checks only) those COMM states.
  std::uint64_t frames_to_read() const;
  SampleEncoding encoding() const { return {SampleKind::SignedInteger, bits_per_sample, order}; }
};

inline constexpr ChunkWalkTexts kAiffChunkTexts{"AIFF chunk size overflow.",
                                                "AIFF chunk extends beyond file size."};

// The 80-bit extended sample rate of COMM, rounded to whole hertz: Corrupted "AIFF sample rate is invalid."
// for a negative, zero-exponent or zero-mantissa value, "AIFF sample rate is outside supported range." for
// one that is not finite, underflows to 0 or exceeds 4294967295.
std::expected<std::uint32_t, PcmError> decode_aiff_sample_rate(const std::array<std::byte, 10>& bytes);

// The sample byte order of an AIFC compression type: "NONE" big-endian, "sowt" little-endian, anything else
// UnsupportedData "AIFC compression '{type}' is not supported in this stage.".
std::expected<ByteOrder, PcmError> aifc_byte_order(const std::array<char, 4>& compression);

// Checks the FORM header and walks the chunks: the last COMM and the last SSND count. With `Decode` checks
// COMM must describe audio the decoders read (`validate_pcm_header`) and an SSND chunk must be there; with
// `Header` checks only a zero channel count, sample size or rate is refused (Corrupted "AIFF COMM chunk
// contains zero audio parameters.") and a file without SSND is described by its COMM chunk.
std::expected<AiffLayout, PcmError> read_aiff_layout(FileReader& file, std::uint64_t file_length,
                                                     const ChunkWalkTexts& texts = kAiffChunkTexts,
                                                     LayoutChecks checks = LayoutChecks::Decode);

}  // namespace sonvira::audio::pcm
