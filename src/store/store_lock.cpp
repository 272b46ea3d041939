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

std::expected<platform::FileLock, StoreLockError> lock_store_folder(const StoreIo& io,
                                                                    const std::string& folder,
                                                                    MissingFolder missing) {
  if (missing == MissingFolder::skip) {
    if (holds_nothing(io, folder)) return platform::FileLock();
  } else if (auto made = platform::create_dir_all_durably(io.fs, folder); !made) {
    return std::unexpected(StoreLockError{StorageError::io(made.error())});
  }
  const std::string path = lock_file_path(folder);
  auto lock = platform::lock_file_exclusive(path, io.lock_wait);
  if (!lock) {
    const int code = lock.error().os_code;
    if (code == EWOULDBLOCK) return std::unexpected(StoreLockError{StorageError::io(lock.error())});
    if (code == EACCES || code == EROFS || code == EPERM) {
      // No lock file, and none may be made: the folder may not be written (or not even searched), so no
      // save can be made there either, and its commands go on to meet the store's own refusal.
      const auto taken = platform::name_is_taken(path);
      if (taken ? !*taken : taken.error().os_code == EACCES) return platform::FileLock();
    }
    return std::unexpected(StoreLockError{lock_file_unusable_error(path, lock.error()), true});
  }
  remove_stale_temporaries(io, folder);
  return std::move(*lock);
}

StorageError lock_file_unusable_error(const std::string& lock_path, const platform::IoError& reason) {
  return StorageError::io("the lock file " + lock_path + " cannot be used: " + reason.text);
}

}  // namespace sonvira::store
