#include "commands/folder_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

#include <fmt/format.h>

#include "audio/audio_format.h"
#include "codec/record.h"
#include "commands/path_text.h"
#include "platform/io_error.h"
#include "platform/utf8.h"

namespace sonvira::commands {
namespace {

constexpr std::string_view kNotAFolder = "The selected path is not an available folder.";

// Length of the well-formed UTF-8 sequence at the start of `bytes`, or 0.
std::size_t utf8_sequence_length(std::string_view bytes) {
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  if (b0 < 0x80) return 1;
  std::size_t length = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF)
    length = 2;
  else if (b0 >= 0xE0 && b0 <= 0xEF)
    length = 3;
  else if (b0 >= 0xF0 && b0 <= 0xF4)
    length = 4;
  else
    return 0;
  if (bytes.size() < length) return 0;
  return platform::is_valid_utf8(bytes.substr(0, length)) ? length : 0;
}

// Closes the listing however the walk ends.
struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
  if (platform::is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t length = utf8_sequence_length(bytes.substr(i));
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::expected<FolderScanResult, std::string> scan_audio_folder_worker(const std::string& path) {
  struct stat info {};
  if (names_no_file(path) || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return std::unexpected(std::string(kNotAFolder));
  }
  std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
  if (!dir) {
    return std::unexpected(
        fmt::format("Unable to read the selected folder: {}", platform::last_os_error().text));
  }
  const int dir_fd = ::dirfd(dir.get());

  FolderScanResult result;
  result.folderPath = utf8_lossy(path);
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      // A failing listing cannot go on past the entry it could not read.
      if (errno != 0) ++result.skippedCount;
      break;
    }
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (entry->d_type == DT_DIR || entry->d_type == DT_LNK) continue;
    // The size (and the type on file systems that do not report it) come from the entry itself, never
    // following a link.
    struct stat entry_info {};
    if (::fstatat(dir_fd, entry->d_name, &entry_info, AT_SYMLINK_NOFOLLOW) != 0) {
      ++result.skippedCount;
      continue;
    }
    if (!S_ISREG(entry_info.st_mode)) continue;

    const auto extension = path_extension_of(name);
    const bool supported = extension && !extension->empty() && platform::is_valid_utf8(*extension) &&
                           audio::audio_format_of_extension(*extension).has_value();
    if (!supported) {
      ++result.unsupportedCount;
      continue;
    }
    ++result.supportedCount;
    if (result.files.size() < kFolderScanMaxFiles) {
      std::string file_name = utf8_lossy(name);
      result.files.push_back({platform::join_path(result.folderPath, file_name), std::move(file_name),
                              ascii_lower(*extension), static_cast<std::uint64_t>(entry_info.st_size)});
    } else {
      result.truncated = true;
    }
  }
  dir.reset();
  sort_scanned_audio_files(result.files);
  return result;
}

bool scanned_audio_file_less(const ScannedAudioFile& a, const ScannedAudioFile& b) {
  const std::string left = ascii_lower(a.fileName);
  const std::string right = ascii_lower(b.fileName);
  if (left != right) return left < right;
  return a.path < b.path;
}

void sort_scanned_audio_files(std::vector<ScannedAudioFile>& files) {
  std::stable_sort(files.begin(), files.end(), scanned_audio_file_less);
}

std::string write_folder_scan_result(const FolderScanResult& result) {
  return codec::write_compact(result);
}

}  // namespace sonvira::commands
