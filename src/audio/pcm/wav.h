#pragma once

// The layout of a RIFF/WAVE file: its format and where its sample data lies. Read once by a chunk walk,
// before any sample.

#include <cstdint>
#include <expected>
#include <vector>

#include "audio/pcm/chunks.h"
#include "audio/pcm/file_reader.h"
#include "audio/pcm/samples.h"

namespace sonvira::audio::pcm {

struct WavFormat {
  std::uint16_t format_tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  std::uint16_t block_align = 0;
  std::uint16_t bits_per_sample = 0;

  // The bytes of one frame's samples; the block align may add padding after them.
  std::size_t frame_bytes() const { return static_cast<std::size_t>(channels) * (bits_per_sample / 8); }
  SampleEncoding encoding() const { return wav_sample_encoding(format_tag, bits_per_sample); }
};

struct DataChunk {
  std::uint64_t start = 0;
  std::uint64_t size = 0;
};

struct WavLayout {
  WavFormat format;
  // Every "data" chunk in file order; the audio is their concatenation.
  std::vector<DataChunk> data_chunks;

  std::uint64_t data_bytes() const;
  // The sum over the data chunks of size / block align.
  std::uint64_t frame_count() const;
};

inline constexpr ChunkWalkTexts kWavChunkTexts{"WAV chunk size overflow.",
                                               "WAV chunk extends beyond file size."};

// Corrupted "Audio header contains zero audio parameters." when any is 0; UnsupportedData "Channel count {n}
// is not supported in this stage." above 8 channels.
std::expected<void, PcmError> validate_pcm_header(std::uint16_t channels, std::uint32_t sample_rate,
                                                  std::uint16_t bits, std::uint16_t block_bytes);
// Format tag 1 with 8, 16, 24 or 32 bits, or tag 3 with 32 or 64 bits; anything else is UnsupportedData.
std::expected<void, PcmError> check_wav_encoding(std::uint16_t format_tag, std::uint16_t bits);

// Checks the RIFF/WAVE header and walks the chunks: the last "fmt " chunk gives the format (each one is
// checked), every "data" chunk is kept. With `Decode` checks the format must be one the decoders read
// (`validate_pcm_header`, `check_wav_encoding`) and a block align smaller than one frame of samples is
// refused as corrupted; with `Header` checks only a zero channel count, rate or block align (Corrupted "WAV
// fmt chunk contains zero audio parameters.") and a format code other than 1 and 3 are. The chunk texts are
// the caller's (the whole-file decoder words an overflow differently).
std::expected<WavLayout, PcmError> read_wav_layout(FileReader& file, std::uint64_t file_length,
                                                   const ChunkWalkTexts& texts = kWavChunkTexts,
                                                   LayoutChecks checks = LayoutChecks::Decode);

}  // namespace sonvira::audio::pcm
