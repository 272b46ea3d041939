#pragma once
// The one command dispatcher behind every shell: matches the name against the command table and runs the
// command's handler, synchronous ones on the calling (main) thread, asynchronous ones on the worker pool.

#include <span>
#include <string>
#include <string_view>

#include "codec/args/payload_reader.h"
#include "commands/args.h"
#include "commands/invoke.h"

namespace sonvira::commands {

struct Invoke {
  std::string name;
  Payload payload;
  ReplyFn reply;
};

// True when the name is one of the commands of the table (command_table.h): the invoke then belongs to its
// handler, which answers it now (synchronous) or from its task (asynchronous; the reply is posted back to the
// main thread). False for any other name: the invoke is dropped unanswered and the caller rejects it
// ("Command {name} not found").
bool dispatch_command(CommandEnv& env, Invoke&& invoke);

// The keys of a command's arguments that carry a file's bytes and are read as byte arrays (none for a name
// that is no command), for a caller that reads the argument text itself.
std::span<const std::string_view> command_byte_array_keys(std::string_view name);

// Hands on a call whose arguments the caller has read with `command_byte_array_keys(name)`, as
// invoke_command does once it has read the argument text: an unknown name is answered with "Command {name}
// not found".
void invoke_read_command(CommandEnv& env, const std::string& name, codec::CommandArguments&& arguments,
                         const ReplyFn& reply);

}  // namespace sonvira::commands
