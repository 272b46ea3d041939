#pragma once

// The store file of `AppStorageData`: what every storage command calls to read and write the user's data.

#include <expected>
#include <string>
#include <string_view>

#include "codec/records/app_storage_data.h"
#include "store/storage_error.h"
#include "store/store_file.h"
#include "store/store_io.h"

namespace sonvira::store {

// Binds the store file's life to the root record, its reader and writer, its upgrade and its validation.
struct AppStoreFormat {
  using Store = codec::AppStorageData;
  static std::expected<Store, std::string> read(std::string_view text);
  static std::expected<std::string, std::string> write(const Store& store, std::size_t size_hint = 0);
  static std::expected<void, StorageError> validate(const Store& store);
  static void upgrade(Store& store);
  static Store make_default();
};

// The whole store of the application-data folder (see `load_store` in store_file.h): the main file, or
// the backup's data after a recovery, or the default store; refused when newer than schema 10, validated,
// and upgraded and saved at once when older.
// `seen`, when given, gets what the load found at the main file, for the same command's save.
std::expected<codec::AppStorageData, StorageError> load_store(const StoreIo& io, const std::string& folder,
                                                              MainFileSeen* seen = nullptr);
std::expected<codec::AppStorageData, StorageError> load_store(const std::string& folder);

// Validates and writes the whole store, keeping the previous main file as the backup; `seen` is what the
// command's load found at the main file (see `save_store` in store_file.h).
std::expected<void, StorageError> save_store(const StoreIo& io, const std::string& folder,
                                             const codec::AppStorageData& store,
                                             MainFileSeen* seen = nullptr);
std::expected<void, StorageError> save_store(const std::string& folder, const codec::AppStorageData& store);

// One store file: no store (missing or blank), the store, or its I/O or JSON error.
StoreFileRead<codec::AppStorageData> read_store_file(const StoreIo& io, const std::string& path);

// The main file replaced by the backup's store (see store_file.h).
StoreFileRead<codec::AppStorageData> recover_store_from_backup(const StoreIo& io, const std::string& folder);

// The indented store text, or the JSON error of a store that could not be read back.
std::expected<std::string, StorageError> write_store_json(const codec::AppStorageData& store);

}  // namespace sonvira::store
