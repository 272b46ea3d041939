#include "store/app_store.h"

#include "codec/records/app_storage_data_codec.h"
#include "store/store_upgrade.h"
#include "store/store_validation.h"

namespace sonvira::store {

std::expected<codec::AppStorageData, std::string> AppStoreFormat::read(std::string_view text) {
  return codec::read_store_text(text);
}

std::expected<std::string, std::string> AppStoreFormat::write(const codec::AppStorageData& store,
                                                              std::size_t size_hint) {
  return codec::write_store_json(store, size_hint);
}

std::expected<void, StorageError> AppStoreFormat::validate(const codec::AppStorageData& store) {
  return validate_store(store);
}

void AppStoreFormat::upgrade(codec::AppStorageData& store) {
  upgrade_store(store);
}

codec::AppStorageData AppStoreFormat::make_default() {
  return codec::default_app_storage_data();
}

std::expected<codec::AppStorageData, StorageError> load_store(const StoreIo& io, const std::string& folder,
                                                              MainFileSeen* seen) {
  return load_store<AppStoreFormat>(io, folder, seen);
}

std::expected<codec::AppStorageData, StorageError> load_store(const std::string& folder) {
  return load_store<AppStoreFormat>(system_store_io(), folder);
}

std::expected<void, StorageError> save_store(const StoreIo& io, const std::string& folder,
                                             const codec::AppStorageData& store, MainFileSeen* seen) {
  return save_store<AppStoreFormat>(io, folder, store, seen);
}

std::expected<void, StorageError> save_store(const std::string& folder, const codec::AppStorageData& store) {
  return save_store<AppStoreFormat>(system_store_io(), folder, store);
}

StoreFileRead<codec::AppStorageData> read_store_file(const StoreIo& io, const std::string& path) {
  return read_store_file<AppStoreFormat>(io, path);
}

StoreFileRead<codec::AppStorageData> recover_store_from_backup(const StoreIo& io, const std::string& folder) {
  return recover_store_from_backup<AppStoreFormat>(io, folder);
}

std::expected<std::string, StorageError> write_store_json(const codec::AppStorageData& store) {
  return write_store_json<AppStoreFormat>(store);
}

}  // namespace sonvira::store
