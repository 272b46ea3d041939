/*
 * Takes a command from its name and arguments to one answer. The two invoke functions settle
 * unknown names and memory failures themselves, pack name, payload and reply into an Invoke and
 * pass it to dispatch_command. That looks up the table row and runs the handler at once or as a
 * pool task, with run_handler turning exceptions and silence into rejections. The context and the
 * app are shared by reference with the tasks, so both must outlive them.
 */
#include "commands/dispatch.h"

#include <asio/post.hpp>

#include <exception>
#include <memory>
#include <new>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "codec/args/payload_reader.h"
#include "codec/json_reader.h"
#include "codec/utf8_text.h"
#include "commands/command_table.h"

namespace sonvira::commands {
namespace {

std::string not_enough_memory_text(std::string_view name) {
  return fmt::format("Not enough memory to carry out command {}.", name);
}

// Runs a handler and makes sure the call is answered exactly once, whatever the handler did.
void run_handler(const CommandSpec& spec, Call& call, std::string_view failure_prefix) {
  // bad_alloc is derived from std::exception, so its clause has to come first. For a folder scan
  // it gives "Folder scan task failed: Not enough memory to carry out command scan_audio_folder."
  try {
    spec.handler(call);
  } catch (const std::bad_alloc&) {
    call.reject(fmt::format("{}{}", failure_prefix, not_enough_memory_text(spec.name)));
  } catch (const std::exception& e) {
    call.reject(fmt::format("{}{}", failure_prefix, e.what()));
  } catch (...) {
    call.reject(fmt::format("{}unknown failure", failure_prefix));
  }
  if (!call.answered()) call.reject(fmt::format("Command {} gave no answer.", spec.name));
}

}  // namespace

bool dispatch_command(CommandEnv& env, Invoke&& invoke) {
  const CommandSpec* spec = find_command(invoke.name);
  if (spec == nullptr) return false;

  if (spec->kind == CommandKind::Sync) {
    Call call(spec->name, invoke.payload, env.context, env.app, std::move(invoke.reply));
    run_handler(*spec, call, "");
    return true;
  }

  AppContext& context = env.context;
  AppHandle& app = env.app;
  // The payload and reply are moved into the task because the caller's Invoke may be gone when it
  // runs. `spec` can be kept as a pointer, since it leads into the constant table.
  auto task = [spec, &context, &app, payload = std::move(invoke.payload),
               reply = std::move(invoke.reply)]() mutable {
    // The answer travels back to the main thread, where every reply is delivered.
    ReplyFn to_main = [post = app.post_to_main, reply = std::move(reply)](CommandReply result) mutable {
      // Without a post function the reply runs directly on the worker's thread.
      if (post) {
        post([reply, result = std::move(result)]() mutable { reply(std::move(result)); });
      } else {
        reply(std::move(result));
      }
    };
    Call call(spec->name, payload, context, app, std::move(to_main));
    run_handler(*spec, call, spec->task_failure_prefix);
  };
  asio::post(context.workers, std::move(task));
  return true;
}

std::string unknown_command_text(std::string_view name) {
  return fmt::format("Command {} not found", name);
}

namespace {

std::span<const std::string_view> byte_array_keys_of(const CommandSpec& spec) {
  // The span views the member inside `spec`, with length 0 or 1, so it must be given a row of the
  // table and not a temporary copy.
  return {&spec.byte_array_key, spec.byte_array_key.empty() ? 0u : 1u};
}

void reply_unknown_command(std::string_view name, const ReplyFn& reply) {
  std::string text = unknown_command_text(name);
  // The name comes from the caller and is repeated in the answer, so broken UTF-8 is replaced
  // first.
  codec::replace_invalid_utf8(text);
  reply({false, std::move(text)});
}

}  // namespace

std::span<const std::string_view> command_byte_array_keys(std::string_view name) {
  const CommandSpec* spec = find_command(name);
  if (spec == nullptr) return {};
  return byte_array_keys_of(*spec);
}

void invoke_read_command(CommandEnv& env, const std::string& name, codec::CommandArguments&& arguments,
                         const ReplyFn& reply) {
  if (find_command(name) == nullptr) return reply_unknown_command(name, reply);
  std::optional<Invoke> invoke;
  try {
    invoke.emplace(Invoke{name, JsonArguments(std::move(arguments)), reply});
  } catch (const std::bad_alloc&) {
    return reply({false, not_enough_memory_text(name)});
  }
  dispatch_command(env, std::move(*invoke));
}

void invoke_command(CommandEnv& env, const std::string& name, std::optional<std::string_view> payload_json,
                    const ReplyFn& reply) {
  const CommandSpec* spec = find_command(name);
  if (spec == nullptr) return reply_unknown_command(name, reply);
  // A payload too large to be held is refused like any other input; the process and the next command go on.
  // Once the invoke is handed over, its handler answers it (allocation failures included).
  std::optional<Invoke> invoke;
  try {
    // With no argument text, or text that cannot be read, the payload stays an empty RawBytes. The
    // handler still runs and gives the answer.
    Payload payload = RawBytes{};
    if (payload_json) {
      const std::span<const std::string_view> byte_keys = byte_array_keys_of(*spec);
      codec::CommandArguments read;
      if (codec::read_command_arguments(*payload_json, byte_keys, read))
        payload = JsonArguments(std::move(read));
    }
    // The reply is copied, not moved, so the catch below can still use it.
    invoke.emplace(Invoke{name, std::move(payload), reply});
  } catch (const std::bad_alloc&) {
    return reply({false, not_enough_memory_text(spec->name)});
  }
  dispatch_command(env, std::move(*invoke));
}

}  // namespace sonvira::commands
