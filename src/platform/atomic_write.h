#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/file_system.h"

namespace sonvira::platform {

// How an atomic replacement treats what is around the bytes.
struct AtomicWriteOptions {
  // Permission bits the new file gets before it is flushed (those of the file it replaces, say); without
  // them it keeps the bits it was created with.
  std::optional<std::uint32_t> permissions;
};

// Who flushes the folder after a prepared replacement is renamed into place.
enum class FolderFlush {
  now,        // the commit itself
  by_caller,  // the caller, once for several renames into the same folder (`flush_folder_of`)
};

// Replaces the file at `path` with `bytes` so that, at every moment and after a crash, the file holds
// either its old content or the complete new one.
//
// The bytes go to a temporary file beside the target, named "." + file name + "." + nanoseconds since
// the epoch + ".tmp" and created exclusively (a name already taken moves on to the next nanosecond).
// The temporary file is flushed to stable storage, renamed over the target, and then the folder itself
// is flushed so that the rename survives a power cut. A failed write, flush or rename deletes the
// temporary file again. A target path without a file name, or one that is not UTF-8, names its
// temporary file after "sonvira.storage".
std::expected<void, IoError> write_file_atomically(FileSystem& fs, Clock& clock, const std::string& path,
                                                   std::string_view bytes,
                                                   const AtomicWriteOptions& options = {});

// The first half of `write_file_atomically`: the bytes are in a temporary file beside the target, flushed
// to stable storage, and the target is untouched until `commit`. A replacement that is neither committed
// nor abandoned deletes its temporary file when it is destroyed.
class PreparedReplacement {
 public:
  // second_name: the temporary file is another name of an existing file (see `prepare_atomic_link`).
  PreparedReplacement(FileSystem& fs, std::string target, std::string temp, bool second_name = false);
  PreparedReplacement(PreparedReplacement&& other) noexcept;
  PreparedReplacement& operator=(PreparedReplacement&& other) noexcept;
  ~PreparedReplacement();

  // Renames the temporary file over the target and, with `FolderFlush::now`, flushes the folder (a failed
  // flush is no failure of the commit, see `write_file_atomically`); a failed rename deletes the temporary
  // file and is the only failure.
  std::expected<void, IoError> commit(FolderFlush flush = FolderFlush::now);
  // Deletes the temporary file; the target stays as it was.
  void abandon();

 private:
  FileSystem* fs_;
  std::string target_;
  std::string temp_;
  bool second_name_ = false;
  bool pending_ = true;
};

std::expected<PreparedReplacement, IoError> prepare_atomic_write(FileSystem& fs, Clock& clock,
                                                                 const std::string& path,
                                                                 std::string_view bytes,
                                                                 const AtomicWriteOptions& options = {});

// Like `prepare_atomic_write` with the bytes of the file at `source`, which must stay unchanged (it is
// only ever replaced, never written in place): the temporary file is a second name of `source`, so
// nothing is copied or flushed; the bytes are as durable under the new name as under `source`.
std::expected<PreparedReplacement, IoError> prepare_atomic_link(FileSystem& fs, Clock& clock,
                                                                const std::string& path,
                                                                const std::string& source);

// Flushes the folder that holds `path` after renames into it; a failure is ignored (see
// `write_file_atomically`).
void flush_folder_of(FileSystem& fs, const std::string& path);

// Whether `name` (a bare file name) is one of the temporary files that `write_file_atomically` makes for a
// target named `target_name`: "." + target_name + "." + decimal digits + ".tmp".
bool is_atomic_write_temp_name(std::string_view name, std::string_view target_name);

// The temporary path that `write_file_atomically` uses for `path` at `nanoseconds`.
std::string atomic_write_temp_path(const std::string& path, std::uint64_t nanoseconds);

}  // namespace sonvira::platform
