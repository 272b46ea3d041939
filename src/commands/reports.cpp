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

std::expected<void, std::string> write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(platform::last_os_error().text);
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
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

// Writes the report so that the path holds either its older file or the whole new one at every moment:
// the bytes go to a temporary file in the destination folder (created exclusively, never waiting on
// anything), are flushed to the disk and renamed over the path. A write that fails part-way (a full disk)
// leaves the older file as it was and removes the temporary file. The folder must exist; nothing else is
// created in it.
std::expected<void, std::string> write_report_file(const std::string& path, std::string_view bytes) {
  if (names_no_file(path)) return std::unexpected(std::string(kNulInPathText));
  std::optional<mode_t> mode;
  auto destination = report_destination(path, mode);
  if (!destination) return std::unexpected(destination.error());

  const std::uint64_t nanoseconds = platform::unix_ns(platform::system_clock().now());
  std::string temp;
  int fd = -1;
  for (std::uint64_t attempt = 0; fd < 0; ++attempt) {
    temp = platform::atomic_write_temp_path(*destination, nanoseconds + attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && (errno != EEXIST || attempt == 63)) return std::unexpected(platform::last_os_error().text);
  }
  auto fail = [&](std::string text) -> std::expected<void, std::string> {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return std::unexpected(std::move(text));
  };
  if (auto written = write_all(fd, bytes); !written) return fail(written.error());
  if ((mode && ::fchmod(fd, *mode) != 0) || ::fsync(fd) != 0) return fail(platform::last_os_error().text);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail(platform::last_os_error().text);
  if (::rename(temp.c_str(), destination->c_str()) != 0) return fail(platform::last_os_error().text);
  // The rename itself reaches the disk with the folder's entries; a folder that cannot be flushed does not
  // undo a save that is already in place.
  const std::string folder = platform::parent_path(*destination).value_or(std::string());
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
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
