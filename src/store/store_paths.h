#pragma once

#include <string>
#include <string_view>

#include "platform/path.h"

// The names of the store files in the application-data folder.
namespace sonvira::store {

inline constexpr std::string_view kAppIdentifier = "com.sonvira.desktop";
inline constexpr std::string_view kLegacyAppIdentifier = "com.ashgrovedesk.desktop";

inline constexpr std::string_view kStoreFileName = "sonvira.storage.json";
inline constexpr std::string_view kBackupFileName = "sonvira.storage.backup.json";
inline constexpr std::string_view kCorruptFileName = "sonvira.storage.corrupt.json";

// The lock file that keeps two processes' storage commands apart (see store_lock.h).
inline constexpr std::string_view kLockFileName = "sonvira.storage.lock";

inline constexpr std::string_view kLegacyStoreFileName = "ashgrovedesk.storage.json";
inline constexpr std::string_view kLegacyBackupFileName = "ashgrovedesk.storage.backup.json";
inline constexpr std::string_view kLegacyCorruptFileName = "ashgrovedesk.storage.corrupt.json";

inline std::string store_file_path(std::string_view folder) {
  return platform::join_path(folder, kStoreFileName);
}
inline std::string backup_file_path(std::string_view folder) {
  return platform::join_path(folder, kBackupFileName);
}
inline std::string corrupt_file_path(std::string_view folder) {
  return platform::join_path(folder, kCorruptFileName);
}

inline std::string lock_file_path(std::string_view folder) {
  return platform::join_path(folder, kLockFileName);
}

}  // namespace sonvira::store
