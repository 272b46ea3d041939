#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "store/store_io.h"

namespace sonvira::store {

// The process environment as a seam: the value of a variable, or none when it is not set.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

// The real environment. When HOME is not set, the user's home folder comes from the password database.
Environment process_environment();

// The per-user data folder under the XDG base-directory rules: $XDG_DATA_HOME when it is set to an
// absolute path, else $HOME/.local/share; the reason "unknown path" when neither can be found.
std::expected<std::string, std::string> user_data_folder(const Environment& env);

// The application-data folder of every storage command: the user data folder joined with
// "com.sonvira.desktop". On the way it migrates the store files of the earlier name from this folder or
// from "com.ashgrovedesk.desktop" beside it. Creates no folder unless there is something to migrate.
// A folder whose store files cannot be looked up answers the storage I/O error that names it (see
// data_folder_check.h) before any migration. Failures are the command's whole answer: "Could not resolve
// app data directory: {reason}", that storage error's text, or "Could not migrate legacy app data: {storage
// error text}".
std::expected<std::string, std::string> resolve_app_data_dir(const StoreIo& io, const Environment& env);

// The same with the real file system, clock and environment.
std::expected<std::string, std::string> resolve_app_data_dir();

}  // namespace sonvira::store
