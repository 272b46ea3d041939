#pragma once

// The frame every storage command is built from.
//
//   command function   resolves the application-data folder, takes `now` once where the command stamps a
//                      time or makes an identifier, calls the store operation, turns a StorageError into
//                      its text                                     run_storage_command /
//                      run_timed_storage_command
//   store operation    checks the arguments that need no stored data, loads the whole store, looks up and
//                      checks, changes in memory, saves, answers the whole collection or record
//                                                                   load_app_store / edit_store
//
// A store operation that fails before its save has written nothing; the store's own load may still have
// written (the upgrade of an older schema, the recovery from the backup).

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "codec/records/app_storage_data.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "store/storage_error.h"
#include "store/store_file.h"
#include "store/store_io.h"
#include "store/store_lock.h"

namespace sonvira::library {

// What a store operation answers.
template <class T>
using StoreResult = std::expected<T, store::StorageError>;

// What a command function answers: the value, or the text the command is rejected with.
template <class T>
using CommandResult = std::expected<T, std::string>;

// Finds the application-data folder, migrating the legacy store files once; the error is the command's
// whole answer ("Could not resolve app data directory: …", "Storage I/O error: the data folder … cannot be
// read: …", "Could not migrate legacy app data: …").
using AppDataDirFn = std::function<std::expected<std::string, std::string>()>;

// The world one storage command runs against: the file system and clock of the store (also the clock of
// the command's `now`) and how the application-data folder is found. Tests hand in a fixed clock, a
// fault-injecting file system and a temporary folder.
struct StorageContext {
  store::StoreIo io;
  AppDataDirFn app_data_dir;
};

// The real file system and clock with the given folder lookup.
StorageContext system_storage_context(AppDataDirFn app_data_dir);

// A context whose application-data folder is always `folder`.
StorageContext fixed_folder_context(store::StoreIo io, std::string folder);

// The clock's time as milliseconds since 1970-01-01 UTC, sub-millisecond part dropped; 0 for a time before
// 1970.
std::uint64_t unix_now_ms(platform::Clock& clock);

namespace detail {
template <class R>
struct StoreResultValue;
template <class T>
struct StoreResultValue<StoreResult<T>> {
  using type = T;
};

template <class T>
CommandResult<T> to_command_result(StoreResult<T>&& result) {
  if (!result) return std::unexpected(store::storage_error_message(result.error()));
  return std::move(*result);
}
}  // namespace detail

// The command function of a store operation that takes no time: `op(io, folder)` answers a StoreResult.
template <class Op>
auto run_storage_command(const StorageContext& context, Op&& op)
    -> CommandResult<typename detail::StoreResultValue<
        std::invoke_result_t<Op, const store::StoreIo&, const std::string&>>::type> {
  auto folder = context.app_data_dir();
  if (!folder) return std::unexpected(std::move(folder.error()));
  return detail::to_command_result(std::forward<Op>(op)(context.io, *folder));
}

// The command function of a store operation that stamps times or makes identifiers: the folder first,
// then one `now` for everything the command writes; `op(io, folder, now)`.
template <class Op>
auto run_timed_storage_command(const StorageContext& context, Op&& op)
    -> CommandResult<typename detail::StoreResultValue<
        std::invoke_result_t<Op, const store::StoreIo&, const std::string&, std::uint64_t>>::type> {
  auto folder = context.app_data_dir();
  if (!folder) return std::unexpected(std::move(folder.error()));
  const std::uint64_t now = unix_now_ms(context.io.clock);
  return detail::to_command_result(std::forward<Op>(op)(context.io, *folder, now));
}

// The whole store of the folder (the defaults when it holds none), or its load error. `seen`, when given,
// gets what the load found at the main file, which the command's save then goes by.
StoreResult<codec::AppStorageData> load_app_store(const store::StoreIo& io, const std::string& folder,
                                                  store::MainFileSeen* seen = nullptr);

// The load without any write, for a command that holds no lock: the store, or none when the load would
// write (see `load_store_without_writing` in store_file.h).
StoreResult<std::optional<codec::AppStorageData>> load_app_store_without_writing(const store::StoreIo& io,
                                                                                 const std::string& folder);

// Validates and writes the whole store; `seen` is what the same command's load found at the main file.
StoreResult<void> save_app_store(const store::StoreIo& io, const std::string& folder,
                                 const codec::AppStorageData& data, store::MainFileSeen* seen = nullptr);

// Whether an edit changed the data. An edit that finds its change already made answers `unchanged`, and
// the store is then not written.
enum class StoreChange { changed, unchanged };

// Holds the folder's lock (store_lock.h) from the load to the save, so that another process's command runs
// before or after, never in between. Loads the store, applies `edit(data)` (which answers
// StoreResult<StoreChange>, or StoreResult<void> for "changed"), saves when it changed something, and answers
// `pick(std::move(data))`, the whole updated collection or record. A failed edit or save answers its error;
// nothing of the change is kept.
template <class Edit, class Pick>
auto edit_store(const store::StoreIo& io, const std::string& folder, Edit&& edit, Pick&& pick)
    -> StoreResult<std::decay_t<std::invoke_result_t<Pick, codec::AppStorageData&&>>> {
  auto lock = store::lock_store_folder(io, folder, store::MissingFolder::create);
  if (!lock) return std::unexpected(std::move(lock.error().error));
  // The save decides the backup from what this load read, under the same lock: the file is read once.
  store::MainFileSeen seen;
  auto data = load_app_store(io, folder, &seen);
  if (!data) return std::unexpected(std::move(data.error()));
  auto edited = std::forward<Edit>(edit)(*data);
  if (!edited) return std::unexpected(std::move(edited.error()));
  bool changed = true;
  if constexpr (std::is_same_v<std::decay_t<decltype(edited)>, StoreResult<StoreChange>>) {
    changed = *edited == StoreChange::changed;
  }
  if (changed) {
    if (auto saved = save_app_store(io, folder, *data, &seen); !saved)
      return std::unexpected(std::move(saved.error()));
  }
  return std::forward<Pick>(pick)(std::move(*data));
}

// Loads the store and answers `pick(std::move(data))`; never saves.
template <class Pick>
auto read_store(const store::StoreIo& io, const std::string& folder, Pick&& pick)
    -> StoreResult<std::decay_t<std::invoke_result_t<Pick, codec::AppStorageData&&>>> {
  // The load may write too (an upgrade, a recovery), so it waits for another process's save like an edit.
  auto lock = store::lock_store_folder(io, folder, store::MissingFolder::skip);
  if (!lock) {
    // A lock file in the way keeps every write out, but what is stored can still be answered as it is.
    if (!lock.error().lock_file_unusable) return std::unexpected(std::move(lock.error().error));
    auto data = load_app_store_without_writing(io, folder);
    if (!data) return std::unexpected(std::move(data.error()));
    if (!*data) return std::unexpected(std::move(lock.error().error));
    return std::forward<Pick>(pick)(std::move(**data));
  }
  auto data = load_app_store(io, folder);
  if (!data) return std::unexpected(std::move(data.error()));
  return std::forward<Pick>(pick)(std::move(*data));
}

}  // namespace sonvira::library
