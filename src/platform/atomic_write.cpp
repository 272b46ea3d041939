#include "platform/atomic_write.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "platform/path.h"
#include "platform/utf8.h"

namespace sonvira::platform {
namespace {

// How many following nanoseconds are tried when a temporary name is taken (a file left by a crash, or
// two writes within one clock tick).
constexpr int kTempNameAttempts = 64;

// Makes the temporary file of `path` with `make`(temp path), trying the names of the following
// nanoseconds while a name is taken; answers the name that was made.
template <class Make>
std::expected<std::string, IoError> take_temp_name(Clock& clock, const std::string& path, Make&& make) {
  const std::uint64_t nanoseconds = unix_ns(clock.now());
  for (int attempt = 0;; ++attempt) {
    std::string temp = atomic_write_temp_path(path, nanoseconds + static_cast<std::uint64_t>(attempt));
    auto made = make(temp);
    if (made) return temp;
    if (made.error().os_code != EEXIST || attempt + 1 == kTempNameAttempts) {
      return std::unexpected(made.error());
    }
  }
}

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

bool is_atomic_write_temp_name(std::string_view name, std::string_view target_name) {
  if (!name.starts_with('.')) return false;
  name.remove_prefix(1);
  if (!name.starts_with(target_name)) return false;
  name.remove_prefix(target_name.size());
  if (name.size() < 6 || !name.starts_with('.') || !name.ends_with(".tmp")) return false;
  const std::string_view digits = name.substr(1, name.size() - 5);
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

PreparedReplacement::PreparedReplacement(FileSystem& fs, std::string target, std::string temp,
                                         bool second_name)
    : fs_(&fs), target_(std::move(target)), temp_(std::move(temp)), second_name_(second_name) {}

PreparedReplacement::PreparedReplacement(PreparedReplacement&& other) noexcept
    : fs_(other.fs_),
      target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      second_name_(other.second_name_),
      pending_(other.pending_) {
  other.pending_ = false;
}

PreparedReplacement& PreparedReplacement::operator=(PreparedReplacement&& other) noexcept {
  if (this != &other) {
    abandon();
    fs_ = other.fs_;
    target_ = std::move(other.target_);
    temp_ = std::move(other.temp_);
    second_name_ = other.second_name_;
    pending_ = other.pending_;
    other.pending_ = false;
  }
  return *this;
}

PreparedReplacement::~PreparedReplacement() {
  abandon();
}

void PreparedReplacement::abandon() {
  if (!pending_) return;
  pending_ = false;
  (void)fs_->remove_file(temp_);
}

std::expected<void, IoError> PreparedReplacement::commit(FolderFlush flush) {
  pending_ = false;
  if (auto renamed = fs_->rename_replace(temp_, target_); !renamed) {
    (void)fs_->remove_file(temp_);
    return renamed;
  }
  // A rename between two names of the same file does nothing, so when the target already was another
  // name of the linked file, the temporary name is still there and is dropped here.
  if (second_name_) (void)fs_->remove_file(temp_);
  if (flush == FolderFlush::now) flush_folder_of(*fs_, target_);
  return {};
}

void flush_folder_of(FileSystem& fs, const std::string& path) {
  (void)fs.sync_dir(folder_of(path));
}

std::expected<PreparedReplacement, IoError> prepare_atomic_write(FileSystem& fs, Clock& clock,
                                                                 const std::string& path,
                                                                 std::string_view bytes,
                                                                 const AtomicWriteOptions& options) {
  std::unique_ptr<WritableFile> file;
  auto taken = take_temp_name(clock, path, [&](const std::string& temp) -> std::expected<void, IoError> {
    auto opened = fs.open_for_write(temp, CreateMode::create_new);
    if (!opened) return std::unexpected(opened.error());
    file = std::move(*opened);
    return {};
  });
  if (!taken) return std::unexpected(taken.error());
  std::string temp = std::move(*taken);

  auto written = file->write_all(bytes);
  if (written && options.permissions) written = file->set_permissions(*options.permissions);
  if (written) written = file->flush();
  if (written) written = file->close();
  file.reset();
  if (!written) {
    (void)fs.remove_file(temp);
    return std::unexpected(written.error());
  }
  return PreparedReplacement(fs, path, std::move(temp), false);
}

std::expected<PreparedReplacement, IoError> prepare_atomic_link(FileSystem& fs, Clock& clock,
                                                                const std::string& path,
                                                                const std::string& source) {
  auto taken =
      take_temp_name(clock, path, [&](const std::string& temp) { return fs.hard_link(source, temp); });
  if (!taken) return std::unexpected(taken.error());
  return PreparedReplacement(fs, path, std::move(*taken), true);
}

std::expected<void, IoError> write_file_atomically(FileSystem& fs, Clock& clock, const std::string& path,
                                                   std::string_view bytes,
                                                   const AtomicWriteOptions& options) {
  auto prepared = prepare_atomic_write(fs, clock, path, bytes, options);
  if (!prepared) return std::unexpected(prepared.error());
  return prepared->commit();
}

}  // namespace sonvira::platform
