#include "commands/reports.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "codec/json_reader.h"
#include "commands/path_text.h"
#include "platform/atomic_write.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/io_error.h"
#include "platform/path.h"
#include "platform/utf8.h"
#include "store/unicode_text.h"

namespace sonvira::commands {
namespace {

constexpr std::string_view kNulInPathText = "file name contained an unexpected NUL byte";
constexpr std::string_view kNotRegularText = "the path is not a regular file";

bool has_extension(std::string_view path, std::string_view wanted) {
  auto extension = path_extension_of(path);
  return extension && equals_ignoring_ascii_case(*extension, wanted);
}

// Where the report's bytes go: the path itself, or, when it is a symbolic link, the file it leads to (the
// link stays a link). A folder there is refused as writing to it would be, and so is anything else that is
// not a regular file (a FIFO, a device), before a byte is written. `mode` is set to the permission bits of
// an existing file, which its replacement keeps.
std::expected<std::string, std::string> report_destination(const std::string& path,
                                                           std::optional<mode_t>& mode) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return path;
    return std::unexpected(platform::last_os_error().text);
  }
  std::string target = path;
  if (S_ISLNK(info.st_mode)) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    // A dangling link names a file that does not exist yet; the link itself is then replaced.
    if (resolved == nullptr) return path;
    target = resolved;
    std::free(resolved);
    if (::stat(target.c_str(), &info) != 0) return std::unexpected(platform::last_os_error().text);
  }
  if (S_ISDIR(info.st_mode)) return std::unexpected(platform::os_error(EISDIR).text);
  if (!S_ISREG(info.st_mode)) return std::unexpected(std::string(kNotRegularText));
  mode = info.st_mode & 07777;
  return target;
}

// Writes the report so that the path holds either its older file or the whole new one at every moment
// (an atomic replacement beside it, see `platform::write_file_atomically`); the replacement keeps an older
// file's permission bits. The folder must exist; nothing else is created in it. Once renamed, the report is
// in place: a folder that cannot be flushed afterwards does not fail the save.
std::expected<void, std::string> write_report_file(const std::string& path, std::string_view bytes) {
  if (names_no_file(path)) return std::unexpected(std::string(kNulInPathText));
  std::optional<mode_t> mode;
  auto destination = report_destination(path, mode);
  if (!destination) return std::unexpected(destination.error());
  platform::AtomicWriteOptions options;
  if (mode) options.permissions = static_cast<std::uint32_t>(*mode);
  auto written = platform::write_file_atomically(platform::system_file_system(), platform::system_clock(),
                                                 *destination, bytes, options);
  if (!written) return std::unexpected(std::move(written.error().text));
  return {};
}

}  // namespace

std::expected<std::string, std::string> save_pdf_report(std::string_view path_text,
                                                        std::span<const std::uint8_t> bytes) {
  const std::string path(store::trim_white_space(path_text));
  if (path.empty()) return std::unexpected(std::string("PDF report path is empty."));
  if (!has_extension(path, "pdf"))
    return std::unexpected(std::string("PDF report path must use the .pdf extension."));
  static constexpr std::string_view kMagic = "%PDF-";
  const bool looks_like_pdf =
      bytes.size() >= kPdfReportMinBytes &&
      std::string_view(reinterpret_cast<const char*>(bytes.data()), kMagic.size()) == kMagic;
  if (!looks_like_pdf) return std::unexpected(std::string("PDF report content is invalid."));
  if (bytes.size() > kPdfReportMaxBytes)
    return std::unexpected(std::string("PDF report content is too large."));
  auto written =
      write_report_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!written) return std::unexpected(fmt::format("Could not save PDF report: {}", written.error()));
  return path;
}

std::expected<std::string, std::string> save_analysis_report(std::string_view path_text,
                                                             std::string_view content) {
  const std::string path(store::trim_white_space(path_text));
  if (path.empty()) return std::unexpected(std::string("Report path is empty."));
  if (!has_extension(path, "html"))
    return std::unexpected(std::string("Report path must use the .html extension."));
  if (store::is_blank(content)) return std::unexpected(std::string("Report content is empty."));
  if (content.size() > kTextReportMaxBytes)
    return std::unexpected(std::string("Report content is too large."));
  auto written = write_report_file(path, content);
  if (!written) return std::unexpected(fmt::format("Could not save report: {}", written.error()));
  return path;
}

