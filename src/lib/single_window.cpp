#include "lib/single_window.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include "codec/json_reader.h"
#include "platform/file_lock.h"

namespace sonvira::lib {

struct WindowClaim::Lock {
  platform::FileLock file;
};

WindowClaim::WindowClaim() = default;
WindowClaim::WindowClaim(std::unique_ptr<Lock> lock) : lock_(std::move(lock)) {}
WindowClaim::WindowClaim(WindowClaim&&) noexcept = default;
WindowClaim& WindowClaim::operator=(WindowClaim&&) noexcept = default;
WindowClaim::~WindowClaim() = default;

bool WindowClaim::held() const {
  return lock_ && lock_->file.held();
}

std::expected<WindowClaim, std::string> claim_single_window(const std::filesystem::path& runtime_folder,
                                                            const std::string& name,
                                                            std::chrono::milliseconds wait) {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
    return WindowClaim();
  std::error_code ec;
  std::filesystem::create_directories(runtime_folder, ec);
  if (ec) return WindowClaim();
  const std::filesystem::path path = runtime_folder / (name + ".window.lock");
  auto lock = platform::lock_file_exclusive(path.string(), wait);
  if (lock) return WindowClaim(std::make_unique<WindowClaim::Lock>(WindowClaim::Lock{std::move(*lock)}));
  if (lock.error().os_code == EWOULDBLOCK)
    return std::unexpected("the window of this data folder is already open (" + path.string() + " is held)");
  return WindowClaim();
}

std::string stored_interface_language(CommandEnv& env) {
  std::string language = "ru";
  // A command of the event loop's own: it answers before the call returns.
  invoke_command(env, "load_settings", "{}", [&](CommandReply reply) {
    if (!reply.ok) return;
    const codec::JsonParseResult parsed = codec::parse_json(reply.text);
    const codec::JsonValue* stored = parsed.ok ? parsed.value.find("language") : nullptr;
    if (stored != nullptr && stored->is_text() && (stored->as_text() == "en" || stored->as_text() == "ru"))
      language = stored->as_text();
  });
  return language;
}

}  // namespace sonvira::lib
