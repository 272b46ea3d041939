#pragma once

// FLAC test files made with libFLAC's own encoder.

#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace sonvira::audio::testing {

// Encodes interleaved samples (already in the range of `bits`) to `path`, in blocks of `block_frames`
// frames. With `state_total` false the stream is written through a callback that cannot seek back, so
// STREAMINFO keeps a total of 0 ("unknown").
inline bool encode_flac(const std::string& path, const std::vector<std::int32_t>& interleaved,
                        unsigned channels, unsigned bits, unsigned rate, bool state_total = true,
                        unsigned block_frames = 1024) {
  FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
  if (encoder == nullptr) return false;
  FLAC__stream_encoder_set_channels(encoder, channels);
  FLAC__stream_encoder_set_bits_per_sample(encoder, bits);
  FLAC__stream_encoder_set_sample_rate(encoder, rate);
  FLAC__stream_encoder_set_compression_level(encoder, 5);
  FLAC__stream_encoder_set_blocksize(encoder, block_frames);
  // Blocks above 4608 frames are valid FLAC but outside the streamable subset the encoder keeps by default.
  if (block_frames > 4608) FLAC__stream_encoder_set_streamable_subset(encoder, false);
  bool ok = false;
  FILE* out = nullptr;
  if (state_total) {
    FLAC__stream_encoder_set_total_samples_estimate(encoder, interleaved.size() / channels);
    ok = FLAC__stream_encoder_init_file(encoder, path.c_str(), nullptr, nullptr) ==
         FLAC__STREAM_ENCODER_INIT_STATUS_OK;
  } else {
    out = std::fopen(path.c_str(), "wb");
    const auto write = [](const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes, uint32_t,
                          uint32_t, void* data) {
      return std::fwrite(buffer, 1, bytes, static_cast<FILE*>(data)) == bytes
                 ? FLAC__STREAM_ENCODER_WRITE_STATUS_OK
                 : FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
    };
    ok = out != nullptr && FLAC__stream_encoder_init_stream(encoder, write, nullptr, nullptr, nullptr, out) ==
                               FLAC__STREAM_ENCODER_INIT_STATUS_OK;
  }
  const std::size_t frames = interleaved.size() / channels;
  if (ok && frames > 0) {
    ok = FLAC__stream_encoder_process_interleaved(encoder, interleaved.data(), static_cast<unsigned>(frames));
  }
  ok = FLAC__stream_encoder_finish(encoder) && ok;
  FLAC__stream_encoder_delete(encoder);
  if (out != nullptr) std::fclose(out);
  return ok;
}

// 16-bit FLAC silence of `frames` frames that states its length, encoded a piece at a time so that a long
// file needs no buffer of its samples.
inline bool encode_silent_flac(const std::string& path, std::size_t frames, unsigned channels,
                               unsigned rate) {
  FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
  if (encoder == nullptr) return false;
  FLAC__stream_encoder_set_channels(encoder, channels);
  FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
  FLAC__stream_encoder_set_sample_rate(encoder, rate);
  FLAC__stream_encoder_set_total_samples_estimate(encoder, frames);
  bool ok = FLAC__stream_encoder_init_file(encoder, path.c_str(), nullptr, nullptr) ==
            FLAC__STREAM_ENCODER_INIT_STATUS_OK;
  constexpr std::size_t kPiece = 4096;
  const std::vector<std::int32_t> zeros(kPiece * channels, 0);
  for (std::size_t done = 0; ok && done < frames; done += kPiece) {
    const auto count = static_cast<unsigned>(std::min(kPiece, frames - done));
    ok = FLAC__stream_encoder_process_interleaved(encoder, zeros.data(), count);
  }
  ok = FLAC__stream_encoder_finish(encoder) && ok;
  FLAC__stream_encoder_delete(encoder);
  return ok;
}

// A FLAC stream of 16-bit samples written frame by frame, each frame's samples stored verbatim, in blocks of
// the sizes given, taken in turn round and round: the variable-block-size form, whose frame headers carry
// the position of their first sample rather than a frame number. libFLAC's encoder writes only fixed-size
// blocks. The STREAMINFO states the smallest and the largest block, the largest frame and the length.
struct FlacBytes {
  std::string bytes;
  std::vector<std::size_t> frame_starts;  // where each frame begins in `bytes`
};