std::expected<void, std::string> check_json_report_path(std::string_view trimmed_path) {
  if (trimmed_path.empty()) return std::unexpected(std::string("JSON report path is empty."));
  if (!has_extension(trimmed_path, "json")) {
    return std::unexpected(std::string("JSON report path must use the .json extension."));
  }
  return {};
}

std::expected<std::string, std::string> validate_json_report(std::string_view path_text,
                                                             std::string_view content) {
  const std::string path(store::trim_white_space(path_text));
  if (auto checked = check_json_report_path(path); !checked) return std::unexpected(checked.error());
  if (store::is_blank(content)) return std::unexpected(std::string("JSON report content is empty."));
  if (content.size() > kTextReportMaxBytes)
    return std::unexpected(std::string("JSON report content is too large."));
  const codec::JsonParseResult parsed = codec::parse_json(content);
  if (!parsed.ok) return std::unexpected(std::string("JSON report content is invalid."));
  if (!parsed.value.is_object()) return std::unexpected(std::string("JSON report root must be an object."));
  const codec::JsonValue* type = parsed.value.find("reportType");
  if (type == nullptr || !type->is_text() ||
      (type->as_text() != kAnalysisReportType && type->as_text() != kLegacyAnalysisReportType)) {
    return std::unexpected(std::string("JSON report type is invalid."));
  }
  const codec::JsonValue* version = parsed.value.find("reportSchemaVersion");
  if (version == nullptr || !version->is_unsigned() || version->as_unsigned() != 1) {
    return std::unexpected(std::string("JSON report schema version is unsupported."));
  }
  const codec::JsonValue* entry = parsed.value.find("entry");
  if (entry == nullptr || !entry->is_object())
    return std::unexpected(std::string("JSON report entry is missing."));
  return path;
}

std::expected<std::string, std::string> save_analysis_json_report(std::string_view path_text,
                                                                  std::string_view content) {
  auto path = validate_json_report(path_text, content);
  if (!path) return path;
  auto written = write_report_file(*path, content);
  if (!written) return std::unexpected(fmt::format("Could not save JSON report: {}", written.error()));
  return path;
}

std::expected<std::string, std::string> read_analysis_json_report(std::string_view path_text) {
  const std::string path(store::trim_white_space(path_text));
  if (auto checked = check_json_report_path(path); !checked) return std::unexpected(checked.error());
  if (names_no_file(path))
    return std::unexpected(fmt::format("Could not inspect JSON report: {}", kNulInPathText));
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return std::unexpected(fmt::format("Could not inspect JSON report: {}", platform::last_os_error().text));
  }
  if (!S_ISREG(info.st_mode)) return std::unexpected(std::string("JSON report path is not a regular file."));
  if (static_cast<std::uint64_t>(info.st_size) > kTextReportMaxBytes) {
    return std::unexpected(std::string("JSON report content is too large."));
  }

  // The file may have changed since the check: the open does not wait (a FIFO put in its place), the handle
  // must still be a regular file, and at most one byte past the limit is read, enough to refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0)
    return std::unexpected(fmt::format("Could not read JSON report: {}", platform::last_os_error().text));
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::unexpected(std::string("JSON report path is not a regular file."));
  }
  // Room for what the handle says the file holds and one byte more, to see that it grew; a file that grows
  // is read on up to one byte past the limit.
  std::string text(std::min<std::size_t>(static_cast<std::size_t>(info.st_size), kTextReportMaxBytes) + 1,
                   '\0');
  std::size_t filled = 0;
  while (filled < kTextReportMaxBytes + 1) {
    if (filled == text.size()) text.resize(std::min(text.size() * 2, kTextReportMaxBytes + 1));
    const ssize_t n = ::read(fd, text.data() + filled, text.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string error = platform::last_os_error().text;
      ::close(fd);
      return std::unexpected(fmt::format("Could not read JSON report: {}", error));
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(filled);
  if (!platform::is_valid_utf8(text)) {
    return std::unexpected(fmt::format("Could not read JSON report: {}", platform::kNotUtf8Text));
  }
  if (auto valid = validate_json_report(path, text); !valid) return std::unexpected(valid.error());
  return text;
}

}  // namespace sonvira::commands
