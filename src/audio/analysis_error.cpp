#include "audio/analysis_error.h"

#include <fmt/format.h>

#include "audio/audio_format.h"

namespace sonvira::audio {

std::string AnalysisError::message() const {
  switch (kind) {
    case AnalysisErrorKind::Cancelled:
      return "Audio analysis was cancelled.";
    case AnalysisErrorKind::EmptyPath:
      return "Path is empty.";
    case AnalysisErrorKind::UnsupportedExtension:
      return fmt::format("Unsupported audio extension '{}'. Supported: {}.", detail, kSupportedExtensionList);
    case AnalysisErrorKind::Missing:
      return fmt::format("Audio file is unavailable or was moved: {}", detail);
    case AnalysisErrorKind::NotAFile:
      return fmt::format("Path is not a file: {}", detail);
    case AnalysisErrorKind::Corrupted:
      return fmt::format("Audio file is corrupted: {}", detail);
    case AnalysisErrorKind::UnsupportedData:
      return fmt::format("Unsupported audio data: {}", detail);
    case AnalysisErrorKind::Io:
      return fmt::format("Audio analysis I/O error: {}", detail);
  }
  return {};
}

}  // namespace sonvira::audio
