#pragma once

// The fuzz input as a file on disk, for code that reads files by path. One file per process, rewritten for
// every input, in a folder of its own under /dev/shm when there is one (memory-backed, so a run is not
// limited by the disk) or else $TMPDIR or /tmp.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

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

// Writes the bytes to "<folder>/input.<extension>" and gives the path.
inline std::string write_input_file(const std::uint8_t* data, std::size_t size,
                                    const std::string& extension) {
  const std::string path = input_folder() + "/input." + extension;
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
