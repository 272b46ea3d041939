#pragma once
// The command channel as the shells reach it through start-up's layer: a command name, the argument payload
// as JSON text (or raw bytes) and one reply, and the events and launches the commands send out. The shells
// see neither the JSON value model of the commands nor their table.

#include "commands/app_context.h"
#include "commands/invoke.h"

namespace sonvira::lib {

using commands::CommandEnv;
using commands::CommandReply;
using commands::invoke_command;
using commands::ReplyFn;

}  // namespace sonvira::lib
