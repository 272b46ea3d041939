#include "library/settings_commands.h"

namespace sonvira::library {

CommandResult<codec::AppSettings> load_settings(const StorageContext& context) {
  return run_storage_command(context, [](const store::StoreIo& io, const std::string& folder) {
    return read_store(io, folder, [](codec::AppStorageData&& data) { return std::move(data.settings); });
  });
}

StoreResult<codec::AppSettings> save_settings_in_store(const store::StoreIo& io, const std::string& folder,
                                                       codec::AppSettings settings) {
  return edit_store(
      io, folder,
      [&](codec::AppStorageData& data) -> StoreResult<void> {
        data.settings = settings;
        return {};
      },
      [](codec::AppStorageData&& data) { return std::move(data.settings); });
}

CommandResult<codec::AppSettings> save_settings(const StorageContext& context, codec::AppSettings settings) {
  return run_storage_command(context, [&](const store::StoreIo& io, const std::string& folder) {
    return save_settings_in_store(io, folder, std::move(settings));
  });
}

StoreResult<codec::CurrentSession> load_current_session_in_store(const store::StoreIo& io,
                                                                 const std::string& folder) {
  return read_store(io, folder, [](codec::AppStorageData&& data) { return std::move(data.currentSession); });
}

CommandResult<codec::CurrentSession> load_current_session(const StorageContext& context) {
  return run_storage_command(context, load_current_session_in_store);
}

StoreResult<codec::CurrentSession> clear_current_session_in_store(const store::StoreIo& io,
                                                                  const std::string& folder) {
  return edit_store(
      io, folder,
      [](codec::AppStorageData& data) -> StoreResult<void> {
        data.currentSession.activePath.reset();
        return {};
      },
      [](codec::AppStorageData&& data) { return std::move(data.currentSession); });
}

CommandResult<codec::CurrentSession> clear_current_session(const StorageContext& context) {
  return run_storage_command(context, clear_current_session_in_store);
}

}  // namespace sonvira::library
