#pragma once
// The fixed configuration the desktop shell starts with: identity, the one window, the page's content
// security policy, the shell operations the page may use, and the embedded interface files. Nothing in it is
// read from disk, the environment or the command line.

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/ui_files.h"

namespace sonvira::lib {

struct AppIdentity {
  std::string product_name = "Sonvira";
  std::string package_name = "sonvira";
  std::string version = "1.0.0";
  std::string identifier = "com.sonvira.desktop";
  std::string description = "Sonvira desktop application shell";
  std::string authors = "Sonvira";
};

struct WindowConfig {
  std::string label = "main";
  std::string url = "index.html";
  std::string title = "Sonvira";
  double width = 1120;
  double height = 720;
  double min_width = 900;
  double min_height = 600;
  bool center = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool visible = true;
  bool focus = true;
  bool drag_drop_enabled = true;
  bool fullscreen = false;
  bool maximized = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool zoom_hotkeys_enabled = false;
  // The interface's canvas colour (the page's theme colour, "#RRGGBB"): the window and its web view paint
  // it from their first frame, so nothing lighter shows before the page's own first paint.
  std::string background_color = "#0b0d10";
};

struct AppConfig {
  AppIdentity identity;
  WindowConfig window;
  std::string content_security_policy;
  // Shell operations granted to the window's page ("event:listen", "dialog:open", ...). The program's own
  // commands are not in it: the dispatcher answers them by name.
  std::vector<std::string> permissions;
  std::span<const EmbeddedFile> files;

  bool permits(std::string_view operation) const;
};

// The page's content security policy. `connect-src` also names 'self': the project PDF export fetches the
// bundled font from the page's own origin, and the loopback shell carries its command channel there.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' asset: http://asset.localhost; "
    "font-src 'self'; connect-src 'self' ipc: http://ipc.localhost; object-src 'none'; base-uri 'none'; "
    "frame-ancestors 'none'";

// Builds the configuration (the embedded files included).
std::expected<AppConfig, std::string> build_app_config();

// Builds the configuration on a dedicated thread with an 8 MiB stack and waits for it. The error texts are
// the ones start-up prints before exiting with code 101.
std::expected<AppConfig, std::string> build_app_config_on_large_stack();

inline constexpr std::size_t kConfigThreadStackBytes = std::size_t{8} * 1024 * 1024;

}  // namespace sonvira::lib
