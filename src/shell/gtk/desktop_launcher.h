#pragma once
// How the window opens what lies outside it: outside pages in the default browser, files in the file manager.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "lib/command_channel.h"

namespace sonvira::shell::gtk {

// Outside pages go to the default browser without waiting for it; files are shown by the file manager over
// D-Bus, or their folder is opened when no file manager answers. Nothing here waits on the main thread: the
// bus and the file manager are asked asynchronously, and the fallback runs from the reply's callback.
class DesktopLauncher final : public lib::Launcher {
 public:
  std::expected<void, std::string> open_url(std::string_view url) override;
  std::expected<void, std::string> reveal_path(const std::filesystem::path& path) override;
};

}  // namespace sonvira::shell::gtk
