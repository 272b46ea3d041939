// sonvira-invoke: drives the backend's command dispatcher from scripts, tests and benchmarks.
//
// Reads JSON lines {"cmd": NAME, "args": {...}} from standard input and prints one line per reply,
// {"ok": VALUE} or {"err": "TEXT"}, plus {"event": NAME, "payload": {...}} lines for the events that commands
// send. Replies of synchronous commands come in input order; an asynchronous command's reply comes when it
// ends. The program exits when the input has ended and every call has been answered. The application-data
// folder is $XDG_DATA_HOME/com.sonvira.desktop, as for the window.

#include <unistd.h>

#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "codec/args/payload_reader.h"
#include "codec/json_reader.h"
#include "codec/json_writer.h"
#include "commands/app_context.h"
#include "commands/dispatch.h"
#include "lib/task_loop.h"
#include "platform/line_reader.h"

namespace {

using namespace sonvira;

void print_line(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void print_event(std::string_view name, const std::string& payload_json) {
  std::string line = "{\"event\":";
  codec::append_json_text(line, name);
  line += ",\"payload\":";
  line += payload_json;
  line += '}';
  print_line(line);
}

class PrintingEvents final : public commands::EventSink {
 public:
  explicit PrintingEvents(lib::TaskLoop& loop) : loop_(loop) {}
  void emit(std::string_view event, std::string payload_json) override {
    loop_.post(
        [name = std::string(event), payload = std::move(payload_json)] { print_event(name, payload); });
  }

 private:
  lib::TaskLoop& loop_;
};

// Nothing is opened from a script: the requests are reported as event lines instead.
class PrintingLauncher final : public commands::Launcher {
 public:
  std::expected<void, std::string> open_url(std::string_view url) override {
    std::string payload = "{\"url\":";
    codec::append_json_text(payload, url);
    print_event("sonvira-invoke:open-url", payload + "}");
    return {};
  }
  std::expected<void, std::string> reveal_path(const std::filesystem::path& path) override {
    std::string payload = "{\"path\":";
    codec::append_json_text(payload, path.string());
    print_event("sonvira-invoke:reveal-path", payload + "}");
    return {};
  }
};

void print_reply(const commands::CommandReply& reply) {
  std::string line;
  if (reply.ok) {
    line = "{\"ok\":" + reply.text + "}";
  } else {
    line = "{\"err\":";
    codec::append_json_text(line, reply.text);
    line += '}';
  }
  print_line(line);
}

}  // namespace

int main() {
  lib::TaskLoop loop;
  PrintingEvents events(loop);
  PrintingLauncher launcher;
  commands::AppContext context;
  commands::AppHandle app;
  app.events = &events;
  app.launcher = &launcher;
  app.post_to_main = loop.poster();
  app.app_data_dir = &commands::default_app_data_dir;
  commands::CommandEnv env{context, app};

  // Only the loop thread touches these.
  std::size_t pending = 0;
  bool input_ended = false;
  auto maybe_finish = [&] {
    if (input_ended && pending == 0) loop.stop();
  };

  // The line is read once, in its own order: "cmd" into a text and "args" straight into the command's
  // arguments (a PDF's bytes, 64 MiB of the line, into bytes), with the byte arrays of the command named
  // before them. The call is handed on only once the whole line has proved to be JSON. Arguments that come
  // before the name, or under another name than the one given last, are read again from their text by the
  // dispatcher; so are arguments that could not be read ahead (the line is then walked again without reading
  // them, and the dispatcher answers as it answers any such text).
  struct WalkedLine {
    bool ok = false;
    std::optional<std::string> cmd;
    std::optional<std::string_view> args;
    std::optional<codec::CommandArguments> read_args;
    std::optional<std::string> read_for;  // the name whose byte arrays `read_args` was read with
    bool read_failed = false;
  };
  auto walk = [](const std::string& line, bool read_ahead) {
    WalkedLine walked;
    codec::JsonReader reader(line);
    bool ok = reader.peek() == '{' && reader.begin_object();
    std::string_view key;
    for (bool first = true; ok && reader.object_next(first, key);) {
      if (key == "cmd") {
        codec::JsonValue value;
        if (!reader.read_value(value)) break;
        walked.cmd = value.is_text() ? std::optional<std::string>(value.as_text()) : std::nullopt;
      } else if (key == "args") {
        reader.peek();
        const std::size_t start = reader.offset();
        walked.read_args.reset();
        walked.read_for.reset();
        if (read_ahead && walked.cmd) {
          codec::CommandArguments arguments;
          bool read = false;
          try {
            read = codec::read_command_arguments_at(reader, commands::command_byte_array_keys(*walked.cmd),
                                                    arguments);
          } catch (const std::bad_alloc&) {
          }
          if (!read) {
            walked.read_failed = true;
            return walked;
          }
          walked.read_args = std::move(arguments);
          walked.read_for = *walked.cmd;
        } else if (!reader.skip_value()) {
          break;
        }
        walked.args = std::string_view(line).substr(start, reader.offset() - start);
      } else if (!reader.skip_value()) {
        break;
      }
    }
    walked.ok = ok && !reader.failed() && reader.finish();
    return walked;
  };

  auto handle_line = [&](const std::string& line) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) return;
    WalkedLine walked = walk(line, true);
    if (walked.read_failed) walked = walk(line, false);
    if (!walked.ok) {
      codec::JsonParseResult parsed = codec::parse_json(line);
      if (!parsed.ok) return print_reply({false, "Input line is not JSON: " + parsed.error.text()});
    }
    if (!walked.ok || !walked.cmd) return print_reply({false, "Input line has no text \"cmd\"."});
    ++pending;
    auto reply = [&](commands::CommandReply reply) {
      print_reply(reply);
      --pending;
      maybe_finish();
    };
    if (walked.read_args && walked.read_for == walked.cmd) {
      commands::invoke_read_command(env, std::move(*walked.cmd), std::move(*walked.read_args), reply);
    } else {
      walked.read_args.reset();
      commands::invoke_command(env, std::move(*walked.cmd), walked.args.value_or("{}"), reply);
    }
  };

  // Standard input is read with read(2), not through stdio: a PDF's line is tens of megabytes.
  std::thread reader([&] {
    platform::LineReader lines(STDIN_FILENO);
    while (std::optional<std::string> line = lines.next()) {
      loop.post([&handle_line, line = std::move(*line)] { handle_line(line); });
    }
    loop.post([&] {
      input_ended = true;
      maybe_finish();
    });
  });
  loop.run();
  reader.join();
  return 0;
}
