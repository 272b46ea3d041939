#pragma once
// The web shell's launcher: it records what would open a page in the browser or show a file in the file
// manager, and opens nothing; the test hooks read the record.

#include <expected>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "lib/command_channel.h"
#include "lib/json_text.h"

namespace sonvira::shell::web {

class RecordingLauncher final : public lib::Launcher {
 public:
  std::expected<void, std::string> open_url(std::string_view url) override {
    std::lock_guard lock(mutex_);
    record_.push_back("{\"kind\":\"url\",\"target\":" + lib::json_text(url) + "}");
    return {};
  }
  std::expected<void, std::string> reveal_path(const std::filesystem::path& path) override {
    std::lock_guard lock(mutex_);
    record_.push_back("{\"kind\":\"reveal\",\"target\":" + lib::json_text(path.string()) + "}");
    return {};
  }
  std::string record_json() {
    std::lock_guard lock(mutex_);
    std::string out = "[";
    for (std::size_t i = 0; i < record_.size(); ++i) out += (i ? "," : "") + record_[i];
    return out + "]";
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> record_;
};

}  // namespace sonvira::shell::web
