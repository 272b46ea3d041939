#include "audio/file/file_content.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "audio/file/buffered_file.h"
#include "audio/mp3/audio_start.h"

namespace sonvira::audio {
namespace {

bool has_mark(std::span<const std::byte> bytes, std::size_t at, std::string_view mark) {
  return bytes.size() >= at + mark.size() && std::memcmp(bytes.data() + at, mark.data(), mark.size()) == 0;
}

std::uint8_t byte_at(std::span<const std::byte> bytes, std::size_t i) {
  return std::to_integer<std::uint8_t>(bytes[i]);
}

// An MPEG audio frame header: eleven sync bits, then a version, a layer, a bitrate and a sample rate that
// are not the reserved values. A FLAC frame sync (0xFFF8, 0xFFF9) has the reserved layer 0 and is none.
bool is_mpeg_frame_header(std::span<const std::byte> bytes) {
  if (bytes.size() < 4) return false;
  const std::uint8_t b1 = byte_at(bytes, 1);
  const std::uint8_t b2 = byte_at(bytes, 2);
  return byte_at(bytes, 0) == 0xFF && (b1 & 0xE0) == 0xE0 && ((b1 >> 3) & 3) != 1 && ((b1 >> 1) & 3) != 0 &&
         (b2 >> 4) != 15 && ((b2 >> 2) & 3) != 3;
}

// Bytes read at a file position: as many as the file holds there, up to the size asked for.
std::expected<std::vector<std::byte>, std::error_code> bytes_at(BufferedFile& file, std::uint64_t at,
                                                                std::size_t size) {
  file.seek(at);
  auto window = file.window(size);
  if (!window) return std::unexpected(window.error());
  const std::size_t count = std::min(size, window->size());
  return std::vector<std::byte>(window->begin(), window->begin() + static_cast<std::ptrdiff_t>(count));
}

// The format whose mark `bytes` start with.
std::optional<AudioFormat> marked_format(std::span<const std::byte> bytes) {
  if (has_mark(bytes, 0, "RIFF") && has_mark(bytes, 8, "WAVE")) return AudioFormat::Wav;
  if (has_mark(bytes, 0, "FORM") && (has_mark(bytes, 8, "AIFF") || has_mark(bytes, 8, "AIFC")))
    return AudioFormat::Aiff;
  if (has_mark(bytes, 0, "fLaC")) return AudioFormat::Flac;
  if (is_mpeg_frame_header(bytes)) return AudioFormat::Mp3;
  return std::nullopt;
}

// Whether the format's readers take a stream behind leading ID3v2 tags: libFLAC passes over them, and MP3
// players expect them; a WAV or AIFF file starts with its own header.
bool reads_behind_tags(AudioFormat format) {
  switch (format) {
    case AudioFormat::Wav:
    case AudioFormat::Aiff:
      return false;
    case AudioFormat::Flac:
    case AudioFormat::Mp3:
      return true;
  }
  return false;
}

}  // namespace

std::optional<AudioFormat> content_format_of(std::span<const std::byte> head,
                                             std::optional<std::span<const std::byte>> after_tags) {
  if (after_tags) return marked_format(*after_tags);
  return marked_format(head);
}

std::string content_mismatch_reason(AudioFormat found, AudioFormat named) {
  return fmt::format("The file holds {} audio, not {}: its content does not match its extension.",
                     audio_format_label(found), audio_format_label(named));
}

std::string tagged_header_reason(AudioFormat format) {
  return fmt::format(
      "The file holds an ID3 tag in front of its {} header: audio behind a tag is read only from FLAC and "
      "MP3 "
      "files.",
      audio_format_label(format));
}

std::optional<ContentRefusal> check_file_content(const std::string& path, AudioFormat named) {
  // A small buffer: the marks are a dozen bytes, and tags in front are passed over by their sizes.
  constexpr std::size_t kLookBytes = 4096;
  auto file = BufferedFile::open(path, kLookBytes);
  if (!file) {
    if (file.error().not_regular) return std::nullopt;  // left to the reader, which words it
    return ContentRefusal{file.error().error.message(), true};
  }
  auto head = bytes_at(*file, 0, kContentHeadBytes);
  if (!head) return ContentRefusal{head.error().message(), true};
  std::optional<std::vector<std::byte>> after;
  if (has_mark(*head, 0, "ID3")) {
    const std::uint64_t start = mp3::mp3_audio_start(*file, CancelFlag{});
    auto bytes = bytes_at(*file, start, kContentHeadBytes);
    if (!bytes) return ContentRefusal{bytes.error().message(), true};
    after = std::move(*bytes);
  }
  std::optional<std::span<const std::byte>> after_span;
  if (after) after_span = std::span<const std::byte>(*after);
  const auto found = content_format_of(*head, after_span);
  if (after && after->empty() && named != AudioFormat::Mp3) {
    // Nothing behind the tags: the MP3 reader words this itself, as a stream without frames.
    return ContentRefusal{kTagWithoutAudio, false};
  }
  if (!found) return std::nullopt;
  if (*found != named) return ContentRefusal{content_mismatch_reason(*found, named), false};
  if (after && !reads_behind_tags(named)) return ContentRefusal{tagged_header_reason(named), false};
  return std::nullopt;
}

}  // namespace sonvira::audio
