#include "audio/pcm/samples.h"

#include <fmt/format.h>
#include <bit>
#include <cmath>
#include <cstring>

namespace sonvira::audio::pcm {
namespace {

template <std::size_t Bytes, ByteOrder Order>
std::uint64_t load_bits(const std::byte* p) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < Bytes; ++i) {
    const auto b = static_cast<std::uint64_t>(p[Order == ByteOrder::Little ? Bytes - 1 - i : i]);
    v = (v << 8) | b;
  }
  return v;
}

template <std::size_t Bytes, ByteOrder Order>
double integer_sample(const std::byte* p) {
  constexpr unsigned kBits = Bytes * 8;
  const std::uint64_t raw = load_bits<Bytes, Order>(p);
  // Sign-extend from the sample's width.
  const auto value = static_cast<std::int64_t>(raw << (64 - kBits)) >> (64 - kBits);
  return static_cast<double>(value) / static_cast<double>(std::uint64_t{1} << (kBits - 1));
}

template <std::size_t Bytes, ByteOrder Order>
double float_sample(const std::byte* p) {
  double x = 0.0;
  if constexpr (Bytes == 4) {
    x = static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(load_bits<4, Order>(p))));
  } else {
    x = std::bit_cast<double>(load_bits<8, Order>(p));
  }
  return std::isnan(x) ? 0.0 : x;
}

double unsigned_byte_sample(const std::byte* p) {
  const double x = (static_cast<double>(static_cast<unsigned char>(*p)) - 128.0) / 128.0;
  return x < -1.0 ? -1.0 : (x > 1.0 ? 1.0 : x);
}

template <double (*Sample)(const std::byte*), std::size_t Bytes>
void convert(const std::byte* source, std::size_t frames, std::size_t stride, std::size_t channels,
             double* out) {
  if (stride == Bytes * channels) {
    const std::size_t count = frames * channels;
    for (std::size_t i = 0; i < count; ++i) out[i] = Sample(source + i * Bytes);
    return;
  }
  for (std::size_t f = 0; f < frames; ++f) {
    const std::byte* frame = source + f * stride;
    for (std::size_t c = 0; c < channels; ++c) *out++ = Sample(frame + c * Bytes);
  }
}

template <ByteOrder Order>
bool convert_ordered(const std::byte* source, std::size_t frames, std::size_t stride, std::size_t channels,
                     const SampleEncoding& e, double* out) {
  if (e.kind == SampleKind::Float) {
    if (e.bits == 32) return convert<float_sample<4, Order>, 4>(source, frames, stride, channels, out), true;
    if (e.bits == 64) return convert<float_sample<8, Order>, 8>(source, frames, stride, channels, out), true;
    return false;
  }
  switch (e.bits) {
    case 16:
      return convert<integer_sample<2, Order>, 2>(source, frames, stride, channels, out), true;
    case 24:
      return convert<integer_sample<3, Order>, 3>(source, frames, stride, channels, out), true;
    case 32:
      return convert<integer_sample<4, Order>, 4>(source, frames, stride, channels, out), true;
    default:
      return false;
  }
}

}  // namespace

SampleEncoding wav_sample_encoding(std::uint16_t format_tag, std::uint16_t bits) {
  if (format_tag == 3) return {SampleKind::Float, bits, ByteOrder::Little};
  return {bits == 8 ? SampleKind::UnsignedByte : SampleKind::SignedInteger, bits, ByteOrder::Little};
}

std::expected<void, PcmError> convert_frames(const std::byte* source, std::size_t frames, std::size_t stride,
                                             std::size_t channels, const SampleEncoding& encoding,
                                             double* out) {
  if (frames == 0 || channels == 0) return {};
  if (encoding.kind == SampleKind::UnsignedByte && encoding.bits == 8) {
    convert<unsigned_byte_sample, 1>(source, frames, stride, channels, out);
    return {};
  }
  const bool done = encoding.order == ByteOrder::Little
                        ? convert_ordered<ByteOrder::Little>(source, frames, stride, channels, encoding, out)
                        : convert_ordered<ByteOrder::Big>(source, frames, stride, channels, encoding, out);
  if (!done)
    return std::unexpected(
        PcmError::unsupported(fmt::format("PCM bit depth {} is not supported.", encoding.bits)));
  return {};
}

}  // namespace sonvira::audio::pcm
