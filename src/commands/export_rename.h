#pragma once
// The export-name tool's check and rename: a new name for an audio file inside the file's own folder. The
// rename is the one change the program makes to a user's files, and it never replaces anything: the move
// itself refuses an existing destination, so a file that appears after the check is still safe.

#include <expected>
#include <string>
#include <string_view>

#include "codec/record.h"
#include "platform/file_system.h"

namespace sonvira::commands {

inline constexpr std::size_t kExportFileNameMaxCharacters = 200;

struct ExportNameCheck {
  std::string sourcePath;
  std::string destinationPath;
  bool conflict = false;
  bool samePath = false;
};

// The check's wire form: every key in member order.
constexpr auto json_table(codec::RecordTag<ExportNameCheck>) {
  using R = ExportNameCheck;
  return codec::record("ExportNameCheck", codec::field("sourcePath", &R::sourcePath),
                       codec::field("destinationPath", &R::destinationPath),
                       codec::field("conflict", &R::conflict), codec::field("samePath", &R::samePath));
}

// The rules for a new file name in their order: empty, too long, white space at an end or a final ".",
// control and reserved characters, reserved device names.
std::expected<void, std::string> check_export_file_name(std::string_view file_name);

std::expected<ExportNameCheck, std::string> check_export_name_destination(std::string_view source_path,
                                                                          std::string_view file_name);
// The check again, then the move with the file system's rename that never replaces. Answers where the file
// now is.
std::expected<std::string, std::string> rename_export_file(
    std::string_view source_path, std::string_view file_name,
    platform::FileSystem& fs = platform::system_file_system());

// The compact JSON of the check's answer.
std::string write_export_name_check(const ExportNameCheck& check);

}  // namespace sonvira::commands
