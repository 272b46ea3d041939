#include "shell/gtk/page_bridge.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/host_script.h"

namespace sonvira::shell::gtk {
namespace {

// A one-shot reply that may be answered later (asynchronous commands, dialogs).
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // Resolves the page's promise with {json: text} or {err: text}. A value travels as its JSON text, which the
  // page-side script parses into {ok: value}: a string crosses to the page's process as one block, where a
  // value built here would be built once in this process's script engine, copied piece by piece into the
  // page's and left to this engine's collector, which for an answer of tens of megabytes costs seconds and
  // more than a gigabyte.
  void answer(const lib::CommandReply& result) {
    GPtr<JSCValue> envelope(jsc_value_new_object(context, nullptr, nullptr));
    GPtr<JSCValue> text(jsc_value_new_string(context, result.text.c_str()));
    jsc_value_object_set_property(envelope.get(), result.ok ? "json" : "err", text.get());
    webkit_script_message_reply_return_value(reply, envelope.get());
  }
};

std::optional<std::string> string_property(JSCValue* object, const char* name) {
  GPtr<JSCValue> value(jsc_value_object_get_property(object, name));
  if (!value || !jsc_value_is_string(value.get())) return std::nullopt;
  GString_ text(jsc_value_to_string(value.get()));
  return std::string(text.get());
}

// A property as JSON text: `present` is false when the page left it out, `text` null when JSC cannot write
// it as JSON.
struct PropertyJson {
  bool present = false;
  GString_ text;
};

PropertyJson property_json(JSCValue* object, const char* name) {
  GPtr<JSCValue> value(jsc_value_object_get_property(object, name));
  if (!value || jsc_value_is_undefined(value.get())) return {};
  return {true, GString_(jsc_value_to_json(value.get(), 0))};
}

}  // namespace

PageBridge::PageBridge(const lib::AppConfig& config, lib::AppContext& context, lib::AppHandle& app,
                       lib::WindowPort& port)
    : config_(config), context_(context), app_(app), port_(port) {}

void PageBridge::attach(WebKitUserContentManager* content) {
  const gchar* allow[] = {"sonvira://localhost/*", nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(kHostScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_signal_connect(content, "script-message-with-reply-received::sonvira",
                   G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer self) -> gboolean {
                     static_cast<PageBridge*>(self)->handle(value, reply);
                     return TRUE;
                   }),
                   this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "sonvira", nullptr);
}

void PageBridge::handle(JSCValue* value, WebKitScriptMessageReply* raw_reply) {
  auto reply = std::make_shared<PendingReply>(raw_reply, jsc_value_get_context(value));
  auto answer = [reply](const lib::CommandReply& result) { reply->answer(result); };
  auto kind = jsc_value_is_object(value) ? string_property(value, "kind") : std::nullopt;
  auto name = kind == "invoke"  ? string_property(value, "cmd")
              : kind == "shell" ? string_property(value, "op")
                                : std::nullopt;
  if (!name) {
    answer({false, "Malformed bridge message."});
    return;
  }
  // The JSON text is read where JSC wrote it (the dispatcher and the table read it before they return).
  PropertyJson sent = property_json(value, kind == "invoke" ? "args" : "options");
  if (kind == "invoke") {
    // Arguments left out are none; arguments JSC cannot write as JSON are malformed.
    std::optional<std::string_view> payload;
    if (!sent.present) {
      payload = "{}";
    } else if (sent.text) {
      payload = std::string_view(sent.text.get());
    }
    lib::CommandEnv env{context_, app_};
    lib::invoke_command(env, *name, payload, answer);
    return;
  }
  lib::answer_window_operation(config_, port_, *name, sent.text ? std::string_view(sent.text.get()) : "",
                               answer);
}

}  // namespace sonvira::shell::gtk
