#include "store/data_folder_check.h"

#include <cerrno>
#include <string_view>

#include "store/store_paths.h"

namespace sonvira::store {
namespace {

StorageError unreadable(std::string_view what, const std::string& path, const platform::IoError& reason) {
  return StorageError::io(std::string(what) + " " + path + " cannot be read: " + reason.text);
}

// The error of one store file's name that cannot be looked up: the folder's own when the folder is what
// stops the lookup.
std::expected<void, StorageError> check_name(const StoreIo& io, const std::string& folder,
                                             const std::string& path, std::string_view what) {
  const auto meta = metadata_if_any(io, path);
  if (meta) return {};
  const auto folder_meta = io.fs.metadata(folder);
  if (!folder_meta && !platform::is_not_found(folder_meta.error()))
    return std::unexpected(unreadable("the data folder", folder, folder_meta.error()));
  // A lookup refused with "Permission denied" is always refused by a folder on the way.
  if (meta.error().os_code == EACCES)
    return std::unexpected(unreadable("the data folder", folder, meta.error()));
  return std::unexpected(unreadable(what, path, meta.error()));
}

}  // namespace

std::expected<void, StorageError> check_data_folder_readable(const StoreIo& io, const std::string& folder) {
  if (auto main = check_name(io, folder, store_file_path(folder), "the store file"); !main) return main;
  return check_name(io, folder, backup_file_path(folder), "the backup file");
}

}  // namespace sonvira::store
