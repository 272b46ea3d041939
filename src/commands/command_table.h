#pragma once
// The fixed table of the commands (kCommandCount of them): name, kind and handler. A handler takes its
// arguments in the table's order, calls the body and answers through the call exactly once.

#include <cstddef>
#include <span>
#include <string_view>

#include "commands/call.h"

namespace sonvira::commands {

enum class CommandKind {
  Sync,   // runs on the main thread, one at a time, in order of arrival
  Async,  // runs as a task of the worker pool; answers when it ends
};

using CommandHandler = void (*)(Call&);

struct CommandSpec {
  std::string_view name;
  CommandKind kind;
  CommandHandler handler;
  // For an asynchronous command: the text before the reason when its worker itself fails.
  std::string_view task_failure_prefix;
  // The argument that carries a file's bytes (a list of integers 0 to 255), read straight into bytes.
  std::string_view byte_array_key = {};
};

inline constexpr std::size_t kCommandCount = 74;

std::span<const CommandSpec> command_table();

// The command of exactly this name (byte for byte, case-sensitive), or nullptr.
const CommandSpec* find_command(std::string_view name);

}  // namespace sonvira::commands
