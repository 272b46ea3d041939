#pragma once

// The recently used audio files, newest first, at most 20 and no path twice; and opening one of them as
// the current file.

#include <string>
#include <string_view>
#include <vector>

#include "codec/records/settings.h"
#include "library/storage_frame.h"

namespace sonvira::library {

CommandResult<std::vector<codec::RecentFile>> load_recent_files(const StorageContext& context);
// Moves the trimmed path to the front with the command's time (a missing file is accepted).
CommandResult<std::vector<codec::RecentFile>> add_recent_file(const StorageContext& context,
                                                              std::string_view path);
// Makes an existing file (not a folder) current; the recent list is not touched.
CommandResult<codec::CurrentSession> open_recent_file(const StorageContext& context, std::string_view path);
CommandResult<std::vector<codec::RecentFile>> clear_recent_files(const StorageContext& context);

StoreResult<std::vector<codec::RecentFile>> load_recent_files_in_store(const store::StoreIo& io,
                                                                       const std::string& folder);
StoreResult<std::vector<codec::RecentFile>> add_recent_file_in_store(const store::StoreIo& io,
                                                                     const std::string& folder,
                                                                     std::string_view path,
                                                                     std::uint64_t now);
StoreResult<codec::CurrentSession> open_recent_file_in_store(const store::StoreIo& io,
                                                             const std::string& folder,
                                                             std::string_view path);
StoreResult<std::vector<codec::RecentFile>> clear_recent_files_in_store(const store::StoreIo& io,
                                                                        const std::string& folder);

}  // namespace sonvira::library
