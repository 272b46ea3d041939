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
