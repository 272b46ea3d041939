#pragma once

// One writer at a time: the lock that every storage command holds on the application-data folder from its
// load to its save, so that the commands of two processes (two windows, a script beside the window) on one
// folder run one after the other and none loses another's change.
//
// The lock is an advisory lock on "sonvira.storage.lock" beside the store file. The operating system lets
// it go when the holder's process ends, so a killed process never leaves the folder locked; a lock still
// held by another after `StoreIo::lock_wait` answers a storage I/O error.

#include <expected>
#include <string>

#include "platform/file_lock.h"
#include "store/storage_error.h"
#include "store/store_io.h"

namespace sonvira::store {

// What to do when the folder does not exist yet.
enum class MissingFolder {
  skip,    // hold no lock: a command that only reads finds nothing there and writes nothing
  create,  // create the folder (a command that may save), then lock it
};

// Takes the folder's lock; an unheld lock when the folder holds nothing (it is missing, or no folder) and
// `missing` is `skip`, or when the lock file cannot be made because the folder may not be written (every
// save there fails by itself).
// Once the lock is held, the temporary files that earlier writes left behind (a killed process, a failed
// rename) are removed: no other writer can be working on them.
std::expected<platform::FileLock, StorageError> lock_store_folder(const StoreIo& io,
                                                                  const std::string& folder,
                                                                  MissingFolder missing);

// Removes the left-over temporary files of the main file, the backup and the corrupt copy in the folder;
// only while the folder's lock is held. Failures are ignored: a file left over does no harm.
void remove_stale_temporaries(const StoreIo& io, const std::string& folder);

}  // namespace sonvira::store
