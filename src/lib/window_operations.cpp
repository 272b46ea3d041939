#include "lib/window_operations.h"

#include <fmt/format.h>

#include "codec/json_reader.h"
#include "codec/json_value.h"
#include "codec/json_writer.h"

namespace sonvira::lib {
namespace {

std::string refusal(std::string_view op) {
  return fmt::format("{} not allowed. Permissions associated with this command: none", op);
}

std::string text_of(const codec::JsonValue* object, std::string_view key) {
  const codec::JsonValue* value = object != nullptr ? object->find(key) : nullptr;
  return value != nullptr && value->is_text() ? value->as_text() : std::string();
}

bool flag_of(const codec::JsonValue* object, std::string_view key) {
  const codec::JsonValue* value = object != nullptr ? object->find(key) : nullptr;
  return value != nullptr && value->is_flag() && value->as_flag();
}

// A filter's name, and of its extensions those given as texts.
std::vector<FileFilter> filters_of(const codec::JsonValue* options) {
  std::vector<FileFilter> filters;
  const codec::JsonValue* list = options != nullptr ? options->find("filters") : nullptr;
  if (list == nullptr || !list->is_list()) return filters;
  for (const codec::JsonValue& item : list->as_list()) {
    if (!item.is_object()) continue;
    FileFilter filter{text_of(&item, "name"), {}};
    const codec::JsonValue* extensions = item.find("extensions");
    if (extensions != nullptr && extensions->is_list()) {
      for (const codec::JsonValue& extension : extensions->as_list()) {
        if (extension.is_text()) filter.extensions.push_back(extension.as_text());
      }
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

FileDialogRequest dialog_request(bool save, const codec::JsonValue* options, const codec::JsonValue* sent) {
  FileDialogRequest request;
  request.save = save;
  request.title = text_of(options, "title");
  request.default_path = text_of(options, "defaultPath");
  request.directory = flag_of(options, "directory");
  request.multiple = !save && flag_of(options, "multiple");
  request.can_create_directories = flag_of(options, "canCreateDirectories");
  request.filters = filters_of(options);
  request.language = text_of(options, "language");
  request.options_json = sent != nullptr ? codec::to_compact_json(*sent) : "null";
  return request;
}

}  // namespace

void answer_window_operation(const AppConfig& config, WindowPort& port, std::string_view op,
                             std::string_view options_json, const ReplyFn& reply) {
  if (!config.permits(op)) {
    reply({false, refusal(op)});
    return;
  }
  codec::JsonParseResult parsed =
      codec::parse_json(options_json.empty() ? std::string_view("null") : options_json);
  // Options that are not JSON count as none; an object's fields are read where one was sent.
  const codec::JsonValue* value = parsed.ok ? &parsed.value : nullptr;
  const codec::JsonValue* fields = value != nullptr && value->is_object() ? value : nullptr;

  if (op == "event:listen" || op == "event:unlisten" || op == "event:emit") {
    reply({true, "null"});
    if (op == "event:listen") port.page_listens(text_of(fields, "event"));
  } else if (op == "window:close_listener") {
    port.hold_close(flag_of(fields, "enabled"));
    reply({true, "null"});
  } else if (op == "window:scale_factor") {
    reply({true, codec::f64_text(port.scale_factor())});
  } else if (op == "window:inner_size" || op == "window:outer_size") {
    WindowSize size = port.size();
    reply({true, fmt::format("{{\"width\":{},\"height\":{}}}", size.width, size.height)});
  } else if (op == "window:is_maximized") {
    reply({true, port.is_maximized() ? "true" : "false"});
  } else if (op == "window:toggle_maximize") {
    port.toggle_maximize();
    reply({true, "null"});
  } else if (op == "window:title") {
    std::string title;
    codec::append_json_text(title, config.window.title);
    reply({true, title});
  } else if (op == "window:destroy") {
    reply({true, "null"});
    port.destroy();
  } else if (op == "dialog:open" || op == "dialog:save") {
    port.file_dialog(dialog_request(op == "dialog:save", fields, value), reply);
  } else {
    reply({false, refusal(op)});
  }
}

}  // namespace sonvira::lib
