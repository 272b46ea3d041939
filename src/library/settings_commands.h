#pragma once

// The settings and the current session: the user's preferences, read and replaced whole, and the file
// that the analyzer shows.

#include "codec/records/settings.h"
#include "library/storage_frame.h"

namespace sonvira::library {

// The stored settings (the defaults for a folder without a store, nothing written).
CommandResult<codec::AppSettings> load_settings(const StorageContext& context);
// Replaces the settings whole, no field checked; answers the record as given.
CommandResult<codec::AppSettings> save_settings(const StorageContext& context, codec::AppSettings settings);

// The stored session; whether its file still exists is not checked.
CommandResult<codec::CurrentSession> load_current_session(const StorageContext& context);
// Sets no file as current and saves, also when none was.
CommandResult<codec::CurrentSession> clear_current_session(const StorageContext& context);

StoreResult<codec::AppSettings> save_settings_in_store(const store::StoreIo& io, const std::string& folder,
                                                       codec::AppSettings settings);
StoreResult<codec::CurrentSession> load_current_session_in_store(const store::StoreIo& io,
                                                                 const std::string& folder);
StoreResult<codec::CurrentSession> clear_current_session_in_store(const store::StoreIo& io,
                                                                  const std::string& folder);

}  // namespace sonvira::library
