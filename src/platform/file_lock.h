#pragma once

#include <chrono>
#include <expected>
#include <string>
#include <string_view>

#include "platform/io_error.h"

namespace sonvira::platform {

// An exclusive advisory lock on a lock file, held until the object is destroyed.
//
// The lock belongs to the open file, not to the process or the thread: two locks on the same file
// exclude each other also within one process, and the operating system drops the lock when the process
// ends, however it ends, so a killed process never leaves the file locked. The lock file itself is an
// empty file that is created when missing and never removed (removing it would let two processes hold
// locks on two different files of the same name).
class FileLock {
 public:
  FileLock() = default;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  bool held() const { return fd_ >= 0; }
  void release();

 private:
  friend std::expected<FileLock, IoError> lock_file_exclusive(const std::string& path,
                                                              std::chrono::milliseconds wait);
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Takes the exclusive lock on the file at `path` (created when missing), waiting at most `wait` for
// another holder to let it go. A lock still held by another after `wait` answers `kLockBusyText` with the
// code EWOULDBLOCK. The lock asks for no access to the file's bytes, so a lock file that may not be
// written is opened for reading, and one that may only be written for writing. A lock file that cannot be
// opened at all answers the system's error of the first open (a folder in its place "Is a directory");
// a FIFO, a device or a socket in its place is never waited on and answers `kLockFileSpecialText`.
std::expected<FileLock, IoError> lock_file_exclusive(const std::string& path, std::chrono::milliseconds wait);

// Whether anything has the name `path`, a symbolic link included (even one that leads nowhere or to
// itself); the error when that cannot be found out (a folder on the way that may not be searched).
std::expected<bool, IoError> name_is_taken(const std::string& path);

inline constexpr std::string_view kLockBusyText = "the data folder is in use by another process";
inline constexpr std::string_view kLockFileSpecialText = "it is a FIFO, a device or a socket, not a file";

}  // namespace sonvira::platform
