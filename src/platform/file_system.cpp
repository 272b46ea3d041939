#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/path.h"
#include "platform/utf8.h"

namespace sonvira::platform {
namespace {

std::expected<void, IoError> fail() {
  return std::unexpected(last_os_error());
}

// Closes a descriptor on every path out of a function.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports the failure of the close.
  std::expected<void, IoError> close() {
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) return fail();
    return {};
  }

 private:
  int fd_;
};

std::expected<void, IoError> write_all_to(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail();
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::expected<void, IoError> fsync_fd(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return fail();
  }
  return {};
}

class PosixWritableFile final : public WritableFile {
 public:
  explicit PosixWritableFile(int fd) : fd_(fd) {}
  std::expected<void, IoError> write_all(std::string_view bytes) override {
    return write_all_to(fd_.get(), bytes);
  }
  std::expected<void, IoError> flush() override { return fsync_fd(fd_.get()); }
  std::expected<void, IoError> close() override { return fd_.close(); }
  std::expected<void, IoError> set_permissions(std::uint32_t mode) override {
    if (::fchmod(fd_.get(), static_cast<mode_t>(mode)) != 0) return fail();
    return {};
  }

 private:
  Descriptor fd_;
};

// Reads to the end of the file. The bytes go straight into the result, which grows past the size hint
// when the file grew since it was measured.
std::expected<std::string, IoError> read_fd(int fd, std::size_t size_hint) {
  std::string out;
  std::size_t length = 0;
  std::size_t room = std::max<std::size_t>(size_hint + 1, 4096);
  int error = 0;
  for (bool full = true; full; room *= 2) {
    // The bytes read so far stay in place when the string grows.
    out.resize_and_overwrite(room, [&](char* buf, std::size_t size) {
      while (length < size) {
        const ssize_t n = ::read(fd, buf + length, size - length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        length += static_cast<std::size_t>(n);
      }
      full = length == size;
      return length;
    });
  }
  if (error != 0) {
    errno = error;
    return std::unexpected(last_os_error());
  }
  return out;
}

// A folder is refused as reading it would be ("Is a directory"); anything else that is not a regular file
// with the text below.
std::expected<void, IoError> check_regular(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return {};
  if (S_ISDIR(st.st_mode)) return std::unexpected(os_error(EISDIR));
  return std::unexpected(IoError{std::string(kNotRegularFileText)});
}

IoError nul_in_path_error() {
  return IoError{std::string(kNulInPathText)};
}

class PosixFileSystem final : public FileSystem {
 public:
  std::expected<FileMetadata, IoError> metadata(const std::string& path) override {
    if (!names_a_file(path)) return std::unexpected(nul_in_path_error());
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::unexpected(last_os_error());
    FileMetadata meta;
    meta.kind = S_ISREG(st.st_mode)   ? FileKind::regular
                : S_ISDIR(st.st_mode) ? FileKind::directory
                                      : FileKind::other;
    meta.size = static_cast<std::uint64_t>(st.st_size);
    meta.device = static_cast<std::uint64_t>(st.st_dev);
    meta.inode = static_cast<std::uint64_t>(st.st_ino);
    meta.links = static_cast<std::uint64_t>(st.st_nlink);
    if (st.st_mtim.tv_sec >= 0) {
      meta.modified_ns = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1'000'000'000u +
                         static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
    }
    return meta;
  }

  std::expected<std::string, IoError> read_file(const std::string& path) override {
    if (!names_a_file(path)) return std::unexpected(nul_in_path_error());
    // Opened without waiting (a FIFO would block the open until a writer came) and read only when it is a
    // regular file: a FIFO, a device such as /dev/zero or a folder put in a file's place is refused at once.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return std::unexpected(last_os_error());
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return std::unexpected(last_os_error());
    if (auto regular = check_regular(st); !regular) return std::unexpected(regular.error());
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) (void)::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    const std::size_t hint = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    return read_fd(fd.get(), hint);
  }

  std::expected<void, IoError> create_dir_all(const std::string& path) override {
    if (!names_a_file(path)) return std::unexpected(nul_in_path_error());
    if (path.empty()) return {};
    if (::mkdir(path.c_str(), 0777) == 0) return {};
    if (errno == ENOENT) {
      // A parent is missing: make the parents first, then this folder.
      if (const auto parent = parent_path(path); parent && !parent->empty()) {
        if (auto made = create_dir_all(*parent); !made) return made;
      }
      if (::mkdir(path.c_str(), 0777) == 0) return {};
    }
    const IoError error = last_os_error();
    // An existing folder (also one made by another process in between) is all that was asked for.
    struct stat st {};
    if (error.os_code == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
    return std::unexpected(error);
  }

  std::expected<std::unique_ptr<WritableFile>, IoError> open_for_write(const std::string& path,
                                                                       CreateMode mode) override {
    if (!names_a_file(path)) return std::unexpected(nul_in_path_error());
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == CreateMode::create_new ? O_EXCL : O_TRUNC);
    int fd = -1;
    do {
      fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::unexpected(last_os_error());
    return std::make_unique<PosixWritableFile>(fd);
  }

  std::expected<void, IoError> rename_replace(const std::string& from, const std::string& to) override {
    if (!names_a_file(from) || !names_a_file(to)) return std::unexpected(nul_in_path_error());
    if (::rename(from.c_str(), to.c_str()) != 0) return fail();
    return {};
  }

  std::expected<void, IoError> rename_no_replace(const std::string& from, const std::string& to) override {
    if (!names_a_file(from) || !names_a_file(to)) return std::unexpected(nul_in_path_error());
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return fail();
    return rename_no_replace_by_link(from, to);
  }

  std::expected<void, IoError> hard_link(const std::string& from, const std::string& to) override {
    if (!names_a_file(from) || !names_a_file(to)) return std::unexpected(nul_in_path_error());
    // Only a regular file itself: a symbolic link would make `to` a second link, not the file's bytes.
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) return fail();
    if (!S_ISREG(st.st_mode)) return std::unexpected(os_error(EPERM));
    if (::link(from.c_str(), to.c_str()) != 0) return fail();
    return {};
  }

  std::expected<void, IoError> copy_file(const std::string& from, const std::string& to) override {
    if (!names_a_file(from) || !names_a_file(to)) return std::unexpected(nul_in_path_error());
    Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (in.get() < 0) return fail();
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) return fail();
    if (!S_ISREG(st.st_mode)) {
      return std::unexpected(
          IoError{"the source path is neither a regular file nor a symlink to a regular file"});
    }
    Descriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 07777));
    if (out.get() < 0) return fail();
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
      if (n < 0) {
        if (errno == EINTR) continue;
        return fail();
      }
      if (n == 0) break;
      if (auto wrote = write_all_to(out.get(), std::string_view(buffer, static_cast<std::size_t>(n)));
          !wrote) {
        return wrote;
      }
    }
    if (auto synced = fsync_fd(out.get()); !synced) return synced;
    return out.close();
  }

  std::expected<void, IoError> remove_file(const std::string& path) override {
    if (!names_a_file(path)) return std::unexpected(nul_in_path_error());
    if (::unlink(path.c_str()) != 0) return fail();
    return {};
  }

  std::expected<void, IoError> sync_dir(const std::string& path) override {
    if (!names_a_file(path)) return std::unexpected(nul_in_path_error());
    Descriptor fd(::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return fail();
    // Some file systems cannot sync a folder; that is no failure of the write that came before.
    if (auto synced = fsync_fd(fd.get()); !synced && synced.error().os_code != EINVAL) return synced;
    return {};
  }

  std::expected<std::vector<std::string>, IoError> list_dir(const std::string& path) override {
    if (!names_a_file(path)) return std::unexpected(nul_in_path_error());
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return std::unexpected(last_os_error());
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) return std::unexpected(os_error(error));
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace

std::expected<void, IoError> WritableFile::set_permissions(std::uint32_t) {
  return std::unexpected(os_error(ENOTSUP));
}

std::expected<void, IoError> rename_no_replace_by_link(const std::string& from, const std::string& to) {
  // A hard link fails on an existing target just as the rename would, and the old name is dropped once the
  // new one exists.
  if (!names_a_file(from) || !names_a_file(to)) return std::unexpected(nul_in_path_error());
  if (::link(from.c_str(), to.c_str()) != 0) return fail();
  if (::unlink(from.c_str()) != 0) {
    const IoError error = last_os_error();
    ::unlink(to.c_str());
    return std::unexpected(error);
  }
  return {};
}

std::expected<void, IoError> create_dir_all_durably(FileSystem& fs, const std::string& path) {
  // The folders that are missing, the deepest first; the walk stops at the first that is there (or cannot
  // be looked at, which `create_dir_all` then reports).
  std::vector<std::string> missing;
  for (std::optional<std::string> folder = path; folder && !folder->empty(); folder = parent_path(*folder)) {
    const auto meta = fs.metadata(*folder);
    if (meta || !is_not_found(meta.error())) break;
    missing.push_back(*folder);
  }
  if (auto made = fs.create_dir_all(path); !made) return made;
  // From the top down, so that each flushed entry leads to folders whose entries are flushed next.
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    if (auto synced = fs.sync_dir(parent_path(*folder).value_or(std::string())); !synced) return synced;
  }
  return {};
}

bool names_a_file(std::string_view path) {
  return path.find('\0') == std::string_view::npos;
}

FileSystem& system_file_system() {
  static PosixFileSystem fs;
  return fs;
}

std::expected<std::string, IoError> read_text_file(FileSystem& fs, const std::string& path) {
  auto bytes = fs.read_file(path);
  if (bytes && !is_valid_utf8(*bytes)) return std::unexpected(IoError{std::string(kNotUtf8Text)});
  return bytes;
}

}  // namespace sonvira::platform
