#pragma once
// The window's custom scheme "sonvira": the embedded interface's files, served to the window's own page
// only, under the configured content security policy.

#include <webkit2/webkit2.h>

#include "lib/app_config.h"

namespace sonvira::shell::gtk {

// Registers the scheme on `context` as secure and CORS-enabled; `config` must outlive the context.
void register_page_scheme(WebKitWebContext* context, const lib::AppConfig& config);

}  // namespace sonvira::shell::gtk
