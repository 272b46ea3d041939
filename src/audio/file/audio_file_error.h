#pragma once

// The failures of reading one audio file, for every road that reads one: the analysis, the whole-file decoder
// behind playback and the spectrum comparison, and the header probe. The display text of each kind is the
// command's error message; the interface tells failures apart by fixed fragments of these texts. The roads
// differ only in how they introduce a failure of the system ("Audio analysis I/O error: ", "PCM decode I/O
// error: ", "Audio file I/O error: "), so the road is part of the error's type.

#include <cstdint>
#include <string>

namespace sonvira::audio {

enum class AudioFileErrorKind : std::uint8_t {
  Cancelled,
  EmptyPath,
  UnsupportedExtension,
  Missing,
  NotAFile,
  Corrupted,
  UnsupportedData,
  Io,
};

enum class AudioFileRoad : std::uint8_t { analysis, decode, probe };

// The display text of a failure on `road`, e.g. "Audio file is corrupted: Unexpected end of file.".
std::string audio_file_error_message(AudioFileRoad road, AudioFileErrorKind kind, const std::string& detail);

template <AudioFileRoad Road>
struct AudioFileErrorOn {
  AudioFileErrorKind kind =
      Road == AudioFileRoad::analysis ? AudioFileErrorKind::Cancelled : AudioFileErrorKind::EmptyPath;
  // The extension as written (UnsupportedExtension), the path text (Missing, NotAFile), the reason
  // (Corrupted, UnsupportedData) or the system's error text (Io); empty for the fixed texts.
  std::string detail;

  static AudioFileErrorOn cancelled() { return {AudioFileErrorKind::Cancelled, {}}; }
  static AudioFileErrorOn empty_path() { return {AudioFileErrorKind::EmptyPath, {}}; }
  static AudioFileErrorOn unsupported_extension(std::string extension) {
    return {AudioFileErrorKind::UnsupportedExtension, std::move(extension)};
  }
  static AudioFileErrorOn missing(std::string path) { return {AudioFileErrorKind::Missing, std::move(path)}; }
  static AudioFileErrorOn not_a_file(std::string path) {
    return {AudioFileErrorKind::NotAFile, std::move(path)};
  }
  static AudioFileErrorOn corrupted(std::string reason) {
    return {AudioFileErrorKind::Corrupted, std::move(reason)};
  }
  static AudioFileErrorOn unsupported_data(std::string reason) {
    return {AudioFileErrorKind::UnsupportedData, std::move(reason)};
  }
  static AudioFileErrorOn io(std::string system_error) {
    return {AudioFileErrorKind::Io, std::move(system_error)};
  }

  // The same failure as another road reports it.
  template <AudioFileRoad Other>
  static AudioFileErrorOn from(const AudioFileErrorOn<Other>& other) {
    return {other.kind, other.detail};
  }

  std::string message() const { return audio_file_error_message(Road, kind, detail); }

  bool operator==(const AudioFileErrorOn&) const = default;
};

// Each road's own name for its failures.
using AnalysisErrorKind = AudioFileErrorKind;
using AnalysisError = AudioFileErrorOn<AudioFileRoad::analysis>;
using AudioDecodeErrorKind = AudioFileErrorKind;
using AudioDecodeError = AudioFileErrorOn<AudioFileRoad::decode>;
using AudioProbeErrorKind = AudioFileErrorKind;
using AudioProbeError = AudioFileErrorOn<AudioFileRoad::probe>;

}  // namespace sonvira::audio
