#include "audio/decode/probe.h"

#include <sys/stat.h>

#include <fmt/format.h>
#include <cerrno>
#include <system_error>

#include "audio/file/audio_file.h"
#include "audio/flac/header.h"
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
  PROBE_TRY(info, flac::read_flac_header(file, length));
  ProbedHeader header;
  header.codec = "FLAC";
  if (info->total_frames != 0) {
    header.sample_frames = info->total_frames;
    header.duration_seconds =
        static_cast<double>(info->total_frames) / static_cast<double>(info->sample_rate);
  }
  header.sample_rate = info->sample_rate;
  header.channels = info->channels;
  header.bit_depth = info->bits_per_sample;
  return header;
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
