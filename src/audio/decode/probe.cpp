#include "audio/decode/probe.h"

#include <sys/stat.h>

#include <fmt/format.h>
#include <cerrno>
#include <system_error>

#include "audio/audio_file.h"
#include "audio/mp3/decode.h"
#include "audio/pcm/aiff.h"
#include "audio/pcm/chunks.h"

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

constexpr pcm::ChunkWalkTexts kWavProbeTexts{"WAV chunk size overflow.",
                                             "WAV chunk extends beyond file size."};
constexpr pcm::ChunkWalkTexts kAiffProbeTexts{"AIFF chunk size overflow.",
                                              "AIFF chunk extends beyond file size."};

std::string_view tag_text(const std::array<char, 4>& tag) {
  return {tag.data(), 4};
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

std::string_view format_label(AudioFormat format) {
  switch (format) {
    case AudioFormat::Wav:
      return "WAV";
    case AudioFormat::Aiff:
      return "AIFF";
    case AudioFormat::Flac:
      return "FLAC";
    case AudioFormat::Mp3:
      return "MP3";
  }
  return "WAV";
}

}  // namespace

ProbeOutcome probe_wav(pcm::FileReader& file, std::uint64_t length) {
  using pcm::ByteOrder;
  if (length < 12) return std::unexpected(corrupted("WAV header is too short."));
  file.seek(0);
  PROBE_TRY(riff, pcm::read_tag(file));
  PROBE_TRY(riff_size, pcm::read_u32(file, ByteOrder::Little));
  PROBE_TRY(wave, pcm::read_tag(file));
  if (tag_text(*riff) != "RIFF" || tag_text(*wave) != "WAVE") {
    return std::unexpected(corrupted("Expected RIFF/WAVE header."));
  }

  struct Fmt {
    std::uint16_t code, channels, block_align, bits;
    std::uint32_t rate;
  };
  std::optional<Fmt> format;
  std::optional<std::uint64_t> data_size;
  std::optional<AudioProbeError> failure;
  auto walked = pcm::walk_chunks(
      file, length, 12, ByteOrder::Little, kWavProbeTexts,
      [&](const pcm::Chunk& chunk) -> std::expected<void, pcm::PcmError> {
        if (chunk.is("fmt ")) {
          if (chunk.size < 16)
            return std::unexpected(pcm::PcmError::corrupted("WAV fmt chunk is too short."));
          auto code = pcm::read_u16(file, ByteOrder::Little);
          if (!code) return std::unexpected(code.error());
          auto channels = pcm::read_u16(file, ByteOrder::Little);
          if (!channels) return std::unexpected(channels.error());
          auto rate = pcm::read_u32(file, ByteOrder::Little);
          if (!rate) return std::unexpected(rate.error());
          auto byte_rate = pcm::read_u32(file, ByteOrder::Little);
          if (!byte_rate) return std::unexpected(byte_rate.error());
          auto block_align = pcm::read_u16(file, ByteOrder::Little);
          if (!block_align) return std::unexpected(block_align.error());
          auto bits = pcm::read_u16(file, ByteOrder::Little);
          if (!bits) return std::unexpected(bits.error());
          if (*channels == 0 || *rate == 0 || *block_align == 0) {
            return std::unexpected(pcm::PcmError::corrupted("WAV fmt chunk contains zero audio parameters."));
          }
          if (*code != 1 && *code != 3) {
            return std::unexpected(pcm::PcmError::unsupported(
                fmt::format("WAV format code {} is not supported in this stage.", *code)));
          }
          format = Fmt{*code, *channels, *block_align, *bits, *rate};
        } else if (chunk.is("data")) {
          data_size = chunk.size;
        }
        return {};
      });
  if (!walked) return std::unexpected(probe_error_from(walked.error()));
  if (!format) return std::unexpected(corrupted("WAV fmt chunk was not found."));
  if (!data_size) return std::unexpected(corrupted("WAV data chunk was not found."));
  const std::uint64_t frames = *data_size / format->block_align;
  ProbedHeader header;
  header.codec = format->code == 1 ? "PCM integer" : "IEEE float";
  header.sample_frames = frames;
  header.duration_seconds = static_cast<double>(frames) / static_cast<double>(format->rate);
  header.sample_rate = format->rate;
  header.channels = format->channels;
  header.bit_depth = format->bits;
  return header;
}

ProbeOutcome probe_aiff(pcm::FileReader& file, std::uint64_t length) {
  using pcm::ByteOrder;
  if (length < 12) return std::unexpected(corrupted("AIFF header is too short."));
  file.seek(0);
  PROBE_TRY(form, pcm::read_tag(file));
  PROBE_TRY(form_size, pcm::read_u32(file, ByteOrder::Big));
  PROBE_TRY(type, pcm::read_tag(file));
  if (tag_text(*form) != "FORM" || (tag_text(*type) != "AIFF" && tag_text(*type) != "AIFC")) {
    return std::unexpected(corrupted("Expected FORM/AIFF or FORM/AIFC header."));
  }
  const bool aifc = tag_text(*type) == "AIFC";
  std::optional<ProbedHeader> header;
  auto walked = pcm::walk_chunks(
      file, length, 12, ByteOrder::Big, kAiffProbeTexts,
      [&](const pcm::Chunk& chunk) -> std::expected<void, pcm::PcmError> {
        if (!chunk.is("COMM")) return {};
        if (chunk.size < 18)
          return std::unexpected(pcm::PcmError::corrupted("AIFF COMM chunk is too short."));
        auto channels = pcm::read_u16(file, ByteOrder::Big);
        if (!channels) return std::unexpected(channels.error());
        auto frames = pcm::read_u32(file, ByteOrder::Big);
        if (!frames) return std::unexpected(frames.error());
        auto bits = pcm::read_u16(file, ByteOrder::Big);
        if (!bits) return std::unexpected(bits.error());
        auto rate_bytes = pcm::read_extended(file);
        if (!rate_bytes) return std::unexpected(rate_bytes.error());
        auto rate = pcm::decode_aiff_sample_rate(*rate_bytes);
        if (!rate) return std::unexpected(rate.error());
        std::string codec = "PCM big-endian";
        if (aifc) {
          if (chunk.size < 22) {
            return std::unexpected(pcm::PcmError::corrupted("AIFC COMM chunk has no compression type."));
          }
          auto compression = pcm::read_tag(file);
          if (!compression) return std::unexpected(compression.error());
          auto order = pcm::aifc_byte_order(*compression);
          if (!order) return std::unexpected(order.error());
          if (*order == ByteOrder::Little) codec = "PCM little-endian";
        }
        if (*bits == 0 || *channels == 0 || *rate == 0) {
          return std::unexpected(pcm::PcmError::corrupted("AIFF COMM chunk contains zero audio parameters."));
        }
        ProbedHeader h;
        h.codec = std::move(codec);
        h.sample_frames = *frames;
        h.duration_seconds = static_cast<double>(*frames) / static_cast<double>(*rate);
        h.sample_rate = *rate;
        h.channels = *channels;
        h.bit_depth = *bits;
        header = std::move(h);
        return {};
      });
  if (!walked) return std::unexpected(probe_error_from(walked.error()));
  if (!header) return std::unexpected(corrupted("AIFF COMM chunk was not found."));
  return std::move(*header);
}

ProbeOutcome probe_flac(pcm::FileReader& file, std::uint64_t length) {
  if (length < 42) return std::unexpected(corrupted("FLAC file is too short."));
  file.seek(0);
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
  result.formatLabel = std::string(format_label(*format));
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
