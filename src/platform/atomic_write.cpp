#include "platform/atomic_write.h"

#include <cerrno>

#include "platform/path.h"
#include "platform/utf8.h"

namespace sonvira::platform {
namespace {

// How many following nanoseconds are tried when a temporary name is taken (a file left by a crash, or
// two writes within one clock tick).
constexpr int kTempNameAttempts = 64;

std::string folder_of(const std::string& path) {
  if (file_name(path)) return parent_path(path).value_or(std::string());
  return path;
}

}  // namespace

std::string atomic_write_temp_path(const std::string& path, std::uint64_t nanoseconds) {
  std::string name = file_name(path).value_or("sonvira.storage");
  if (!is_valid_utf8(name)) name = "sonvira.storage";
  return join_path(folder_of(path), "." + name + "." + std::to_string(nanoseconds) + ".tmp");
}

std::expected<void, IoError> write_file_atomically(FileSystem& fs, Clock& clock, const std::string& path,
                                                   std::string_view bytes) {
  const std::uint64_t nanoseconds = unix_ns(clock.now());
  std::string temp;
  std::unique_ptr<WritableFile> file;
  for (int attempt = 0;; ++attempt) {
    temp = atomic_write_temp_path(path, nanoseconds + static_cast<std::uint64_t>(attempt));
    auto opened = fs.open_for_write(temp, CreateMode::create_new);
    if (opened) {
      file = std::move(*opened);
      break;
    }
    if (opened.error().os_code != EEXIST || attempt + 1 == kTempNameAttempts) {
      return std::unexpected(opened.error());
    }
  }

  auto written = file->write_all(bytes);
  if (written) written = file->flush();
  if (written) written = file->close();
  file.reset();
  if (!written) {
    (void)fs.remove_file(temp);
    return written;
  }

  if (auto renamed = fs.rename_replace(temp, path); !renamed) {
    (void)fs.remove_file(temp);
    return renamed;
  }
  return fs.sync_dir(folder_of(path));
}

}  // namespace sonvira::platform
