#pragma once
// The command channel as a shell sees it: a command name, the argument payload as JSON text (or raw bytes),
// and one reply. Shells never see the JSON value model or the command table.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/app_context.h"

namespace sonvira::commands {

struct CommandReply {
  bool ok = false;
  std::string text;  // ok: the result as compact JSON; otherwise the rejection message
};

// Called exactly once per call, on the shell's main thread.
using ReplyFn = std::function<void(CommandReply)>;

struct CommandEnv {
  AppContext& context;
  AppHandle& app;
};

// Hands one call to the dispatcher. `payload_json` is the argument object as JSON text; `std::nullopt` means
// the call carried raw bytes. Text that is not JSON is treated as raw bytes. An unknown name is answered with
// "Command {name} not found". Synchronous commands reply before this returns; asynchronous ones later.
void invoke_command(CommandEnv& env, const std::string& name, std::optional<std::string_view> payload_json,
                    const ReplyFn& reply);

// The text with which an unknown command is rejected.
std::string unknown_command_text(std::string_view name);

}  // namespace sonvira::commands
