#include "store/store_lock.h"

#include <array>
#include <cerrno>
#include <string_view>

#include "platform/atomic_write.h"
#include "platform/path.h"
#include "store/store_paths.h"

namespace sonvira::store {

void remove_stale_temporaries(const StoreIo& io, const std::string& folder) {
  const auto names = io.fs.list_dir(folder);
  if (!names) return;
  constexpr std::array<std::string_view, 3> kTargets{kStoreFileName, kBackupFileName, kCorruptFileName};
  for (const std::string& name : *names) {
    for (const std::string_view target : kTargets) {
      if (platform::is_atomic_write_temp_name(name, target)) {
        (void)io.fs.remove_file(platform::join_path(folder, name));
        break;
      }
    }
  }
}

std::expected<platform::FileLock, StorageError> lock_store_folder(const StoreIo& io,
                                                                  const std::string& folder,
                                                                  MissingFolder missing) {
  if (missing == MissingFolder::skip) {
    if (holds_nothing(io, folder)) return platform::FileLock();
  } else if (auto made = io.fs.create_dir_all(folder); !made) {
    return std::unexpected(StorageError::io(made.error()));
  }
  auto lock = platform::lock_file_exclusive(lock_file_path(folder), io.lock_wait);
  if (!lock) {
    const int code = lock.error().os_code;
    // A folder that may not be written holds no lock file and takes no save either; its commands go on
    // and meet the store's own refusal.
    if (code == EACCES || code == EROFS || code == EPERM) return platform::FileLock();
    return std::unexpected(StorageError::io(lock.error()));
  }
  remove_stale_temporaries(io, folder);
  return std::move(*lock);
}

}  // namespace sonvira::store
