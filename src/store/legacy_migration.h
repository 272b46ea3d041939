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
// any of them is used, and its files are copied byte for byte and left where they are. Answers whether
// anything was copied, or the I/O error that stopped the copying (copies already made stay).
std::expected<bool, StorageError> migrate_legacy_store_files(const StoreIo& io, const std::string& folder,
                                                             const std::optional<std::string>& earlier);

}  // namespace sonvira::store