inline FlacBytes variable_block_flac(const std::vector<std::int16_t>& interleaved, unsigned channels,
                                     unsigned rate, const std::vector<std::uint32_t>& block_sizes) {
  const auto crc8 = [](const std::string& bytes) {
    std::uint8_t crc = 0;
    for (const char c : bytes) {
      crc ^= static_cast<std::uint8_t>(c);
      for (int bit = 0; bit < 8; ++bit)
        crc = static_cast<std::uint8_t>((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return static_cast<char>(crc);
  };
  const auto crc16 = [](const std::string& bytes) {
    std::uint16_t crc = 0;
    for (const char c : bytes) {
      crc ^= static_cast<std::uint16_t>(static_cast<std::uint8_t>(c) << 8);
      for (int bit = 0; bit < 8; ++bit)
        crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x8005 : crc << 1);
    }
    return crc;
  };
  // The frame header's coded sample number: UTF-8's pattern stretched to 36 bits.
  const auto coded_number = [](std::uint64_t n) {
    std::string out;
    if (n < 0x80) return std::string(1, static_cast<char>(n));
    unsigned extra = 1;
    while (extra < 6 && n >= (std::uint64_t{1} << (6 - extra + 6 * extra))) ++extra;
    const auto lead_bits = static_cast<unsigned>(0xFF00u >> (extra + 1)) & 0xFFu;
    out.push_back(static_cast<char>(lead_bits | (n >> (6 * extra))));
    for (unsigned i = extra; i-- > 0;) out.push_back(static_cast<char>(0x80 | ((n >> (6 * i)) & 0x3F)));
    return out;
  };
  const std::size_t total = interleaved.size() / channels;
  std::string frames;
  std::vector<std::size_t> starts;
  std::uint32_t smallest = 0xFFFF, largest = 0, largest_frame = 0;
  std::size_t at = 0;
  for (std::size_t i = 0; at < total; ++i) {
    const std::uint32_t wanted = block_sizes[i % block_sizes.size()];
    const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(wanted, total - at));
    // Every block but the last counts towards the smallest, as encoders state it.
    if (at + size < total) smallest = std::min(smallest, size);
    largest = std::max(largest, size);
    std::string frame = "\xFF\xF9";  // sync code, variable block size
    frame.push_back(
        static_cast<char>(0x70));  // block size in 16 bits at the header's end; rate from STREAMINFO
    frame.push_back(static_cast<char>(((channels - 1) << 4) | 0x08));  // independent channels, 16 bits
    frame += coded_number(at);
    frame.push_back(static_cast<char>((size - 1) >> 8));
    frame.push_back(static_cast<char>((size - 1) & 0xFF));
    frame.push_back(crc8(frame));
    for (unsigned c = 0; c < channels; ++c) {
      frame.push_back(static_cast<char>(0x02));  // a verbatim subframe
      for (std::size_t f = at; f < at + size; ++f) {
        const auto v = static_cast<std::uint16_t>(interleaved[f * channels + c]);
        frame.push_back(static_cast<char>(v >> 8));
        frame.push_back(static_cast<char>(v & 0xFF));
      }
    }
    const std::uint16_t crc = crc16(frame);
    frame.push_back(static_cast<char>(crc >> 8));
    frame.push_back(static_cast<char>(crc & 0xFF));
    largest_frame = std::max(largest_frame, static_cast<std::uint32_t>(frame.size()));
    starts.push_back(42 + frames.size());
    frames += frame;
    at += size;
  }
  if (smallest == 0xFFFF) smallest = largest;
  std::string info(34, '\0');
  const auto put = [&](std::size_t offset, std::uint64_t value, std::size_t bytes) {
    for (std::size_t b = 0; b < bytes; ++b)
      info[offset + b] = static_cast<char>(value >> (8 * (bytes - 1 - b)));
  };
  put(0, smallest, 2);
  put(2, largest, 2);
  put(4, 0, 3);  // the smallest frame: not stated
  put(7, largest_frame, 3);
  put(10,
      (std::uint64_t{rate} << 44) | (std::uint64_t{channels - 1} << 41) | (std::uint64_t{15} << 36) |
          static_cast<std::uint64_t>(total),
      8);
  return {std::string("fLaC\x80\x00\x00\x22", 8) + info + frames, std::move(starts)};
}

// A deterministic 16-bit test signal: two tones with a little noise, slightly different per channel.
inline std::vector<std::int16_t> test_signal_16(std::size_t frames, unsigned channels, unsigned rate) {
  std::vector<std::int16_t> out(frames * channels);
  std::uint32_t noise = 12345;
  for (std::size_t f = 0; f < frames; ++f) {
    for (unsigned c = 0; c < channels; ++c) {
      noise = noise * 1664525u + 1013904223u;
      const double t = static_cast<double>(f) / rate;
      const double v = 0.5 * std::sin(2 * M_PI * (220.0 + 110.0 * c) * t) +
                       0.2 * std::sin(2 * M_PI * 1760.0 * t) +
                       0.05 * (static_cast<double>(noise >> 8) / 16777216.0 - 0.5);
      out[f * channels + c] = static_cast<std::int16_t>(std::lround(v * 30000.0));
    }
  }
  return out;
}

}  // namespace sonvira::audio::testing
