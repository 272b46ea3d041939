#include "store/legacy_migration.h"

#include <array>
#include <utility>

#include "platform/atomic_write.h"
#include "platform/path.h"
#include "store/store_lock.h"
#include "store/store_paths.h"

namespace sonvira::store {
namespace {

using platform::FileKind;
using platform::join_path;

constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kLegacyCopies{{
    {kLegacyStoreFileName, kStoreFileName},
    {kLegacyBackupFileName, kBackupFileName},
    {kLegacyCorruptFileName, kCorruptFileName},
}};

// What is known about one name in a folder: missing (nothing there, as the store's read sees it), present,
// or an existing regular file. Any other failure is an error: the name may well be there.
enum class Presence { missing, present, regular_file };

std::expected<Presence, StorageError> presence(const StoreIo& io, const std::string& path) {
  const auto meta = metadata_if_any(io, path);
  if (!meta) return std::unexpected(StorageError::io(meta.error()));
  if (!*meta) return Presence::missing;
  return (*meta)->kind == FileKind::regular ? Presence::regular_file : Presence::present;
}

}  // namespace

std::expected<bool, StorageError> migrate_legacy_store_files(const StoreIo& io, const std::string& folder,
                                                             const std::optional<std::string>& earlier) {
  // Once a current store file or backup exists (even a folder of that name), there is nothing to migrate.
  for (const std::string& current : {store_file_path(folder), backup_file_path(folder)}) {
    const auto found = presence(io, current);
    if (!found) return std::unexpected(found.error());
    if (*found != Presence::missing) return false;
  }

  std::vector<std::string> candidates{folder};
  if (earlier && !platform::same_path(*earlier, folder)) candidates.push_back(*earlier);

  std::optional<std::string> source;
  for (const std::string& candidate : candidates) {
    for (const auto& [legacy, current] : kLegacyCopies) {
      const auto found = presence(io, join_path(candidate, legacy));
      if (!found) return std::unexpected(found.error());
      if (*found == Presence::regular_file) {
        source = candidate;
        break;
      }
    }
    if (source) break;
  }
  if (!source) return false;

  // The copies are made under the folder's lock, as every store write is; another process may have
  // migrated in the meantime, and then there is nothing left to do.
  auto lock = lock_store_folder(io, folder, MissingFolder::create);
  if (!lock) return std::unexpected(std::move(lock.error().error));
  for (const std::string& current : {store_file_path(folder), backup_file_path(folder)}) {
    const auto found = presence(io, current);
    if (!found) return std::unexpected(found.error());
    if (*found != Presence::missing) return false;
  }

  for (const auto& [legacy, current] : kLegacyCopies) {
    const std::string from = join_path(*source, legacy);
    const auto found = presence(io, from);
    if (!found) return std::unexpected(found.error());
    if (*found != Presence::regular_file) continue;
    const auto bytes = io.fs.read_file(from);
    if (!bytes) return std::unexpected(StorageError::io(bytes.error()));
    if (auto written = platform::write_file_atomically(io.fs, io.clock, join_path(folder, current), *bytes);
        !written) {
      return std::unexpected(StorageError::io(written.error()));
    }
  }
  return true;
}

}  // namespace sonvira::store
