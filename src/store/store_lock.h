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
  create,  // create the folder (a command that may save), its entry flushed to disk, then lock it
};

// Why the folder's lock was not taken.
struct StoreLockError {
  StorageError error;
  // The lock file itself is in the way: a folder, a FIFO, a device or a socket of its name, a link that
  // leads nowhere or to itself, or a file that cannot be opened at all. The error names the lock file; no
  // change may be saved, but a command that writes nothing may read the store without the lock.
  bool lock_file_unusable = false;
};

// Takes the folder's lock. An unheld lock when the folder holds nothing (it is missing, or no folder) and
// `missing` is `skip`, or when there is no lock file and none can be made because the folder may not be
// written or searched (every save there fails by itself). A lock file that is there is always locked (an
// advisory lock needs no write access to it) or refused, never passed over.
// Once the lock is held, the temporary files that earlier writes left behind (a killed process, a failed
// rename) are removed: no other writer can be working on them.
std::expected<platform::FileLock, StoreLockError> lock_store_folder(const StoreIo& io,
                                                                    const std::string& folder,
                                                                    MissingFolder missing);

// The error of a lock file that is in the way: "the lock file {path} cannot be used: {reason}".
StorageError lock_file_unusable_error(const std::string& lock_path, const platform::IoError& reason);

// Removes the left-over temporary files of the main file, the backup and the corrupt copy in the folder;
// only while the folder's lock is held. Failures are ignored: a file left over does no harm.
void remove_stale_temporaries(const StoreIo& io, const std::string& folder);

}  // namespace sonvira::store
