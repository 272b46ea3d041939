#include "audio/mp3/audio_start.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace sonvira::audio::mp3 {
namespace {

constexpr std::size_t kTagHeaderBytes = 10;
constexpr std::uint8_t kFooterFlag = 0x10;
// Bytes of padding looked at per read, between two reads of the cancel flag.
constexpr std::size_t kPaddingStep = std::size_t{64} * 1024;

// The whole length of the ID3v2 tag whose header `header` holds (header, body and footer), or 0 when
// the bytes are no tag header: no "ID3", a version or revision of 0xFF, or a size byte with its high bit set.
std::uint64_t tag_length(std::span<const std::byte> header) {
  if (header.size() < kTagHeaderBytes) return 0;
  const auto byte = [&](std::size_t i) { return std::to_integer<std::uint8_t>(header[i]); };
  if (byte(0) != 'I' || byte(1) != 'D' || byte(2) != '3' || byte(3) == 0xFF || byte(4) == 0xFF) return 0;
  std::uint64_t body = 0;
  for (std::size_t i = 6; i < kTagHeaderBytes; ++i) {
    if (byte(i) & 0x80) return 0;
    body = (body << 7) | byte(i);
  }
  const std::uint64_t footer = (byte(5) & kFooterFlag) ? kTagHeaderBytes : 0;
  return kTagHeaderBytes + body + footer;
}

}  // namespace

std::uint64_t mp3_audio_start(BufferedFile& file, const CancelFlag& cancel) {
  const std::uint64_t length = file.length();
  std::uint64_t at = 0;
  while (at < length && !is_cancelled(cancel)) {
    file.seek(at);
    auto window = file.window(std::min(kPaddingStep, file.buffer_bytes()));
    if (!window || window->empty()) break;
    if (const std::uint64_t tag = tag_length(*window); tag > 0) {
      at = std::min(length, at + tag);
      continue;
    }
    // Padding: then another tag, more padding or the audio.
    const auto first =
        std::find_if(window->begin(), window->end(), [](std::byte b) { return b != std::byte{0}; });
    if (first == window->begin()) break;
    at += static_cast<std::uint64_t>(first - window->begin());
  }
  return std::min(at, length);
}

}  // namespace sonvira::audio::mp3
