#include "library/recent_files.h"

#include "library/file_checks.h"
#include "library/list_rules.h"
#include "library/text_checks.h"

namespace sonvira::library {

StoreResult<std::vector<codec::RecentFile>> load_recent_files_in_store(const store::StoreIo& io,
                                                                       const std::string& folder) {
  return read_store(io, folder, [](codec::AppStorageData&& data) { return std::move(data.recentFiles); });
}

CommandResult<std::vector<codec::RecentFile>> load_recent_files(const StorageContext& context) {
  return run_storage_command(context, load_recent_files_in_store);
}

StoreResult<std::vector<codec::RecentFile>> add_recent_file_in_store(const store::StoreIo& io,
                                                                     const std::string& folder,
                                                                     std::string_view path,
                                                                     std::uint64_t now) {
  auto trimmed = check_path_argument(path);
  if (!trimmed) return std::unexpected(std::move(trimmed.error()));
  return edit_store(
      io, folder,
      [&](codec::AppStorageData& data) -> StoreResult<void> {
        std::erase_if(data.recentFiles, [&](const codec::RecentFile& file) { return file.path == *trimmed; });
        insert_front_capped(data.recentFiles, codec::RecentFile{*trimmed, now}, kMaxRecentFiles);
        return {};
      },
      [](codec::AppStorageData&& data) { return std::move(data.recentFiles); });
}

CommandResult<std::vector<codec::RecentFile>> add_recent_file(const StorageContext& context,
                                                              std::string_view path) {
  return run_timed_storage_command(
      context, [&](const store::StoreIo& io, const std::string& folder, std::uint64_t now) {
        return add_recent_file_in_store(io, folder, path, now);
      });
}

StoreResult<codec::CurrentSession> open_recent_file_in_store(const store::StoreIo& io,
                                                             const std::string& folder,
                                                             std::string_view path) {
  auto trimmed = check_path_argument(path);
  if (!trimmed) return std::unexpected(std::move(trimmed.error()));
  if (!is_existing_file(io.fs, *trimmed))
    return std::unexpected(store::StorageError::file_unavailable(*trimmed));
  return edit_store(
      io, folder,
      [&](codec::AppStorageData& data) -> StoreResult<void> {
        data.currentSession.activePath = *trimmed;
        return {};
      },
      [](codec::AppStorageData&& data) { return std::move(data.currentSession); });
}

CommandResult<codec::CurrentSession> open_recent_file(const StorageContext& context, std::string_view path) {
  return run_storage_command(context, [&](const store::StoreIo& io, const std::string& folder) {
    return open_recent_file_in_store(io, folder, path);
  });
}

StoreResult<std::vector<codec::RecentFile>> clear_recent_files_in_store(const store::StoreIo& io,
                                                                        const std::string& folder) {
  return edit_store(
      io, folder,
      [](codec::AppStorageData& data) -> StoreResult<void> {
        data.recentFiles.clear();
        return {};
      },
      [](codec::AppStorageData&& data) { return std::move(data.recentFiles); });
}

CommandResult<std::vector<codec::RecentFile>> clear_recent_files(const StorageContext& context) {
  return run_storage_command(context, clear_recent_files_in_store);
}

}  // namespace sonvira::library
