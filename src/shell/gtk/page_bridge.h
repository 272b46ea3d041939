#pragma once
// The window's end of the page bridge: the host script injected into the page, and the script message
// handler "sonvira" that takes the page's messages. A command goes to the dispatcher by name; a shell
// operation goes to the window operations' table. Either is answered once, at once or later.

#include <webkit2/webkit2.h>

#include "lib/app_config.h"
#include "lib/command_channel.h"
#include "lib/window_operations.h"

namespace sonvira::shell::gtk {

class PageBridge {
 public:
  // All four must outlive the bridge.
  PageBridge(const lib::AppConfig& config, lib::AppContext& context, lib::AppHandle& app,
             lib::WindowPort& port);

  // Injects the host script into the pages of `content` and takes their messages.
  void attach(WebKitUserContentManager* content);

 private:
  void handle(JSCValue* value, WebKitScriptMessageReply* raw_reply);

  const lib::AppConfig& config_;
  lib::AppContext& context_;
  lib::AppHandle& app_;
  lib::WindowPort& port_;
};

}  // namespace sonvira::shell::gtk
