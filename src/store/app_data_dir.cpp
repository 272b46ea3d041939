/*
 * Works out the application's data folder and brings older store files into it before returning
 * the path. The environment lookup yields a base folder, the base yields the application's own
 * folder, and that folder is checked and then migrated. The first failing step ends the chain with
 * its message. Nothing is cached, so each call repeats all of it.
 */
#include "store/app_data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/path.h"
#include "store/data_folder_check.h"
#include "store/legacy_migration.h"
#include "store/store_paths.h"

namespace sonvira::store {
namespace {

std::optional<std::string> home_from_password_database() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it has no limit to give, so 16384 bytes are used then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* result = nullptr;
  // A user without an entry gives return value 0 and a null result, so both are tested.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr ||
      result->pw_dir == nullptr) {
    return std::nullopt;
  }
  // Copied because pw_dir points into the local buffer, which is freed on return.
  return std::string(result->pw_dir);
}

}  // namespace

Environment process_environment() {
  return [](std::string_view name) -> std::optional<std::string> {
    const std::string key(name);
    if (const char* value = std::getenv(key.c_str())) return std::string(value);
    // A HOME set to an empty string has already been returned above, so it does not reach this
    // fallback.
    if (name == "HOME") return home_from_password_database();
    return std::nullopt;
  };
}

std::expected<std::string, std::string> user_data_folder(const Environment& env) {
  // A relative XDG_DATA_HOME is invalid under the base-directory rules and is ignored.
  if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty() && xdg->front() == '/') return *xdg;
  if (auto home = env("HOME"); home && !home->empty() && home->front() == '/') {
    return platform::join_path(*home, ".local/share");
  }
  return std::unexpected(std::string("unknown path"));
}

std::expected<std::string, std::string> resolve_app_data_dir(const StoreIo& io, const Environment& env) {
  const auto base = user_data_folder(env);
  if (!base) return std::unexpected("Could not resolve app data directory: " + base.error());
  const std::string folder = platform::join_path(*base, kAppIdentifier);
  std::optional<std::string> earlier;
  // Without a parent folder, earlier stays empty and the migration gets no second place to look.
  if (const auto parent = platform::parent_path(folder))
    earlier = platform::join_path(*parent, kLegacyAppIdentifier);
  if (const auto readable = check_data_folder_readable(io, folder); !readable) {
    return std::unexpected(storage_error_message(readable.error()));
  }
  if (const auto migrated = migrate_legacy_store_files(io, folder, earlier); !migrated) {
    return std::unexpected("Could not migrate legacy app data: " + storage_error_message(migrated.error()));
  }
  return folder;
}

std::expected<std::string, std::string> resolve_app_data_dir() {
  return resolve_app_data_dir(system_store_io(), process_environment());
}

}  // namespace sonvira::store
