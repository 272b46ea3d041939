#include "commands/export_rename.h"

#include <sys/stat.h>

#include <array>

#include "codec/record.h"
#include "commands/path_text.h"
#include "store/unicode_text.h"

namespace sonvira::commands {
namespace {

// The code points of a UTF-8 text; a malformed byte stands for itself.
template <typename Visit>
void for_each_code_point(std::string_view text, Visit&& visit) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    char32_t c = lead;
    if (lead >= 0xC0 && lead < 0xE0) {
      length = 2;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      length = 3;
      c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF8) {
      length = 4;
      c = lead & 0x07;
    }
    if (length > 1 && i + length <= text.size()) {
      for (std::size_t k = 1; k < length; ++k)
        c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    } else {
      length = 1;
      c = lead;
    }
    visit(c);
    i += length;
  }
}

bool is_refused_name_character(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  switch (c) {
    case U'"':
    case U'*':
    case U'/':
    case U':':
    case U'<':
    case U'>':
    case U'?':
    case U'\\':
    case U'|':
      return true;
    default:
      return false;
  }
}

bool is_reserved_device_name(std::string_view stem) {
  static constexpr std::array<std::string_view, 25> kReserved{
      "CON",  "PRN",  "AUX",  "NUL",  "COM1",   "COM2",   "COM3",   "COM4", "COM5",
      "COM6", "COM7", "COM8", "COM9", "LPT1",   "LPT2",   "LPT3",   "LPT4", "LPT5",
      "LPT6", "LPT7", "LPT8", "LPT9", "CLOCK$", "CONIN$", "CONOUT$"};
  for (std::string_view name : kReserved) {
    if (equals_ignoring_ascii_case(stem, name)) return true;
  }
  return false;
}

}  // namespace

std::expected<void, std::string> check_export_file_name(std::string_view file_name) {
  if (file_name.empty()) return std::unexpected(std::string("Export file name is empty."));
  if (store::count_characters(file_name) > kExportFileNameMaxCharacters) {
    return std::unexpected(std::string("Export file name is too long."));
  }
  const auto unsupported = [] {
    return std::unexpected(std::string("Export file name contains unsupported characters."));
  };
  if (store::trim_white_space(file_name).size() != file_name.size() || file_name.back() == '.')
    return unsupported();
  bool refused = false;
  for_each_code_point(file_name, [&](char32_t c) { refused = refused || is_refused_name_character(c); });
  if (refused) return unsupported();
  const std::string_view stem = file_name.substr(0, file_name.find('.'));
  if (!stem.empty() && is_reserved_device_name(stem)) {
    return std::unexpected(std::string("Export file name is reserved by Windows."));
  }
  return {};
}

std::expected<ExportNameCheck, std::string> check_export_name_destination(std::string_view source_path,
                                                                          std::string_view file_name) {
  if (store::is_blank(source_path)) return std::unexpected(std::string("Source path is empty."));
  if (auto name = check_export_file_name(file_name); !name) return std::unexpected(name.error());

  const std::string source(source_path);
  struct stat info {};
  if (names_no_file(source) || ::lstat(source.c_str(), &info) != 0) {
    return std::unexpected(std::string("Source file is unavailable or was moved."));
  }
  // Folders and links are refused; so is anything else that is not a plain file (a FIFO, a device).
  if (!S_ISREG(info.st_mode)) return std::unexpected(std::string("Source path is not a regular file."));

  const auto source_extension = path_extension_of(source);
  if (!source_extension) return std::unexpected(std::string("Source file extension is unavailable."));
  const auto new_extension = path_extension_of(file_name);
  if (!new_extension) return std::unexpected(std::string("New file extension is unavailable."));
  if (!equals_ignoring_ascii_case(*source_extension, *new_extension)) {
    return std::unexpected(std::string("New file extension must match the source file extension."));
  }
  const auto parent = platform::parent_path(source);
  if (!parent) return std::unexpected(std::string("Could not resolve source file directory."));

  ExportNameCheck check;
  check.sourcePath = source;
  check.destinationPath = platform::join_path(*parent, file_name);
  const auto source_name = platform::file_name(source);
  check.samePath = source_name && equals_ignoring_ascii_case(*source_name, file_name);
  if (!check.samePath) {
    struct stat existing {};
    check.conflict = ::lstat(check.destinationPath.c_str(), &existing) == 0;
  }
  return check;
}

std::expected<std::string, std::string> rename_export_file(std::string_view source_path,
                                                           std::string_view file_name,
                                                           platform::FileSystem& fs) {
  auto check = check_export_name_destination(source_path, file_name);
  if (!check) return std::unexpected(check.error());
  if (check->samePath) return std::unexpected(std::string("New file name matches current file name."));
  if (check->conflict) return std::unexpected(std::string("Destination file already exists."));
  auto moved = fs.rename_no_replace(check->sourcePath, check->destinationPath);
  if (!moved) return std::unexpected("Could not rename export file: " + moved.error().text);
  return check->destinationPath;
}

std::string write_export_name_check(const ExportNameCheck& check) {
  return codec::write_compact(check);
}

}  // namespace sonvira::commands
