#pragma once

// A bench's own folder for the files it makes, under the system's temporary folder and named after the
// bench and the process: made on first use and removed when the bench ends (forked children that end with
// _exit leave it to the parent).

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace sonvira::bench {

struct BenchFolder {
  std::filesystem::path path;
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// The folder "sonvira-<name>-<pid>"; every call gives the one the first call made.
inline const std::filesystem::path& bench_folder_named(std::string_view name) {
  static const BenchFolder folder{[name] {
    auto path = std::filesystem::temp_directory_path() /
                ("sonvira-" + std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }()};
  return folder.path;
}

// `source` encoded to `file` as a constant-rate MP3 by the ffmpeg tool (a bench-only package), with `options`
// before the output's name; false when ffmpeg is missing or fails. The names are the bench's own files.
inline bool encode_mp3(const std::string& source, const std::string& file, int kbit_per_second,
                       std::string_view options = {}) {
  const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + source +
                              "' -c:a libmp3lame -b:a " + std::to_string(kbit_per_second) + "k " +
                              std::string(options) + (options.empty() ? "" : " ") + "'" + file + "'";
  return std::system(command.c_str()) == 0;
}

}  // namespace sonvira::bench
