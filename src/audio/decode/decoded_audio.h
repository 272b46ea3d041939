#pragma once

// The whole-file decoder's result and its failures. Playback and the spectrum comparison consume a decoded
// file as one block of interleaved 32-bit samples; the failure kinds decide how a playback slot reports a bad
// file, and their texts are what the interface shows (it recognises failures by fixed fragments of them).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sonvira::audio {

// Every sample of one file, interleaved frame by frame in the file's channel order.
struct DecodedAudio {
  std::string path;  // the trimmed path text the file was read from
  std::vector<float> samples;
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;

  // Whole frames held; a trailing partial frame does not count.
  std::size_t frame_count() const { return channels == 0 ? 0 : samples.size() / channels; }
};

enum class AudioDecodeErrorKind : std::uint8_t {
  EmptyPath,
  UnsupportedExtension,
  Missing,
  NotAFile,
  Corrupted,
  UnsupportedData,
  Io,
};

// One failure of a decode. `detail` is what the kind carries: the extension as written
// (UnsupportedExtension), the path text (Missing, NotAFile), the reason (Corrupted, UnsupportedData) or the
// system's error text (Io); it is empty for EmptyPath.
struct AudioDecodeError {
  AudioDecodeErrorKind kind = AudioDecodeErrorKind::EmptyPath;
  std::string detail;

  static AudioDecodeError empty_path() { return {AudioDecodeErrorKind::EmptyPath, {}}; }
  static AudioDecodeError unsupported_extension(std::string ext) {
    return {AudioDecodeErrorKind::UnsupportedExtension, std::move(ext)};
  }
  static AudioDecodeError missing(std::string path) {
    return {AudioDecodeErrorKind::Missing, std::move(path)};
  }
  static AudioDecodeError not_a_file(std::string path) {
    return {AudioDecodeErrorKind::NotAFile, std::move(path)};
  }
  static AudioDecodeError corrupted(std::string reason) {
    return {AudioDecodeErrorKind::Corrupted, std::move(reason)};
  }
  static AudioDecodeError unsupported_data(std::string reason) {
    return {AudioDecodeErrorKind::UnsupportedData, std::move(reason)};
  }
  static AudioDecodeError io(std::string system_text) {
    return {AudioDecodeErrorKind::Io, std::move(system_text)};
  }

  bool operator==(const AudioDecodeError&) const = default;
};

// The text the calling command answers with, e.g. "Audio file is corrupted: WAV data chunk was not found.".
std::string decode_error_message(const AudioDecodeError& error);

}  // namespace sonvira::audio
