#pragma once

#include <expected>
#include <string>

#include "store/storage_error.h"
#include "store/store_io.h"

namespace sonvira::store {

// Whether the store can look into the application-data folder: the names of the store file and of its
// backup can each be found there or are known to be missing. Otherwise the storage I/O error names what
// is in the way, before anything else is tried in the folder:
//   "the data folder {folder} cannot be read: {reason}"   the folder, or one on the way to it, may not be
//                                                          searched, or is a link that leads to itself;
//   "the store file {path} cannot be read: {reason}"       the name itself cannot be looked up (a link that
//   "the backup file {path} cannot be read: {reason}"      leads to itself, an I/O error).
// A folder that cannot be read is refused rather than taken for one without a store, whose defaults a
// later save would then write over the user's data.
std::expected<void, StorageError> check_data_folder_readable(const StoreIo& io, const std::string& folder);

}  // namespace sonvira::store
