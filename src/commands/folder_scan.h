#pragma once
// The folder scan of the batch analysis and the stem-set check: the supported audio files of one folder
// (not its subfolders), at most 500 of them in a stable order, with counts of everything else.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "codec/record.h"

namespace sonvira::commands {

inline constexpr std::size_t kFolderScanMaxFiles = 500;

struct ScannedAudioFile {
  std::string path;
  std::string fileName;
  std::string extension;  // lower-cased
  std::uint64_t fileSizeBytes = 0;
  bool operator==(const ScannedAudioFile&) const = default;
};

struct FolderScanResult {
  std::string folderPath;
  std::vector<ScannedAudioFile> files;
  std::uint64_t supportedCount = 0;
  std::uint64_t unsupportedCount = 0;
  std::uint64_t skippedCount = 0;
  bool truncated = false;
};

// The result's wire form: every key in member order.
constexpr auto json_table(codec::RecordTag<ScannedAudioFile>) {
  using R = ScannedAudioFile;
  return codec::record("ScannedAudioFile", codec::field("path", &R::path),
                       codec::field("fileName", &R::fileName), codec::field("extension", &R::extension),
                       codec::field("fileSizeBytes", &R::fileSizeBytes));
}
constexpr auto json_table(codec::RecordTag<FolderScanResult>) {
  using R = FolderScanResult;
  return codec::record("FolderScanResult", codec::field("folderPath", &R::folderPath),
                       codec::field("files", &R::files), codec::field("supportedCount", &R::supportedCount),
                       codec::field("unsupportedCount", &R::unsupportedCount),
                       codec::field("skippedCount", &R::skippedCount),
                       codec::field("truncated", &R::truncated));
}

// The blocking body of `scan_audio_folder`: "The selected path is not an available folder." or "Unable to
// read the selected folder: {e}". Folders, links and other entries that are not regular files (FIFOs,
// sockets, devices) are counted nowhere; entries whose details cannot be read count as skipped.
std::expected<FolderScanResult, std::string> scan_audio_folder_worker(const std::string& path);

// By file name with ASCII letters lower-cased, then by path; byte order, shorter first on a common prefix.
bool scanned_audio_file_less(const ScannedAudioFile& a, const ScannedAudioFile& b);
void sort_scanned_audio_files(std::vector<ScannedAudioFile>& files);

// The text with every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

std::string write_folder_scan_result(const FolderScanResult& result);

}  // namespace sonvira::commands
