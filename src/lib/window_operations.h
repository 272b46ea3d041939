#pragma once
// The shell operations the page may ask of its window (events, size, maximising, title, closing, file
// dialogs), answered once for every shell. Each shell implements the port with what its window really does;
// the table reads the page's options, checks the permission set and words the answers and refusals.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/app_config.h"
#include "lib/command_channel.h"

namespace sonvira::lib {

// A window's size in physical pixels.
struct WindowSize {
  int width = 0;
  int height = 0;
};

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// A file dialog the page asked for, its options read from what the page sent.
struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::string default_path;
  bool directory = false;
  // Several files at once (an open dialog only).
  bool multiple = false;
  bool can_create_directories = false;
  std::vector<FileFilter> filters;
  // The interface's language ("en", "ru"), in which the window words what the dialog says of its own
  // (buttons, places); empty when the page named none.
  std::string language;
  // The options as the page sent them, compact JSON ("null" when it sent none).
  std::string options_json;
};

// What a shell's window does for the operations. Every call comes from the shell's own page handling, one
// at a time.
class WindowPort {
 public:
  virtual ~WindowPort() = default;
  // The page began listening to an event (after its answer went out).
  virtual void page_listens(std::string_view event) = 0;
  // Whether a close of the window waits for the page to let it go.
  virtual void hold_close(bool held) = 0;
  virtual double scale_factor() = 0;
  virtual WindowSize size() = 0;
  virtual bool is_maximized() = 0;
  virtual void toggle_maximize() = 0;
  // Closes the window (after the answer went out).
  virtual void destroy() = 0;
  // Shows a file dialog; `reply` takes the chosen path, the chosen paths or null, now or later.
  virtual void file_dialog(const FileDialogRequest& request, const ReplyFn& reply) = 0;
};

// Answers the operation `op` with the options' JSON text (empty when the page sent none). The answer goes
// to `reply`, at once or, for a dialog, when the port gives it.
void answer_window_operation(const AppConfig& config, WindowPort& port, std::string_view op,
                             std::string_view options_json, const ReplyFn& reply);

}  // namespace sonvira::lib
