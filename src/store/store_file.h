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

#include <cerrno>
#include <cstdint>
#include <expected>
#include <future>
#include <mutex>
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

namespace detail {

// The last store text of this format that read as a store, or that a save wrote (the writer's text always
// reads back as the store). A save that follows a load or a save finds the main file's bytes equal to it
// and need not parse them a second time; any other text is parsed.
// Only a byte-for-byte equal text counts, so this never changes what a function answers.
template <class Format>
class ParsedTextMemo {
 public:
  static ParsedTextMemo& instance() {
    static ParsedTextMemo memo;
    return memo;
  }
  void remember(std::string text) {
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
    known_ = true;
  }
  bool holds(std::string_view text) {
    std::lock_guard lock(mutex_);
    return known_ && text_ == text;
  }
  std::size_t size() {
    std::lock_guard lock(mutex_);
    return known_ ? text_.size() : 0;
  }

 private:
  std::mutex mutex_;
  std::string text_;
  bool known_ = false;
};

// The bytes of a file, or none when nothing is there (metadata_if_any); any other failure is an I/O error.
// Only a regular file is read: a folder, a FIFO or a device in its place (a link to /dev/zero) is an I/O
// error at once, and the read refuses one that took the file's place in between. A file larger than the
// cap is refused by its size alone, before a byte of it is read.
inline std::expected<std::optional<std::string>, StorageError> read_existing_file(const StoreIo& io,
                                                                                  const std::string& path) {
  if (const auto meta = metadata_if_any(io, path); !meta) {
    return std::unexpected(StorageError::io(meta.error()));
  } else if (!*meta) {
    return std::nullopt;
  } else if ((*meta)->kind == platform::FileKind::directory) {
    return std::unexpected(StorageError::io(platform::os_error(EISDIR)));
  } else if ((*meta)->kind != platform::FileKind::regular) {
    return std::unexpected(StorageError::io(std::string(platform::kNotRegularFileText)));
  } else if ((*meta)->size > kMaxStoreFileBytes) {
    return std::unexpected(StorageError::store_file_too_large((*meta)->size));
  }
  auto bytes = io.fs.read_file(path);
  if (!bytes) return std::unexpected(StorageError::io(bytes.error()));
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
template <class Format>
StoreFileRead<typename Format::Store> read_store_file(const StoreIo& io, const std::string& path) {
  auto bytes = detail::read_existing_file(io, path);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  if (!*bytes) return std::nullopt;
  auto store = detail::read_store_text<Format>(**bytes);
  if (store && *store) detail::ParsedTextMemo<Format>::instance().remember(std::move(**bytes));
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
StoreFileRead<typename Format::Store> recover_store_from_backup(const StoreIo& io,
                                                                const std::string& folder) {
  auto backup = read_store_file<Format>(io, backup_file_path(folder));
  if (!backup || !*backup) return backup;
  if (auto acceptable = check_store_acceptable<Format>(**backup); !acceptable) {
    return std::unexpected(std::move(acceptable.error()));
  }
  auto text = write_store_json<Format>(**backup);
  if (!text) return std::unexpected(std::move(text.error()));

  if (auto made = io.fs.create_dir_all(folder); !made) return std::unexpected(StorageError::io(made.error()));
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
    return std::unexpected(StorageError::io(written.error()));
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
// The backup is never the main file under a second name: a change made to the main file in place (a sync
// tool, an editor) would then be made to the backup too. The cheap road keeps the current main file's bytes
// under a temporary second name, writes the new text to the main file's temporary file, renames that over
// the main file (from then on the second name is the only name of the previous file) and only then renames
// the second name over the backup. So at no moment, whatever step fails or wherever the process is killed,
// are the main file and the backup one file: a save stopped before the main file was replaced leaves both as
// they were, and one stopped between the two renames leaves the backup one save older (the temporary name is
// removed by the next command). When the main file cannot be replaced (a full disk, an I/O error), the
// backup is refreshed with the main file's bytes as a file of its own where the disk still takes it, so that
// it holds the last saved store as the main file does.
//
// The text is built on a second thread while this one reads the main file and makes the second name.
template <class Format>
std::expected<void, StorageError> save_store(const StoreIo& io, const std::string& folder,
                                             const typename Format::Store& store) {
  if (auto valid = Format::validate(store); !valid) return valid;
  // The text last read is most likely the main file's, and the new text about as long.
  const std::size_t size_hint = detail::ParsedTextMemo<Format>::instance().size();
  auto pending_text = std::async(std::launch::async,
                                 [&store, size_hint] { return write_store_json<Format>(store, size_hint); });

  // The current main file's bytes become the backup when they read as a store; one that is blank or not
  // a store is replaced without a backup.
  const std::string main = store_file_path(folder);
  const std::string backup_path = backup_file_path(folder);
  std::optional<std::string> previous;
  std::optional<platform::PreparedReplacement> backup;
  {
    auto current = detail::read_existing_file(io, main);
    if (!current) return std::unexpected(current.error());
    if (*current) {
      bool is_store = detail::ParsedTextMemo<Format>::instance().holds(**current);
      if (!is_store) {
        // A main file that is not UTF-8 stops the save; one that is blank or no store gets no backup.
        const auto read = detail::read_store_text<Format>(**current);
        if (!read && read.error().kind == StorageErrorKind::Io) return std::unexpected(read.error());
        is_store = read && *read;
      }
      if (is_store) {
        // The main file is only ever replaced, never written in place by the store, so a second name of it
        // keeps exactly these bytes and nothing is copied. Where that cannot be made (a file system without
        // hard links), the bytes are written out.
        auto prepared = platform::prepare_atomic_link(io.fs, io.clock, backup_path, main);
        if (!prepared) prepared = platform::prepare_atomic_write(io.fs, io.clock, backup_path, **current);
        if (!prepared) return std::unexpected(StorageError::io(prepared.error()));
        backup.emplace(std::move(*prepared));
        previous = std::move(**current);
      }
    }
  }

  auto text = pending_text.get();
  if (!text) return std::unexpected(std::move(text.error()));
  if (auto made = io.fs.create_dir_all(folder); !made) return std::unexpected(StorageError::io(made.error()));
  auto prepared = platform::prepare_atomic_write(io.fs, io.clock, main, *text);
  const std::expected<void, platform::IoError> replaced =
      prepared ? prepared->commit()
               : std::expected<void, platform::IoError>(std::unexpected(prepared.error()));
  if (!replaced) {
    if (backup) {
      // The second name goes before the copy is written: it must never become the backup.
      backup->abandon();
      (void)platform::write_file_atomically(io.fs, io.clock, backup_path, *previous);
    }
    return std::unexpected(StorageError::io(replaced.error()));
  }
  // The main file holds the new store from here on, so the save has succeeded: a backup that cannot be put
  // in place stays one save older and is no reason to report the change as lost.
  if (backup) (void)backup->commit();
  // What the writer writes reads back as the store, so the next save need not parse it either.
  detail::ParsedTextMemo<Format>::instance().remember(std::move(*text));
  return {};
}

namespace detail {

// The load of `load_store`; with `may_write` false, none where the load would write (a recovery from the
// backup, a backup to be made a file of its own, the save of an upgraded store).
template <class Format>
std::expected<std::optional<typename Format::Store>, StorageError> load_store_as(const StoreIo& io,
                                                                                 const std::string& folder,
                                                                                 bool may_write) {
  using Store = typename Format::Store;
  if (may_write) {
    if (auto separated = separate_backup_from_main(io, folder); !separated)
      return std::unexpected(std::move(separated.error()));
  } else if (const auto shared = backup_shares_main_file(io, folder); !shared) {
    return std::unexpected(shared.error());
  } else if (*shared) {
    return std::nullopt;
  }
  auto main = read_store_file<Format>(io, store_file_path(folder));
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
    auto recovered = recover_store_from_backup<Format>(io, folder);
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
  if (auto saved = save_store<Format>(io, folder, store); !saved)
    return std::unexpected(std::move(saved.error()));
  return chosen;
}

}  // namespace detail

// Reads the store of the folder: the main file, or the backup's store when the main file is missing,
// blank, not one store or larger than the cap; the default store when neither holds one (nothing is written
// then). A store of a newer schema is refused, one of the current schema validated, an older one upgraded,
// validated and saved at once. Before anything else a backup that is another name of the main file is made
// a file of its own.
template <class Format>
std::expected<typename Format::Store, StorageError> load_store(const StoreIo& io, const std::string& folder) {
  auto loaded = detail::load_store_as<Format>(io, folder, true);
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
