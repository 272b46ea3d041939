#pragma once
// The command channel as the shells reach it through start-up's layer: a command name, the argument payload
// as JSON text (or raw bytes) and one reply, the events and launches the commands send out, and the shared
// state and application handle the commands run with. The shells see neither the JSON value model of the
// commands nor their table, and name what they use of the commands by these names.

#include "commands/app_context.h"
#include "commands/invoke.h"

namespace sonvira::lib {

using commands::AppContext;
using commands::AppHandle;
using commands::CommandEnv;
using commands::CommandReply;
using commands::default_app_data_dir;
using commands::EventSink;
using commands::invoke_command;
using commands::Launcher;
using commands::ReplyFn;

}  // namespace sonvira::lib
