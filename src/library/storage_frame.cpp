#include "library/storage_frame.h"

#include "store/app_store.h"

namespace sonvira::library {

StorageContext system_storage_context(AppDataDirFn app_data_dir) {
  return StorageContext{store::system_store_io(), std::move(app_data_dir)};
}

StorageContext fixed_folder_context(store::StoreIo io, std::string folder) {
  return StorageContext{
      io, [folder = std::move(folder)]() -> std::expected<std::string, std::string> { return folder; }};
}

std::uint64_t unix_now_ms(platform::Clock& clock) {
  return platform::unix_ms(clock.now());
}

StoreResult<codec::AppStorageData> load_app_store(const store::StoreIo& io, const std::string& folder,
                                                  store::MainFileSeen* seen) {
  return store::load_store(io, folder, seen);
}

StoreResult<std::optional<codec::AppStorageData>> load_app_store_without_writing(const store::StoreIo& io,
                                                                                 const std::string& folder) {
  return store::load_store_without_writing<store::AppStoreFormat>(io, folder);
}

StoreResult<void> save_app_store(const store::StoreIo& io, const std::string& folder,
                                 const codec::AppStorageData& data, store::MainFileSeen* seen) {
  return store::save_store(io, folder, data, seen);
}

}  // namespace sonvira::library
