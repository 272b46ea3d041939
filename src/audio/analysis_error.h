#pragma once

// The failures of one analysis. The display text of each kind is the command's error message; the interface
// tells failures apart by fixed fragments of these texts.

#include <cstdint>
#include <string>

namespace sonvira::audio {

enum class AnalysisErrorKind : std::uint8_t {
  Cancelled,
  EmptyPath,
  UnsupportedExtension,
  Missing,
  NotAFile,
  Corrupted,
  UnsupportedData,
  Io,
};

struct AnalysisError {
  AnalysisErrorKind kind = AnalysisErrorKind::Cancelled;
  // The extension, the path, the reason or the system's error text, by kind; empty for the fixed texts.
  std::string detail;

  static AnalysisError cancelled() { return {AnalysisErrorKind::Cancelled, {}}; }
  static AnalysisError empty_path() { return {AnalysisErrorKind::EmptyPath, {}}; }
  static AnalysisError unsupported_extension(std::string extension) {
    return {AnalysisErrorKind::UnsupportedExtension, std::move(extension)};
  }
  static AnalysisError missing(std::string path) { return {AnalysisErrorKind::Missing, std::move(path)}; }
  static AnalysisError not_a_file(std::string path) { return {AnalysisErrorKind::NotAFile, std::move(path)}; }
  static AnalysisError corrupted(std::string reason) {
    return {AnalysisErrorKind::Corrupted, std::move(reason)};
  }
  static AnalysisError unsupported_data(std::string reason) {
    return {AnalysisErrorKind::UnsupportedData, std::move(reason)};
  }
  static AnalysisError io(std::string system_error) {
    return {AnalysisErrorKind::Io, std::move(system_error)};
  }

  // The display text, e.g. "Audio file is corrupted: Unexpected end of file.".
  std::string message() const;

  bool operator==(const AnalysisError&) const = default;
};

}  // namespace sonvira::audio
