#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/file_system.h"

namespace sonvira::platform {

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
                                                   std::string_view bytes);

// The temporary path that `write_file_atomically` uses for `path` at `nanoseconds`.
std::string atomic_write_temp_path(const std::string& path, std::uint64_t nanoseconds);

}  // namespace sonvira::platform
