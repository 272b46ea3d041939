#pragma once

// The header probe behind `inspect_audio_file`: what kind of audio file a path names and its basic facts,
// without analysing the sound. WAV and AIFF/AIFC cost a few small reads of their header chunks, FLAC those
// and the decoding of its last few frames; MP3, which has no such header, is decoded whole, counting its
// samples without keeping them. WAV and AIFF are described from the chunk layout the decoders read, a FLAC
// that states its length is followed to its stream's end and MP3 by the decoders' own loop to the same
// stream end, so the probe tells the duration an analysis measures and refuses a file cut short as it does.
// It checks less of the encoding than the decoders do (any channel count, any WAV bit depth, AIFF without
// sound data), so a file it describes can still be refused as unsupported by an analysis.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "audio/file/audio_file_error.h"
#include "audio/pcm/file_reader.h"
#include "codec/records/audio_file_info.h"

namespace sonvira::audio {

// The display text, e.g. "Audio file I/O error: Permission denied".
inline std::string probe_error_message(const AudioProbeError& error) {
  return error.message();
}

// What a format's reader tells.
struct ProbedHeader {
  std::optional<double> duration_seconds;
  std::optional<std::uint64_t> sample_frames;
  std::string codec;
  std::optional<std::uint32_t> sample_rate;
  std::optional<std::uint16_t> channels;
  std::optional<std::uint16_t> bit_depth;
};

std::expected<codec::AudioFileInfo, AudioProbeError> probe_audio_file(std::string_view path);

// The readers, at the start of the open file whose metadata length is given.
std::expected<ProbedHeader, AudioProbeError> probe_wav(pcm::FileReader& file, std::uint64_t length);
std::expected<ProbedHeader, AudioProbeError> probe_aiff(pcm::FileReader& file, std::uint64_t length);
std::expected<ProbedHeader, AudioProbeError> probe_flac(pcm::FileReader& file, std::uint64_t length);
std::expected<ProbedHeader, AudioProbeError> probe_mp3(const std::string& path);

}  // namespace sonvira::audio
