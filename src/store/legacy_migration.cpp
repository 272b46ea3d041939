#include "store/legacy_migration.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/atomic_write.h"
#include "platform/path.h"
#include "store/store_lock.h"
#include "store/store_paths.h"

namespace sonvira::store {
namespace {

using platform::FileKind;
using platform::join_path;

// The legacy files and their current names, in the order in which the copies are put in place: the
// corrupt copy and the backup before the main file. Once the main file is there the migration is over, so
// it comes last; a migration stopped before it leaves no main file, and the next command either starts
// again (no backup either) or finishes it (see `unfinished_migration`). A damaged legacy main file thus
// never stands alone without the backup it is recovered from.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kLegacyCopies{{
    {kLegacyCorruptFileName, kCorruptFileName},
    {kLegacyBackupFileName, kBackupFileName},
    {kLegacyStoreFileName, kStoreFileName},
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

// The bytes of a regular file, or none when the name holds none.
std::expected<std::optional<std::string>, StorageError> regular_file_bytes(const StoreIo& io,
                                                                           const std::string& path) {
  const auto found = presence(io, path);
  if (!found) return std::unexpected(found.error());
  if (*found != Presence::regular_file) return std::nullopt;
  auto bytes = io.fs.read_file(path);
  if (!bytes) return std::unexpected(StorageError::io(bytes.error()));
  return std::optional<std::string>(std::move(*bytes));
}

// Whether the folder holds what a migration from `source` leaves when it is stopped after the backup was
// put in place and before the main file: no main file, and a backup with exactly the bytes of the legacy
// backup, while the legacy main file is there to copy. A load would recover the backup's store and
// silently drop the newer legacy main file; the migration is finished instead.
std::expected<bool, StorageError> unfinished_migration(const StoreIo& io, const std::string& folder,
                                                       const std::string& source) {
  const auto legacy_main = presence(io, join_path(source, kLegacyStoreFileName));
  if (!legacy_main) return std::unexpected(legacy_main.error());
  if (*legacy_main != Presence::regular_file) return false;
  const auto backup = metadata_if_any(io, backup_file_path(folder));
  const auto legacy_backup = metadata_if_any(io, join_path(source, kLegacyBackupFileName));
  if (!backup) return std::unexpected(StorageError::io(backup.error()));
  if (!legacy_backup) return std::unexpected(StorageError::io(legacy_backup.error()));
  if (!*backup || !*legacy_backup || (*backup)->kind != FileKind::regular ||
      (*legacy_backup)->kind != FileKind::regular || (*backup)->size != (*legacy_backup)->size) {
    return false;
  }
  const auto ours = io.fs.read_file(backup_file_path(folder));
  if (!ours) return std::unexpected(StorageError::io(ours.error()));
  const auto theirs = io.fs.read_file(join_path(source, kLegacyBackupFileName));
  if (!theirs) return std::unexpected(StorageError::io(theirs.error()));
  return *ours == *theirs;
}

// Whether a migration has anything to do: none when the main file is there, or the backup is there and is
// not what an unfinished migration left; else whether it is such an unfinished one.
std::expected<std::optional<bool>, StorageError> migration_to_make(const StoreIo& io,
                                                                   const std::string& folder,
                                                                   const std::string& source) {
  const auto main = presence(io, store_file_path(folder));
  if (!main) return std::unexpected(main.error());
  if (*main != Presence::missing) return std::nullopt;
  const auto backup = presence(io, backup_file_path(folder));
  if (!backup) return std::unexpected(backup.error());
  if (*backup == Presence::missing) return std::optional<bool>(false);
  const auto unfinished = unfinished_migration(io, folder, source);
  if (!unfinished) return std::unexpected(unfinished.error());
  if (!*unfinished) return std::nullopt;
  return std::optional<bool>(true);
}

}  // namespace

std::expected<bool, StorageError> migrate_legacy_store_files(const StoreIo& io, const std::string& folder,
                                                             const std::optional<std::string>& earlier) {
  // Once a current store file exists (even a folder of that name), there is nothing to migrate; nor once a
  // backup exists, unless it is the one a stopped migration put in place before the main file.
  for (const std::string& current : {store_file_path(folder), backup_file_path(folder)}) {
    const auto found = presence(io, current);
    if (!found) return std::unexpected(found.error());
  }
  const auto main = presence(io, store_file_path(folder));
  if (!main) return std::unexpected(main.error());
  if (*main != Presence::missing) return false;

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
  if (const auto to_make = migration_to_make(io, folder, *source); !to_make) {
    return std::unexpected(to_make.error());
  } else if (!*to_make) {
    return false;
  }

  // The copies are made under the folder's lock, as every store write is; another process may have
  // migrated in the meantime, and then there is nothing left to do.
  auto lock = lock_store_folder(io, folder, MissingFolder::create);
  if (!lock) return std::unexpected(std::move(lock.error().error));
  const auto to_make = migration_to_make(io, folder, *source);
  if (!to_make) return std::unexpected(to_make.error());
  if (!*to_make) return false;
  const bool only_main = **to_make;

  // Every copy is written out (and flushed) before any is put in place.
  std::vector<platform::PreparedReplacement> copies;
  for (const auto& [legacy, current] : kLegacyCopies) {
    if (only_main && current != kStoreFileName) continue;
    const auto bytes = regular_file_bytes(io, join_path(*source, legacy));
    if (!bytes) return std::unexpected(bytes.error());
    if (!*bytes) continue;
    auto prepared = platform::prepare_atomic_write(io.fs, io.clock, join_path(folder, current), **bytes);
    if (!prepared) return std::unexpected(StorageError::io(prepared.error()));
    copies.push_back(std::move(*prepared));
  }
  // Then put in place in table order, the main file last and only once the others' names are flushed: a
  // power cut may otherwise keep the main file's rename and lose the backup's.
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const bool last = i + 1 == copies.size();
    if (last && i > 0) platform::flush_folder_of(io.fs, store_file_path(folder));
    if (auto renamed = copies[i].commit(last ? platform::FolderFlush::now : platform::FolderFlush::by_caller);
        !renamed) {
      return std::unexpected(StorageError::io(renamed.error()));
    }
  }
  return !copies.empty();
}

}  // namespace sonvira::store
