#pragma once

// The fuzz input as a file on disk, for code that reads files by path. One file per process, rewritten for
// every input, in a folder of its own under /dev/shm when there is one (memory-backed, so a run is not
// limited by the disk) or else $TMPDIR or /tmp.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace sonvira::fuzz {

inline const std::string& input_folder() {
  static const std::string folder = [] {
    std::string base = "/dev/shm";
    if (::access(base.c_str(), W_OK) != 0) {
      const char* tmp = std::getenv("TMPDIR");
      base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    }
    std::string pattern = base + "/sonvira-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return folder;
}

// Removes the folder and what it holds when the process ends normally (libFuzzer exits at the end of its
// time); after a finding it stays, with the input that the report names in full.
inline void remove_input_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(input_folder(), ignored);
}

// Writes the bytes to "<folder>/input.<extension>" and gives the path.
inline std::string write_input_file(const std::uint8_t* data, std::size_t size,
                                    const std::string& extension) {
  const std::string& folder = input_folder();
  // Registered after the folder's name was made, so it runs before that name is destroyed.
  static const bool cleanup_registered = std::atexit(remove_input_folder) == 0;
  (void)cleanup_registered;
  const std::string path = folder + "/input." + extension;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) std::abort();
  return path;
}

// A failed property: abort, which the fuzzer reports with the input.
inline void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace sonvira::fuzz
