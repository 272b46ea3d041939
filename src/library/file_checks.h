#pragma once

// Whether a stored or given path still names a file. A path text holding U+0000 names no file.

#include <string>

#include "platform/file_system.h"

namespace sonvira::library {

// The metadata check of the storage commands and the path checks: the metadata can be read (links
// followed) and it is not a folder. Any failure to read it counts as missing.
bool is_existing_file(platform::FileSystem& fs, const std::string& path);

// Where the file's bytes will be read: only a regular file (links followed) counts.
bool is_regular_file(platform::FileSystem& fs, const std::string& path);

}  // namespace sonvira::library
