#include "audio/decode/decoded_audio.h"

#include <fmt/format.h>

namespace sonvira::audio {

std::string decode_error_message(const AudioDecodeError& error) {
  switch (error.kind) {
    case AudioDecodeErrorKind::EmptyPath:
      return "Path is empty.";
    case AudioDecodeErrorKind::UnsupportedExtension:
      return fmt::format("Unsupported audio extension '{}'. Supported: wav, wave, aif, aiff, flac, mp3.",
                         error.detail);
    case AudioDecodeErrorKind::Missing:
      return "Audio file is unavailable or was moved: " + error.detail;
    case AudioDecodeErrorKind::NotAFile:
      return "Path is not a file: " + error.detail;
    case AudioDecodeErrorKind::Corrupted:
      return "Audio file is corrupted: " + error.detail;
    case AudioDecodeErrorKind::UnsupportedData:
      return "Unsupported audio data: " + error.detail;
    case AudioDecodeErrorKind::Io:
      return "PCM decode I/O error: " + error.detail;
  }
  return "Audio file is corrupted: " + error.detail;
}

}  // namespace sonvira::audio
