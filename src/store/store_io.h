#pragma once

#include <cerrno>
#include <chrono>
#include <expected>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/io_error.h"
#include "platform/path.h"

namespace sonvira::store {

// How long a storage command waits for another process's command on the same folder to end.
inline constexpr std::chrono::milliseconds kStoreLockWait{5000};

// The file system and clock that the store works through; tests hand in a failing file system or a
// fixed clock, and a short wait for the folder's lock.
struct StoreIo {
  platform::FileSystem& fs;
  platform::Clock& clock;
  std::chrono::milliseconds lock_wait = kStoreLockWait;
};

inline StoreIo system_store_io() {
  return StoreIo{platform::system_file_system(), platform::system_clock()};
}

// Whether `folder` can hold nothing: it does not exist, or it is no folder (a file in its place, or a file
// on the way to it), so that no name inside it can exist either.
inline bool holds_nothing(const StoreIo& io, const std::string& folder) {
  const auto meta = io.fs.metadata(folder);
  if (meta) return meta->kind != platform::FileKind::directory;
  return platform::is_not_found(meta.error()) || meta.error().os_code == ENOTDIR;
}

// The metadata of `path`, or none when nothing is there: the name does not exist, or its folder holds
// nothing (a lookup through a file fails with "Not a directory"). Any other failure is an error: the name
// may well be there.
inline std::expected<std::optional<platform::FileMetadata>, platform::IoError> metadata_if_any(
    const StoreIo& io, const std::string& path) {
  auto meta = io.fs.metadata(path);
  if (meta) return std::optional<platform::FileMetadata>(*meta);
  if (platform::is_not_found(meta.error())) return std::nullopt;
  if (meta.error().os_code == ENOTDIR) {
    if (const auto folder = platform::parent_path(path); folder && holds_nothing(io, *folder))
      return std::nullopt;
  }
  return std::unexpected(meta.error());
}

}  // namespace sonvira::store
