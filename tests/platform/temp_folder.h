#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

namespace sonvira::platform::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() : TempFolder(std::filesystem::temp_directory_path().string()) {}
  explicit TempFolder(const std::string& base) {
    std::string pattern = base + "/sonvira-test-XXXXXX";
    path_ = ::mkdtemp(pattern.data());
  }

  // A folder in memory (/dev/shm) where there is one, for tests that need many flushes to be cheap.
  static TempFolder in_memory() {
    std::error_code error;
    return std::filesystem::is_directory("/dev/shm", error) ? TempFolder("/dev/shm") : TempFolder();
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every regular file below `root` (paths relative to it, "dir/" for folders, "name|" for anything else)
// with its bytes; what the scenario tests compare after each step.
inline std::map<std::string, std::string> snapshot(const std::string& root) {
  std::map<std::string, std::string> files;
  std::error_code error;
  if (!std::filesystem::exists(root, error)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // A link is named by where it leads, as `relative` resolves it; one that leads to itself by its own name.
    std::error_code name_error;
    std::filesystem::path relative = std::filesystem::relative(entry.path(), root, name_error);
    if (name_error) relative = entry.path().lexically_relative(root);
    const std::string name = relative.string();
    // A link that leads nowhere or to itself is neither, and is listed as what cannot be read.
    std::error_code kind_error;
    if (entry.is_directory(kind_error)) {
      files[name + "/"] = "";
    } else if (entry.is_regular_file(kind_error)) {
      files[name] = read_bytes(entry.path());
    } else {
      files[name + "|"] = "";  // a FIFO or a device, whose reading would block or never end
    }
  }
  return files;
}

// `snapshot` without the files named `name` in any folder (a lock file, which holds no data).
inline std::map<std::string, std::string> snapshot_without(const std::string& root, std::string_view name) {
  auto files = snapshot(root);
  std::erase_if(files,
                [&](const auto& entry) { return std::filesystem::path(entry.first).filename() == name; });
  return files;
}

}  // namespace sonvira::platform::testing
