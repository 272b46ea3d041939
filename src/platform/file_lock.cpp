#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "platform/file_system.h"

namespace sonvira::platform {

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileLock::~FileLock() {
  release();
}

void FileLock::release() {
  // Closing the only descriptor of the open file drops its lock.
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

std::expected<FileLock, IoError> lock_file_exclusive(const std::string& path,
                                                     std::chrono::milliseconds wait) {
  if (!names_a_file(path)) return std::unexpected(IoError{std::string(kNulInPathText)});
  // O_NONBLOCK: a FIFO put in the lock file's place must not hold the command up at the open.
  const auto open_lock_file = [&](int flags) {
    int fd = -1;
    do {
      fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
  };
  int fd = open_lock_file(O_RDWR | O_CREAT);
  // flock asks for no access mode, so a lock file that exists but may only be read (or only be written) is
  // locked through a descriptor of the access it grants.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    const IoError refused = last_os_error();
    fd = open_lock_file(O_RDONLY);
    if (fd < 0 && errno == EACCES) fd = open_lock_file(O_WRONLY);
    if (fd < 0) return std::unexpected(refused);
  }
  if (fd < 0) return std::unexpected(last_os_error());
  FileLock lock(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::unexpected(last_os_error());
  if (S_ISDIR(st.st_mode)) return std::unexpected(os_error(EISDIR));
  if (!S_ISREG(st.st_mode)) return std::unexpected(IoError{std::string(kLockFileSpecialText)});

  // Waiting in short steps rather than in a blocking flock keeps the wait bounded without a signal.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return lock;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return std::unexpected(last_os_error());
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      return std::unexpected(IoError{std::string(kLockBusyText) + " (its lock was not free within " +
                                         std::to_string(wait.count()) + " ms)",
                                     EWOULDBLOCK});
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

std::expected<bool, IoError> name_is_taken(const std::string& path) {
  if (!names_a_file(path)) return std::unexpected(IoError{std::string(kNulInPathText)});
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return true;
  if (errno == ENOENT) return false;
  return std::unexpected(last_os_error());
}

}  // namespace sonvira::platform
