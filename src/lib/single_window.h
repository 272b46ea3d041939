#pragma once
// One window per data folder where the desktop session's message bus cannot keep it (a system without a
// session bus): the running window holds a lock named after its data folder in the user's runtime folder.
// The system drops the lock when the window's process ends, however it ends, so a window that was killed
// never keeps the next start out.

#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "lib/command_channel.h"

namespace sonvira::lib {

// The claim of a data folder's one window, held until it is destroyed.
class WindowClaim {
 public:
  WindowClaim();
  WindowClaim(WindowClaim&&) noexcept;
  WindowClaim& operator=(WindowClaim&&) noexcept;
  WindowClaim(const WindowClaim&) = delete;
  WindowClaim& operator=(const WindowClaim&) = delete;
  ~WindowClaim();

  // False when the lock could not be made (no runtime folder that can be written): the window then opens
  // unchecked, as it would without this claim.
  bool held() const;

 private:
  struct Lock;
  explicit WindowClaim(std::unique_ptr<Lock> lock);
  std::unique_ptr<Lock> lock_;
  friend std::expected<WindowClaim, std::string> claim_single_window(
      const std::filesystem::path& runtime_folder, const std::string& name, std::chrono::milliseconds wait);
};

// Claims the window of the data folder called `name` (a file name made from the data folder, as the
// desktop session's name of the window is) in `runtime_folder`, created when missing. A window that is
// closing is waited for at most `wait`. Another window holding the claim after that answers an error,
// the text for the log; anything that keeps the lock from being made answers a claim that holds nothing.
std::expected<WindowClaim, std::string> claim_single_window(const std::filesystem::path& runtime_folder,
                                                            const std::string& name,
                                                            std::chrono::milliseconds wait);

// The interface's language as the store holds it ("en" or "ru"), for what a start says before any page is
// shown; the interface's own default, "ru", when the store holds none or cannot be read.
std::string stored_interface_language(CommandEnv& env);

}  // namespace sonvira::lib
