#pragma once
// The one command dispatcher behind every shell: matches the name against the command table and runs the
// command's handler, synchronous ones on the calling (main) thread, asynchronous ones on the worker pool.

#include <string>

#include "commands/args.h"
#include "commands/invoke.h"

namespace sonvira::commands {

struct Invoke {
  std::string name;
  Payload payload;
  ReplyFn reply;
};

// True when the name is one of the 74 commands: the invoke then belongs to its handler, which answers it now
// (synchronous) or from its task (asynchronous; the reply is posted back to the main thread). False for any
// other name: the invoke is dropped unanswered and the caller rejects it ("Command {name} not found").
bool dispatch_command(CommandEnv& env, Invoke&& invoke);

}  // namespace sonvira::commands
