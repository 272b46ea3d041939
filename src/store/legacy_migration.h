#pragma once

#include <expected>
#include <optional>
#include <string>

#include "store/storage_error.h"
#include "store/store_io.h"

namespace sonvira::store {

// Copies the store files of the program's earlier name into `folder` under the current names, while
// `folder` holds neither the store file nor its backup. The legacy files are looked for first in `folder`
// itself, then in `earlier` (the earlier identifier's folder beside it); only the first folder that holds
// any of them is used, and its files are copied byte for byte and left where they are.
//
// Every copy is written out and flushed before any is put in place, and they are put in place corrupt
// copy first, then the backup, then (once those names are flushed) the main file. A migration stopped at
// any point therefore leaves either no main file and no backup (the next command starts again) or the
// backup without the main file: when that backup holds exactly the legacy backup's bytes and a legacy main
// file is there, the next command finishes the migration by copying the main file. Answers whether
// anything was copied, or the I/O error that stopped the copying (copies already put in place stay).
std::expected<bool, StorageError> migrate_legacy_store_files(const StoreIo& io, const std::string& folder,
                                                             const std::optional<std::string>& earlier);

}  // namespace sonvira::store
