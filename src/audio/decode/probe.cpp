#include "audio/decode/probe.h"

#include <sys/stat.h>

#include <fmt/format.h>
#include <cerrno>
#include <system_error>

#include "audio/audio_file.h"
#include "audio/flac/stream_end.h"
#include "audio/mp3/decode.h"
#include "audio/pcm/aiff.h"
#include "audio/pcm/chunks.h"
#include "audio/pcm/wav.h"

namespace sonvira::audio {
namespace {

using ProbeOutcome = std::expected<ProbedHeader, AudioProbeError>;

AudioProbeError corrupted(std::string reason) {
  return {AudioProbeErrorKind::Corrupted, std::move(reason)};
}
AudioProbeError unsupported(std::string reason) {
  return {AudioProbeErrorKind::UnsupportedData, std::move(reason)};
}

AudioProbeError probe_error_from(const pcm::PcmError& error) {
  switch (error.kind) {
    case pcm::PcmErrorKind::Corrupted:
      return corrupted(error.message);
    case pcm::PcmErrorKind::UnsupportedData:
      return unsupported(error.message);
    case pcm::PcmErrorKind::Io:
      return {AudioProbeErrorKind::Io, error.message};
  }
  return {AudioProbeErrorKind::Io, error.message};
}

// Unwraps a reader's value or leaves the probe with its error. `name` is the variable the macro declares,
// which cannot be put in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define PROBE_TRY(name, expression) \
  auto name = (expression);         \
  if (!name) return std::unexpected(probe_error_from(name.error()))
// NOLINTEND(bugprone-macro-parentheses)

std::string_view tag_text(const std::array<char, 4>& tag) {
  return {tag.data(), 4};
}

// Where the "fLaC" marker is looked for: past the ID3v2 tags that lie back to back in front of it, each
// passed over by the size in its header, as the FLAC decoder passes over them (it takes no footer or
// padding after a tag, so neither does this).
std::expected<std::uint64_t, pcm::PcmError> flac_marker_position(pcm::FileReader& file,
                                                                 std::uint64_t length) {
  constexpr std::uint64_t kTagHeader = 10;
  std::uint64_t at = 0;
  while (at <= length && length - at >= kTagHeader) {
    file.seek(at);
    std::array<std::byte, kTagHeader> header{};
    if (auto read = file.read_exact(header); !read) return std::unexpected(read.error());
    const auto byte = [&](std::size_t i) { return std::to_integer<std::uint8_t>(header[i]); };
    if (byte(0) != 'I' || byte(1) != 'D' || byte(2) != '3') break;
    std::uint64_t body = 0;
    for (std::size_t i = 6; i < kTagHeader; ++i) body = (body << 7) | (byte(i) & 0x7Fu);
    at += kTagHeader + body;
  }
  return at;
}

std::string file_name_of(std::string_view path) {
  const auto slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name == "." || name == "..") return {};
  return std::string(name);
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

// WAV and AIFF are described from the layout the decoders read, with the probe's own checks: the same
// chunks are kept and the same frames counted, so the probe tells the duration the analysis measures.
ProbeOutcome probe_wav(pcm::FileReader& file, std::uint64_t length) {
  auto layout = pcm::read_wav_layout(file, length, pcm::kWavChunkTexts, pcm::LayoutChecks::Header);
  if (!layout) return std::unexpected(probe_error_from(layout.error()));
  const pcm::WavFormat& format = layout->format;
  const std::uint64_t frames = layout->frame_count();
  ProbedHeader header;
  header.codec = format.format_tag == 1 ? "PCM integer" : "IEEE float";
  header.sample_frames = frames;
  header.duration_seconds = static_cast<double>(frames) / static_cast<double>(format.sample_rate);
  header.sample_rate = format.sample_rate;
  header.channels = format.channels;
  header.bit_depth = format.bits_per_sample;
  return header;
}

ProbeOutcome probe_aiff(pcm::FileReader& file, std::uint64_t length) {
  auto layout = pcm::read_aiff_layout(file, length, pcm::kAiffChunkTexts, pcm::LayoutChecks::Header);
  if (!layout) return std::unexpected(probe_error_from(layout.error()));
  const std::uint64_t frames = layout->frames_to_read();
  ProbedHeader header;
  header.codec = layout->order == pcm::ByteOrder::Little ? "PCM little-endian" : "PCM big-endian";
  header.sample_frames = frames;
  header.duration_seconds = static_cast<double>(frames) / static_cast<double>(layout->sample_rate);
  header.sample_rate = layout->sample_rate;
  header.channels = layout->channels;
  header.bit_depth = layout->bits_per_sample;
  return header;
}

ProbeOutcome probe_flac(pcm::FileReader& file, std::uint64_t length) {
  if (length < 42) return std::unexpected(corrupted("FLAC file is too short."));
  auto marker_at = flac_marker_position(file, length);
  if (!marker_at) return std::unexpected(probe_error_from(marker_at.error()));
  if (*marker_at > length || length - *marker_at < 42)
    return std::unexpected(corrupted("FLAC file is too short."));
  file.seek(*marker_at);
  PROBE_TRY(marker, pcm::read_tag(file));
  if (tag_text(*marker) != "fLaC") return std::unexpected(corrupted("Expected FLAC stream marker."));
  while (true) {
    const std::uint64_t position = file.position();
    if (position > length || length - position < 4) {
      return std::unexpected(corrupted("FLAC STREAMINFO block was not found."));
    }
    std::array<std::byte, 4> block_header{};
    if (auto read = file.read_exact(block_header); !read)
      return std::unexpected(probe_error_from(read.error()));
    const auto first = static_cast<unsigned>(block_header[0]);
    const bool last = (first & 0x80u) != 0;
    const unsigned type = first & 0x7Fu;
    const std::uint64_t block_length = (static_cast<std::uint64_t>(block_header[1]) << 16) |
                                       (static_cast<std::uint64_t>(block_header[2]) << 8) |
                                       static_cast<std::uint64_t>(block_header[3]);
    const std::uint64_t start = file.position();
    const std::uint64_t end = start + block_length;
    if (end < start) return std::unexpected(corrupted("FLAC metadata block size overflow."));
    if (end > length) return std::unexpected(corrupted("FLAC metadata block extends beyond file size."));
    if (type == 0) {
      if (block_length != 34) return std::unexpected(corrupted("FLAC STREAMINFO block has invalid length."));
      std::array<std::byte, 34> info{};
      if (auto read = file.read_exact(info); !read) return std::unexpected(probe_error_from(read.error()));
      std::uint64_t x = 0;
      for (int i = 10; i < 18; ++i) x = (x << 8) | static_cast<std::uint64_t>(info[i]);
      const auto rate = static_cast<std::uint32_t>(x >> 44);
      const auto channels = static_cast<std::uint16_t>(((x >> 41) & 7u) + 1);
      const auto bits = static_cast<std::uint16_t>(((x >> 36) & 31u) + 1);
      const std::uint64_t total = x & ((std::uint64_t{1} << 36) - 1);
      if (rate == 0) return std::unexpected(corrupted("FLAC STREAMINFO sample rate is zero."));
      ProbedHeader header;
      header.codec = "FLAC";
      if (total != 0) {
        header.sample_frames = total;
        header.duration_seconds = static_cast<double>(total) / static_cast<double>(rate);
      }
      header.sample_rate = rate;
      header.channels = channels;
      header.bit_depth = bits;
      return header;
    }
    file.seek(end);
    if (last) return std::unexpected(corrupted("FLAC STREAMINFO block was not found."));
  }
}

ProbeOutcome probe_mp3(const std::string& path) {
  auto facts = scan_mp3_stream(path);
  if (!facts) {
    const Mp3DecodeError& error = facts.error();
    switch (error.kind) {
      case Mp3DecodeErrorKind::Corrupted:
        return std::unexpected(corrupted(error.message));
      case Mp3DecodeErrorKind::Unsupported:
        return std::unexpected(unsupported(error.message));
      case Mp3DecodeErrorKind::Io:
        return std::unexpected(AudioProbeError{AudioProbeErrorKind::Io, error.message});
      case Mp3DecodeErrorKind::Cancelled:
        return std::unexpected(corrupted("MP3 decode was cancelled."));
    }
  }
  ProbedHeader header;
  header.codec = facts->bitrate ? fmt::format("MP3 ({} kbps)", *facts->bitrate) : std::string("MP3");
  const std::uint64_t frames = facts->channels == 0 ? 0 : facts->sample_count / facts->channels;
  header.sample_frames = frames;
  header.duration_seconds = facts->sample_rate == 0 || facts->channels == 0
                                ? 0.0
                                : static_cast<double>(frames) / static_cast<double>(facts->sample_rate);
  header.sample_rate = facts->sample_rate;
  header.channels = facts->channels;
  return header;
}

std::expected<codec::AudioFileInfo, AudioProbeError> probe_audio_file(std::string_view path_argument) {
  const std::string text = pcm::lossy_text(path_argument);
  auto located = locate_audio_file<AudioFileRoad::probe>(text);
  if (!located) return std::unexpected(located.error());
  const std::string& path = located->path;
  const std::uint64_t length = located->length;
  const AudioFormat* format = &located->format;

  auto file = pcm::FileReader::open(path);
  if (!file) {
    if (file.error().not_regular)
      return std::unexpected(AudioProbeError{AudioProbeErrorKind::NotAFile, path});
    return std::unexpected(AudioProbeError{AudioProbeErrorKind::Io, file.error().error.message()});
  }
  ProbeOutcome header;
  switch (*format) {
    case AudioFormat::Wav:
      header = probe_wav(*file, length);
      break;
    case AudioFormat::Aiff:
      header = probe_aiff(*file, length);
      break;
    case AudioFormat::Flac:
      header = probe_flac(*file, length);
      // A stream that states its length is followed to its end, so that a file cut short is refused here
      // as the analysis refuses it.
      if (header && header->sample_frames) {
        if (auto end = check_flac_stream_end(path); !end) header = std::unexpected(corrupted(end.error()));
      }
      break;
    case AudioFormat::Mp3:
      header = probe_mp3(path);
      break;
  }
  if (!header) return std::unexpected(header.error());

  codec::AudioFileInfo result;
  result.path = path;
  result.fileName = file_name_of(path);
  result.extension = lower_ascii(located->extension);
  result.format = *format;
  result.formatLabel = std::string(audio_format_label(*format));
  result.codec = std::move(header->codec);
  result.fileSizeBytes = length;
  result.durationSeconds = header->duration_seconds;
  result.sampleRate = header->sample_rate;
  result.channels = header->channels;
  result.bitDepth = header->bit_depth;
  result.sampleFrames = header->sample_frames;
  return result;
}

}  // namespace sonvira::audio
