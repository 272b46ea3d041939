#pragma once

// The life of the store file: reading one file, recovering a damaged main file from its backup, the
// schema step (refuse newer, upgrade older, validate), and saving with a backup of the previous file.
//
// The functions are written over a store format so that they do not depend on the root record itself:
//
//   struct Format {
//     using Store = ...;                        // has a std::uint32_t schemaVersion
//     // The whole text as one store, only white space after it; else the reader's error text with
//     // its position.
//     static std::expected<Store, std::string> read(std::string_view text);
//     // The indented store text, or why the store cannot be written so that it reads back (a number
//     // that JSON cannot hold in a required key).
//     static std::expected<std::string, std::string> write(const Store& store);
//     // (or write(store, size_hint), size_hint the length the text is likely to have, 0 when unknown)
//     static std::expected<void, StorageError> validate(const Store& store);
//     static void upgrade(Store& store);        // repairs of stores older than the current schema
//     static Store make_default();              // the store of a folder without one
//   };
//
// `app_store.h` binds them to `AppStorageData`.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <expected>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/atomic_write.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/utf8.h"
#include "store/storage_error.h"
#include "store/store_io.h"
#include "store/store_paths.h"
#include "store/unicode_text.h"

namespace sonvira::store {

// A file that holds no store (missing or blank), a store, or the error that reading it gave.
template <class Store>
using StoreFileRead = std::expected<std::optional<Store>, StorageError>;

// The name under which an earlier corrupt copy is kept when a new one is made:
// "sonvira.storage.corrupt.{nanoseconds}.json".
inline std::string kept_corrupt_file_path(std::string_view folder, std::uint64_t nanoseconds) {
  return platform::join_path(folder, "sonvira.storage.corrupt." + std::to_string(nanoseconds) + ".json");
}

// What a command's load found at the main file: nothing, or a file (which file, its size and when it last
// changed) and whether its bytes read as a store. The save of the same command, under the same lock, takes
// its backup from it while the main file is still that file, and so reads nothing. It is the command's
// own knowledge, handed from its load to its save; nothing is kept between commands.
struct MainFileSeen {
  std::optional<platform::FileMetadata> file;
  bool holds_store = false;
};

namespace detail {

// What a store file is called in an error that names it.
inline std::string_view store_file_role(std::string_view path) {
  const auto name = platform::file_name(path);
  if (name == kStoreFileName) return "the store file";
  if (name == kBackupFileName) return "the backup file";
  if (name == kCorruptFileName) return "the corrupt copy";
  return "the file";
}

// The I/O error of a store file. A refusal for want of permission names the file, since the file (or the
// folder it lies in) is what the user must look at; every other reason is the system's text alone.
inline StorageError file_io_error(std::string_view path, std::string_view action,
                                  const platform::IoError& error) {
  if (error.os_code != EACCES && error.os_code != EPERM) return StorageError::io(error);
  return StorageError::io(std::string(store_file_role(path)) + " " + std::string(path) + " cannot be " +
                          std::string(action) + ": " + error.text);
}

// The bytes of a file, or none when nothing is there (metadata_if_any); any other failure is an I/O error.
// Only a regular file is read: a folder, a FIFO or a device in its place (a link to /dev/zero) is an I/O
// error at once, and the read refuses one that took the file's place in between. A file larger than the
// cap is refused by its size alone, before a byte of it is read.
// `seen`, when given, gets the metadata the file was taken by (none when nothing is there).
inline std::expected<std::optional<std::string>, StorageError> read_existing_file(
    const StoreIo& io, const std::string& path, std::optional<platform::FileMetadata>* seen = nullptr) {
  const auto meta = metadata_if_any(io, path);
  if (!meta) return std::unexpected(StorageError::io(meta.error()));
  if (seen != nullptr) *seen = *meta;
  if (!*meta) return std::nullopt;
  if ((*meta)->kind == platform::FileKind::directory) {
    return std::unexpected(StorageError::io(platform::os_error(EISDIR)));
  } else if ((*meta)->kind != platform::FileKind::regular) {
    return std::unexpected(StorageError::io(std::string(platform::kNotRegularFileText)));
  } else if ((*meta)->size > kMaxStoreFileBytes) {
    return std::unexpected(StorageError::store_file_too_large((*meta)->size));
  }
  auto bytes = io.fs.read_file(path);
  if (!bytes) return std::unexpected(file_io_error(path, "read", bytes.error()));
  return std::optional<std::string>(std::move(*bytes));
}

// Whether the backup is the main file under a second name. The main file's metadata that cannot be read
// is the error that reading the main file would meet; the backup's is looked at only when the main file
// has a second name, and the backup is then taken for its own file when its metadata cannot be read.
inline std::expected<bool, StorageError> backup_shares_main_file(const StoreIo& io,
                                                                 const std::string& folder) {
  const auto main = metadata_if_any(io, store_file_path(folder));
  if (!main) return std::unexpected(StorageError::io(main.error()));
  if (!*main || (*main)->kind != platform::FileKind::regular || (*main)->links < 2) return false;
  const auto backup = io.fs.metadata(backup_file_path(folder));
  return backup && platform::same_file(**main, *backup);
}

// What the bytes of a store file hold: no store (blank), the store, or why they are none. A text that is
// not UTF-8 is neither blank (its bad bytes are no white space) nor one store (the reader refuses bad
// bytes), so the whole text is checked only when it does not read as a store, to tell the I/O error from
// the JSON error.
template <class Format>
StoreFileRead<typename Format::Store> read_store_text(std::string_view text) {
  if (is_blank(text)) return std::nullopt;
  auto store = Format::read(text);
  if (!store) {
    if (!platform::is_valid_utf8(text))
      return std::unexpected(StorageError::io(std::string(platform::kNotUtf8Text)));
    return std::unexpected(StorageError::json(std::move(store.error())));
  }
  return std::optional<typename Format::Store>(std::move(*store));
}

}  // namespace detail

// Reads one store file (Format::read must refuse a text that is not UTF-8). Only a path where nothing is
// (no file of that name, or no folder around it), or a text that is blank (Unicode White_Space), holds no
// store; a file that cannot be read or is not UTF-8 (a folder of that name included) is an I/O error, a
// file larger than the cap is refused unread, and a text that is not one store is a JSON error.
// `seen`, when given, gets what was found at the path.
template <class Format>
StoreFileRead<typename Format::Store> read_store_file(const StoreIo& io, const std::string& path,
                                                      MainFileSeen* seen = nullptr) {
  std::optional<platform::FileMetadata> meta;
  auto bytes = detail::read_existing_file(io, path, &meta);
  if (seen != nullptr) *seen = MainFileSeen{meta, false};
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  if (!*bytes) return std::nullopt;
  auto store = detail::read_store_text<Format>(**bytes);
  if (seen != nullptr) seen->holds_store = store && *store;
  return store;
}

// The indented store text. A store that the next load would refuse (a required number that JSON cannot
// hold, a text that is not UTF-8) is a JSON error, so that it is never written.
// A format's writer may take the expected length of the text as a second argument.
template <class Format>
std::expected<std::string, StorageError> write_store_json(const typename Format::Store& store,
                                                          std::size_t size_hint = 0) {
  auto text = [&] {
    if constexpr (requires { Format::write(store, size_hint); }) {
      return Format::write(store, size_hint);
    } else {
      return Format::write(store);
    }
  }();
  if (!text) return std::unexpected(StorageError::json(std::move(text.error())));
  if (!platform::is_valid_utf8(*text)) {
    return std::unexpected(StorageError::json(std::string(platform::kNotUtf8Text)));
  }
  return std::move(*text);
}

// Brings an older store to the current schema in memory.
template <class Format>
void upgrade_to_current_schema(typename Format::Store& store) {
  Format::upgrade(store);
  store.schemaVersion = kCurrentSchemaVersion;
}

// What the schema step of a load would say about a store, without writing anything.
template <class Format>
std::expected<void, StorageError> check_store_acceptable(const typename Format::Store& store) {
  if (store.schemaVersion > kCurrentSchemaVersion)
    return std::unexpected(StorageError::schema_too_new(store.schemaVersion));
  if (store.schemaVersion == kCurrentSchemaVersion) return Format::validate(store);
  typename Format::Store upgraded = store;
  upgrade_to_current_schema<Format>(upgraded);
  return Format::validate(upgraded);
}

namespace detail {

// Moves an existing corrupt copy aside under a name with the time, so that a new recovery never destroys
// the evidence of an earlier one.
inline std::expected<void, StorageError> keep_earlier_corrupt_copy(const StoreIo& io,
                                                                   const std::string& folder) {
  const std::string corrupt = corrupt_file_path(folder);
  if (const auto meta = io.fs.metadata(corrupt); !meta) {
    if (platform::is_not_found(meta.error())) return {};
    return std::unexpected(StorageError::io(meta.error()));
  }
  const std::uint64_t nanoseconds = platform::unix_ns(io.clock.now());
  for (std::uint64_t attempt = 0;; ++attempt) {
    const std::string kept = kept_corrupt_file_path(folder, nanoseconds + attempt);
    auto moved = io.fs.rename_no_replace(corrupt, kept);
    if (moved) return {};
    const int code = moved.error().os_code;
    // A file system without a rename that refuses to replace (nor hard links) still gets its copy kept: the
    // name carries the time and the storage commands run one at a time, so a free name stays free.
    const bool unsupported = code == EPERM || code == ENOTSUP || code == ENOSYS || code == EINVAL;
    if (unsupported) {
      const auto taken = io.fs.metadata(kept);
      if (!taken && platform::is_not_found(taken.error())) {
        if (auto renamed = io.fs.rename_replace(corrupt, kept); !renamed) {
          return std::unexpected(StorageError::io(renamed.error()));
        }
        return {};
      }
    }
    if ((code != EEXIST && !unsupported) || attempt == 63)
      return std::unexpected(StorageError::io(moved.error()));
  }
}

}  // namespace detail

// Replaces a missing, blank, unreadable-as-JSON or too large main file with the backup's store. Answers
// no store when the backup holds none, the backup's error when it cannot be read, and the schema or
// validation error that the backup's store would meet in the load, in all these cases without touching a
// file. Otherwise an existing main file is first copied to the corrupt copy (an earlier corrupt copy is
// kept under a name with the time), then the main file is rewritten from the backup's store. A main file
// larger than the cap is moved to the corrupt copy instead of copied: copying it would read it all and
// take its size again on the disk.
template <class Format>
StoreFileRead<typename Format::Store> recover_store_from_backup(const StoreIo& io, const std::string& folder,
                                                                MainFileSeen* seen = nullptr) {
  auto backup = read_store_file<Format>(io, backup_file_path(folder));
  if (!backup || !*backup) return backup;
  if (auto acceptable = check_store_acceptable<Format>(**backup); !acceptable) {
    return std::unexpected(std::move(acceptable.error()));
  }
  auto text = write_store_json<Format>(**backup);
  if (!text) return std::unexpected(std::move(text.error()));

  if (auto made = platform::create_dir_all_durably(io.fs, folder); !made)
    return std::unexpected(StorageError::io(made.error()));
  const std::string main = store_file_path(folder);
  const auto main_meta = io.fs.metadata(main);
  if (main_meta) {
    if (auto kept = detail::keep_earlier_corrupt_copy(io, folder); !kept)
      return std::unexpected(kept.error());
    if (main_meta->size > kMaxStoreFileBytes) {
      // Until the main file is written below, there is none; a load in between recovers it again.
      if (auto moved = io.fs.rename_replace(main, corrupt_file_path(folder)); !moved)
        return std::unexpected(StorageError::io(moved.error()));
    } else if (auto copied = io.fs.copy_file(main, corrupt_file_path(folder)); !copied) {
      // A half-made copy is no copy; the main file is still there to copy on the next try.
      (void)io.fs.remove_file(corrupt_file_path(folder));
      return std::unexpected(StorageError::io(copied.error()));
    }
  } else if (!platform::is_not_found(main_meta.error())) {
    return std::unexpected(StorageError::io(main_meta.error()));
  }
  if (auto written = platform::write_file_atomically(io.fs, io.clock, main, *text); !written) {
    return std::unexpected(detail::file_io_error(main, "written", written.error()));
  }
  if (seen != nullptr) {
    const auto now = io.fs.metadata(main);
    *seen = MainFileSeen{now ? std::optional(*now) : std::nullopt, true};
  }
  return backup;
}

namespace detail {

// Makes the backup a file of its own when it is another name of the main file (as a save of an earlier
// build could leave them: a change to the one in place would change the other, and nothing would be left
// to recover from). The backup is rewritten with the main file's bytes through an atomic replace.
inline std::expected<void, StorageError> separate_backup_from_main(const StoreIo& io,
                                                                   const std::string& folder) {
  const auto shared = backup_shares_main_file(io, folder);
  if (!shared) return std::unexpected(shared.error());
  if (!*shared) return {};
  auto bytes = read_existing_file(io, store_file_path(folder));
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  if (!*bytes) return {};
  if (auto written = platform::write_file_atomically(io.fs, io.clock, backup_file_path(folder), **bytes);
      !written) {
    return std::unexpected(StorageError::io(written.error()));
  }
  return {};
}

}  // namespace detail

// Validates the store and writes it: the store's text over the main file, and the current main file's
// bytes as the backup when they still read as a store, each through an atomic replace. Nothing is written
// when the store is invalid or its text cannot be written, nor when a main file exists but cannot be read,
// since its bytes could not be kept.
//
// `main_seen` is what the same command's load found at the main file (see `MainFileSeen`): while the main
// file is still that file (the same file, size and time of change), the save takes from it whether the
// main file holds a store and reads nothing. Without it, or when the file changed since, the main file is
// read and parsed here. Afterwards it describes the new main file, for a further save of the command.
//
// The backup is never the main file under a second name: a change made to the main file in place (a sync
// tool, an editor) would then be made to the backup too. The cheap road keeps the current main file's bytes
// under a temporary second name, writes the new text to the main file's temporary file (flushed), renames
// that over the main file (from then on the second name is the only name of the previous file), renames the
// second name over the backup, and flushes the folder once for both renames. So at no moment, whatever step
// fails or wherever the process is killed, do the main file and the backup stay one file: a save stopped
// before the main file was replaced leaves both as they were, one stopped between the two renames leaves
// the backup one save older (the temporary name is removed by the next command), and after a power cut
// before the folder's flush either rename may be missing; where only the backup's is kept, the backup is a
// second name of the unchanged main file, which the next load makes a file of its own. When the main file
// cannot be replaced (a full disk, an I/O error), the backup is refreshed with the main file's bytes as a
// file of its own where the disk still takes it, so that it holds the last saved store as the main file
// does. Once the main file is renamed the save has succeeded, whatever follows (see
// `platform::write_file_atomically`).
//
// The text is built on a second thread while this one looks at the main file and makes the second name.
template <class Format>
std::expected<void, StorageError> save_store(const StoreIo& io, const std::string& folder,
                                             const typename Format::Store& store,
                                             MainFileSeen* main_seen = nullptr) {
  if (auto valid = Format::validate(store); !valid) return valid;
  const std::string main = store_file_path(folder);
  const std::string backup_path = backup_file_path(folder);

  // Whether the main file is still the one the command's load read.
  std::optional<bool> main_is_store;
  std::size_t size_hint = 0;
  if (main_seen != nullptr) {
    const auto now = metadata_if_any(io, main);
    if (!now) return std::unexpected(StorageError::io(now.error()));
    if (*now) size_hint = static_cast<std::size_t>(std::min<std::uint64_t>((*now)->size, kMaxStoreFileBytes));
    const bool unchanged =
        main_seen->file ? *now && platform::unchanged_since(*main_seen->file, **now) : !*now;
    if (unchanged) main_is_store = main_seen->holds_store;
  }
  // The new text is likely about as long as the main file.
  auto pending_text = std::async(std::launch::async,
                                 [&store, size_hint] { return write_store_json<Format>(store, size_hint); });

  // The current main file's bytes, when they had to be read.
  std::optional<std::string> previous;
  const auto read_previous = [&]() -> std::expected<void, StorageError> {
    auto current = detail::read_existing_file(io, main);
    if (!current) return std::unexpected(current.error());
    if (*current) previous = std::move(**current);
    return {};
  };
  if (!main_is_store) {
    // A main file that is not UTF-8 stops the save; one that is blank or no store gets no backup.
    if (auto read = read_previous(); !read) return read;
    main_is_store = false;
    if (previous) {
      const auto parsed = detail::read_store_text<Format>(*previous);
      if (!parsed && parsed.error().kind == StorageErrorKind::Io) return std::unexpected(parsed.error());
      main_is_store = parsed && *parsed;
    }
  }
  std::optional<platform::PreparedReplacement> backup;
  if (*main_is_store) {
    // The main file is only ever replaced, never written in place by the store, so a second name of it
    // keeps exactly its bytes and nothing is copied. Where that cannot be made (a file system without hard
    // links), the bytes are written out.
    auto prepared = platform::prepare_atomic_link(io.fs, io.clock, backup_path, main);
    if (!prepared && !previous) {
      if (auto read = read_previous(); !read) return read;
    }
    if (!prepared && previous)
      prepared = platform::prepare_atomic_write(io.fs, io.clock, backup_path, *previous);
    if (!prepared) return std::unexpected(detail::file_io_error(backup_path, "written", prepared.error()));
    backup.emplace(std::move(*prepared));
  }

  auto text = pending_text.get();
  if (!text) return std::unexpected(std::move(text.error()));
  if (auto made = platform::create_dir_all_durably(io.fs, folder); !made)
    return std::unexpected(StorageError::io(made.error()));
  auto prepared = platform::prepare_atomic_write(io.fs, io.clock, main, *text);
  const std::expected<void, platform::IoError> replaced =
      prepared ? prepared->commit(platform::FolderFlush::by_caller)
               : std::expected<void, platform::IoError>(std::unexpected(prepared.error()));
  if (!replaced) {
    if (backup) {
      // The second name goes before the copy is written: it must never become the backup.
      backup->abandon();
      if (!previous) (void)read_previous();
      if (previous) (void)platform::write_file_atomically(io.fs, io.clock, backup_path, *previous);
    }
    return std::unexpected(detail::file_io_error(main, "written", replaced.error()));
  }
  // The main file holds the new store from here on, so the save has succeeded: a backup that cannot be put
  // in place stays one save older and is no reason to report the change as lost.
  if (backup) (void)backup->commit(platform::FolderFlush::by_caller);
  platform::flush_folder_of(io.fs, main);
  if (main_seen != nullptr) {
    const auto now = io.fs.metadata(main);
    *main_seen = MainFileSeen{now ? std::optional(*now) : std::nullopt, true};
  }
  return {};
}

namespace detail {

// The load of `load_store`; with `may_write` false, none where the load would write (a recovery from the
// backup, a backup to be made a file of its own, the save of an upgraded store). `seen`, when given, gets
// what the load found at the main file, or left there by its own writes.
template <class Format>
std::expected<std::optional<typename Format::Store>, StorageError> load_store_as(
    const StoreIo& io, const std::string& folder, bool may_write, MainFileSeen* seen = nullptr) {
  using Store = typename Format::Store;
  // The upgrade's save goes by what this load read, also when the caller does not ask for it.
  MainFileSeen own_seen;
  if (seen == nullptr) seen = &own_seen;
  if (may_write) {
    if (auto separated = separate_backup_from_main(io, folder); !separated)
      return std::unexpected(std::move(separated.error()));
  } else if (const auto shared = backup_shares_main_file(io, folder); !shared) {
    return std::unexpected(shared.error());
  } else if (*shared) {
    return std::nullopt;
  }
  auto main = read_store_file<Format>(io, store_file_path(folder), seen);
  std::optional<Store> chosen;
  if (main && *main) {
    chosen = std::move(**main);
  } else if (!main && main.error().kind == StorageErrorKind::Io) {
    return std::unexpected(std::move(main.error()));
  } else if (!may_write) {
    // The backup decides whether a recovery would write: it does when the backup holds a store.
    auto backup = read_store_file<Format>(io, backup_file_path(folder));
    if (!backup) return std::unexpected(std::move(backup.error()));
    if (*backup) return std::nullopt;
    if (!main) return std::unexpected(std::move(main.error()));
    chosen = Format::make_default();
  } else {
    auto recovered = recover_store_from_backup<Format>(io, folder, seen);
    if (!recovered) return std::unexpected(std::move(recovered.error()));
    if (*recovered) {
      chosen = std::move(**recovered);
    } else if (!main) {
      return std::unexpected(std::move(main.error()));
    } else {
      chosen = Format::make_default();
    }
  }

  Store& store = *chosen;
  if (store.schemaVersion > kCurrentSchemaVersion) {
    return std::unexpected(StorageError::schema_too_new(store.schemaVersion));
  }
  if (store.schemaVersion == kCurrentSchemaVersion) {
    if (auto valid = Format::validate(store); !valid) return std::unexpected(std::move(valid.error()));
    return chosen;
  }
  if (!may_write) return std::nullopt;
  upgrade_to_current_schema<Format>(store);
  if (auto valid = Format::validate(store); !valid) return std::unexpected(std::move(valid.error()));
  if (auto saved = save_store<Format>(io, folder, store, seen); !saved)
    return std::unexpected(std::move(saved.error()));
  return chosen;
}

}  // namespace detail

// Reads the store of the folder: the main file, or the backup's store when the main file is missing,
// blank, not one store or larger than the cap; the default store when neither holds one (nothing is written
// then). A store of a newer schema is refused, one of the current schema validated, an older one upgraded,
// validated and saved at once. Before anything else a backup that is another name of the main file is made
// a file of its own.
// `seen`, when given, gets what the load found at (or left in) the main file, for the command's save.
template <class Format>
std::expected<typename Format::Store, StorageError> load_store(const StoreIo& io, const std::string& folder,
                                                               MainFileSeen* seen = nullptr) {
  auto loaded = detail::load_store_as<Format>(io, folder, true, seen);
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  return std::move(**loaded);
}

// What `load_store` answers, for a load that may write nothing (the folder's lock could not be taken):
// the same store or error where the load writes nothing, and none where it would write (a recovery, an
// upgrade, a backup to be separated from the main file).
template <class Format>
std::expected<std::optional<typename Format::Store>, StorageError> load_store_without_writing(
    const StoreIo& io, const std::string& folder) {
  return detail::load_store_as<Format>(io, folder, false);
}

}  // namespace sonvira::store
