#include "audio/audio_file_error.h"

#include <fmt/format.h>

#include "audio/audio_format.h"

namespace sonvira::audio {

std::string audio_file_error_message(AudioFileRoad road, AudioFileErrorKind kind, const std::string& detail) {
  switch (kind) {
    case AudioFileErrorKind::Cancelled:
      return "Audio analysis was cancelled.";
    case AudioFileErrorKind::EmptyPath:
      return "Path is empty.";
    case AudioFileErrorKind::UnsupportedExtension:
      return fmt::format("Unsupported audio extension '{}'. Supported: {}.", detail,
                         supported_extension_list());
    case AudioFileErrorKind::Missing:
      return "Audio file is unavailable or was moved: " + detail;
    case AudioFileErrorKind::NotAFile:
      return "Path is not a file: " + detail;
    case AudioFileErrorKind::Corrupted:
      return "Audio file is corrupted: " + detail;
    case AudioFileErrorKind::UnsupportedData:
      return "Unsupported audio data: " + detail;
    case AudioFileErrorKind::Io:
      switch (road) {
        case AudioFileRoad::analysis:
          return "Audio analysis I/O error: " + detail;
        case AudioFileRoad::decode:
          return "PCM decode I/O error: " + detail;
        case AudioFileRoad::probe:
          return "Audio file I/O error: " + detail;
      }
      break;
  }
  return "Audio file is corrupted: " + detail;
}

}  // namespace sonvira::audio
