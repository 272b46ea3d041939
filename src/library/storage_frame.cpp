#include "library/storage_frame.h"

#include "codec/records/app_storage_data_codec.h"
#include "store/store_file.h"
#include "store/store_upgrade.h"
#include "store/store_validation.h"

namespace sonvira::library {
namespace {

// The store file's life bound to the root record.
struct AppStoreFormat {
  using Store = codec::AppStorageData;
  static std::expected<Store, std::string> read(std::string_view text) {
    return codec::read_store_text(text);
  }
  static std::expected<std::string, std::string> write(const Store& store) {
    return codec::write_store_json(store);
  }
  static std::expected<void, store::StorageError> validate(const Store& store) {
    return store::validate_store(store);
  }
  static void upgrade(Store& store) { store::upgrade_store(store); }
  static Store make_default() { return codec::default_app_storage_data(); }
};

}  // namespace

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

StoreResult<codec::AppStorageData> load_app_store(const store::StoreIo& io, const std::string& folder) {
  return store::load_store<AppStoreFormat>(io, folder);
}

StoreResult<void> save_app_store(const store::StoreIo& io, const std::string& folder,
                                 const codec::AppStorageData& data) {
  return store::save_store<AppStoreFormat>(io, folder, data);
}

}  // namespace sonvira::library
