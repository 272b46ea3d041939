#pragma once

// Conversion of stored PCM samples to 64-bit floats, a block of frames at a time.

#include <cstddef>
#include <cstdint>
#include <expected>

#include "audio/pcm/chunks.h"
#include "audio/pcm/file_reader.h"

namespace sonvira::audio::pcm {

enum class SampleKind : std::uint8_t {
  UnsignedByte,   // 8-bit WAV: (b - 128) / 128
  SignedInteger,  // 16, 24 or 32 bits: s / 2^(bits - 1)
  Float,          // IEEE float, 32 or 64 bits, as stored (not a number reads as 0)
};

struct SampleEncoding {
  SampleKind kind = SampleKind::SignedInteger;
  std::uint16_t bits = 16;
  ByteOrder order = ByteOrder::Little;

  // Bytes one sample takes: bits / 8, at least 1.
  std::size_t bytes() const { return bits / 8 == 0 ? 1 : bits / 8; }
};

// The encoding of WAV samples: format tag 3 is float, anything else integer (unsigned exactly at 8 bits).
SampleEncoding wav_sample_encoding(std::uint16_t format_tag, std::uint16_t bits);

// Converts `frames` frames of `channels` samples each, frame f starting at `source + f * stride` (a stride
// beyond the samples skips a frame's padding), into `out` (frames x channels values, interleaved). An integer
// size the readers do not take gives UnsupportedData "PCM bit depth {bits} is not supported." (nothing is
// converted, and nothing is refused when there are no frames).
std::expected<void, PcmError> convert_frames(const std::byte* source, std::size_t frames, std::size_t stride,
                                             std::size_t channels, const SampleEncoding& encoding,
                                             double* out);

}  // namespace sonvira::audio::pcm
