// The Linux desktop window: GTK 3 with a WebKitGTK 4.1 web view that shows the embedded interface from the
// custom scheme "sonvira://localhost/", under the configured content security policy.
//
// What the page can do is narrow on purpose: it reaches the backend only through the script message handler
// "sonvira" (commands by name, and the shell operations of the permission set), it never navigates away from
// its own origin, it opens no new windows, and dropped files are reported to it as paths instead of being
// opened.

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "shell/gtk/desktop_window.h"

#include "lib/command_channel.h"
#include "lib/desktop_shell.h"
#include "lib/ui_assets.h"
#include "shell/gtk/host_script.h"
#include "shell/gtk/page_origin.h"

namespace sonvira::shell::gtk {
namespace {

constexpr const char* kScheme = "sonvira";
constexpr const char* kOrigin = "sonvira://localhost";
constexpr const char* kOriginPrefix = "sonvira://localhost/";
constexpr const char* kVisibilityEvent = "window:visibility";

template <typename T>
struct GObjectDeleter {
  void operator()(T* object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectDeleter<T>>;

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using GString_ = std::unique_ptr<char, GFreeDeleter>;

// Runs `fn` on the GTK main thread; safe to call from any thread.
void post_to_main(std::function<void()> fn) {
  auto* boxed = new std::function<void()>(std::move(fn));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

class Window;

// Events from any thread reach the page on the main thread, as arguments of the host's event function.
class PageEventSink final : public commands::EventSink {
 public:
  explicit PageEventSink(Window* window) : window_(window) {}
  void emit(std::string_view event, std::string payload_json) override;

 private:
  Window* window_;
};

// Outside pages go to the default browser without waiting for it; files are shown by the file manager over
// D-Bus, or their folder is opened when no file manager answers. Nothing here waits on the main thread: the
// bus and the file manager are asked asynchronously, and the fallback runs from the reply's callback.
class DesktopLauncher final : public commands::Launcher {
 public:
  std::expected<void, std::string> open_url(std::string_view url) override {
    GError* error = nullptr;
    std::string text(url);
    if (!g_app_info_launch_default_for_uri(text.c_str(), nullptr, &error)) {
      std::string message = error != nullptr ? error->message : "unknown error";
      g_clear_error(&error);
      return std::unexpected(message);
    }
    return {};
  }

  std::expected<void, std::string> reveal_path(const std::filesystem::path& path) override {
    GPtr<GFile> file(g_file_new_for_path(path.c_str()));
    GPtr<GFile> parent(g_file_get_parent(file.get()));
    if (!parent) return std::unexpected(std::string("the file has no parent folder"));
    GString_ uri(g_file_get_uri(file.get()));
    GString_ parent_uri(g_file_get_uri(parent.get()));
    auto* request = new RevealRequest{uri.get(), parent_uri.get()};
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, &DesktopLauncher::on_bus, request);
    return {};
  }

 private:
  struct RevealRequest {
    std::string uri;
    std::string folder_uri;
  };
  // How long the file manager may take to answer before its folder is opened instead.
  static constexpr int kShowItemsTimeoutMs = 5000;

  static void open_folder(const RevealRequest& request) {
    g_app_info_launch_default_for_uri(request.folder_uri.c_str(), nullptr, nullptr);
  }

  static void on_bus(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<RevealRequest> request(static_cast<RevealRequest*>(data));
    GPtr<GDBusConnection> bus(g_bus_get_finish(result, nullptr));
    if (!bus) return open_folder(*request);
    const gchar* uris[] = {request->uri.c_str(), nullptr};
    g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""),
                           nullptr, G_DBUS_CALL_FLAGS_NONE, kShowItemsTimeoutMs, nullptr,
                           &DesktopLauncher::on_shown, request.release());
  }

  static void on_shown(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<RevealRequest> request(static_cast<RevealRequest*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply != nullptr) {
      g_variant_unref(reply);
      return;
    }
    g_clear_error(&error);
    open_folder(*request);
  }
};

class Window {
 public:
  Window(const lib::AppConfig& config, commands::AppContext& context, const lib::DesktopShellOptions& options)
      : config_(config), context_(context), options_(options), events_(this) {
    app_.events = &events_;
    app_.launcher = &launcher_;
    app_.post_to_main = &post_to_main;
    app_.app_data_dir = &commands::default_app_data_dir;
  }

  std::expected<void, std::string> build();
  void run() { gtk_main(); }
  commands::AppHandle& app() { return app_; }

  void send_event(const std::string& name, const std::string& payload_json) {
    if (web_view_ == nullptr) return;
    GVariantDict dict;
    g_variant_dict_init(&dict, nullptr);
    g_variant_dict_insert(&dict, "name", "s", name.c_str());
    g_variant_dict_insert(&dict, "payload", "s", payload_json.c_str());
    webkit_web_view_call_async_javascript_function(web_view_, "window.__sonvira_host_event(name, payload);",
                                                   -1, g_variant_dict_end(&dict), nullptr, kOriginPrefix,
                                                   nullptr, nullptr, nullptr);
  }

 private:
  // --- page requests on the custom scheme ---
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
    static_cast<Window*>(self)->serve(request);
  }

  void serve(WebKitURISchemeRequest* request) {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* origin = headers != nullptr ? soup_message_headers_get_one(headers, "Origin") : nullptr;
    const char* site = headers != nullptr ? soup_message_headers_get_one(headers, "Sec-Fetch-Site") : nullptr;
    if (!scheme_request_from_own_page(webkit_uri_scheme_request_get_uri(request), origin, site)) {
      fail_request(request, "request outside the application origin");
      return;
    }
    respond(request, lib::serve_ui_request(config_.files, webkit_uri_scheme_request_get_path(request),
                                           config_.content_security_policy));
  }

  // Sends a page answer with its whole header set. The content type is given twice on purpose: WebKit takes
  // the stream's type from the response, and the header map set below replaces every header, the type
  // included, so without it among the headers the page would see none (and, with no sniffing, refuse style
  // sheets and fonts).
  static void respond(WebKitURISchemeRequest* request, lib::UiResponse answer) {
    auto* body = new std::string(std::move(answer.body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
    GPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    gint64 length = static_cast<gint64>(g_bytes_get_size(bytes));
    g_bytes_unref(bytes);
    GPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), length));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), std::string(answer.content_type()).c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const lib::HeaderField& field : answer.headers) {
      soup_message_headers_append(headers, std::string(field.name).c_str(), field.value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
  }

  static void fail_request(WebKitURISchemeRequest* request, const std::string& message) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
  }

  // --- messages from the page ---
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self) {
    static_cast<Window*>(self)->handle_message(value, reply);
    return TRUE;
  }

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

    // Resolves the page's promise with {ok: value} or {err: text}; the value travels as JSON handed to JSC.
    void answer(const commands::CommandReply& result) {
      GPtr<JSCValue> envelope(jsc_value_new_object(context, nullptr, nullptr));
      if (result.ok) {
        GPtr<JSCValue> value(jsc_value_new_from_json(context, result.text.c_str()));
        if (!value) value.reset(jsc_value_new_null(context));
        jsc_value_object_set_property(envelope.get(), "ok", value.get());
      } else {
        GPtr<JSCValue> text(jsc_value_new_string(context, result.text.c_str()));
        jsc_value_object_set_property(envelope.get(), "err", text.get());
      }
      webkit_script_message_reply_return_value(reply, envelope.get());
    }
  };

  static std::optional<std::string> string_property(JSCValue* object, const char* name) {
    GPtr<JSCValue> value(jsc_value_object_get_property(object, name));
    if (!value || !jsc_value_is_string(value.get())) return std::nullopt;
    GString_ text(jsc_value_to_string(value.get()));
    return std::string(text.get());
  }

  void handle_message(JSCValue* value, WebKitScriptMessageReply* raw_reply) {
    auto reply = std::make_shared<PendingReply>(raw_reply, jsc_value_get_context(value));
    if (!jsc_value_is_object(value)) {
      reply->answer({false, "Malformed bridge message."});
      return;
    }
    auto kind = string_property(value, "kind");
    if (kind == "invoke") {
      auto name = string_property(value, "cmd");
      if (!name) {
        reply->answer({false, "Malformed bridge message."});
        return;
      }
      GPtr<JSCValue> args(jsc_value_object_get_property(value, "args"));
      // The arguments' JSON text is read where JSC wrote it (the dispatcher reads it before it returns).
      GString_ json;
      std::optional<std::string_view> payload;
      if (args && !jsc_value_is_undefined(args.get())) {
        json = GString_(jsc_value_to_json(args.get(), 0));
        if (json) payload = std::string_view(json.get());
      } else {
        payload = "{}";
      }
      commands::CommandEnv env{context_, app_};
      commands::invoke_command(env, *name, payload,
                               [reply](const commands::CommandReply& result) { reply->answer(result); });
      return;
    }
    if (kind == "shell") {
      auto op = string_property(value, "op");
      GPtr<JSCValue> options(jsc_value_object_get_property(value, "options"));
      if (!op) {
        reply->answer({false, "Malformed bridge message."});
        return;
      }
      if (!config_.permits(*op)) {
        reply->answer(
            {false, fmt::format("{} not allowed. Permissions associated with this command: none", *op)});
        return;
      }
      shell_operation(*op, options.get(), reply);
      return;
    }
    reply->answer({false, "Malformed bridge message."});
  }

  void shell_operation(const std::string& op, JSCValue* options, const std::shared_ptr<PendingReply>& reply) {
    if (op == "event:listen" || op == "event:unlisten" || op == "event:emit") {
      reply->answer({true, "null"});
      // A page that starts listening to the window's visibility learns the state it starts in.
      if (op == "event:listen" && options != nullptr && jsc_value_is_object(options) &&
          string_property(options, "event") == kVisibilityEvent) {
        send_visibility();
      }
    } else if (op == "window:close_listener") {
      GPtr<JSCValue> enabled(options != nullptr && jsc_value_is_object(options)
                                 ? jsc_value_object_get_property(options, "enabled")
                                 : nullptr);
      close_held_by_page_ = enabled && jsc_value_to_boolean(enabled.get());
      reply->answer({true, "null"});
    } else if (op == "window:scale_factor") {
      reply->answer({true, fmt::format("{}", gtk_widget_get_scale_factor(GTK_WIDGET(window_)))});
    } else if (op == "window:inner_size" || op == "window:outer_size") {
      int width = 0;
      int height = 0;
      gtk_window_get_size(window_, &width, &height);
      int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
      reply->answer({true, fmt::format("{{\"width\":{},\"height\":{}}}", width * scale, height * scale)});
    } else if (op == "window:is_maximized") {
      reply->answer({true, gtk_window_is_maximized(window_) ? "true" : "false"});
    } else if (op == "window:toggle_maximize") {
      if (gtk_window_is_maximized(window_)) {
        gtk_window_unmaximize(window_);
      } else {
        gtk_window_maximize(window_);
      }
      reply->answer({true, "null"});
    } else if (op == "window:title") {
      reply->answer({true, "\"Sonvira\""});
    } else if (op == "window:destroy") {
      reply->answer({true, "null"});
      // Let the reply reach the page before the view goes away.
      post_to_main([this] { destroy(); });
    } else if (op == "dialog:open" || op == "dialog:save") {
      run_file_dialog(op == "dialog:save", options, reply);
    } else {
      reply->answer(
          {false, fmt::format("{} not allowed. Permissions associated with this command: none", op)});
    }
  }

  // --- native dialogs ---
  struct DialogRequest {
    Window* window;
    std::shared_ptr<PendingReply> reply;
    bool multiple;
    bool save;
    GtkFileChooserNative* dialog;
  };

  static std::string case_insensitive_pattern(const std::string& extension) {
    std::string pattern = "*.";
    for (char c : extension) {
      if (g_ascii_isalpha(c)) {
        pattern += '[';
        pattern += static_cast<char>(g_ascii_tolower(c));
        pattern += static_cast<char>(g_ascii_toupper(c));
        pattern += ']';
      } else if (c == '*' || c == '?' || c == '[' || c == ']') {
        continue;
      } else {
        pattern += c;
      }
    }
    return pattern;
  }

  void run_file_dialog(bool save, JSCValue* options, const std::shared_ptr<PendingReply>& reply) {
    bool has_options = options != nullptr && jsc_value_is_object(options);
    auto flag = [&](const char* name) {
      if (!has_options) return false;
      GPtr<JSCValue> v(jsc_value_object_get_property(options, name));
      return v && jsc_value_is_boolean(v.get()) && jsc_value_to_boolean(v.get());
    };
    std::string title = (has_options ? string_property(options, "title") : std::nullopt).value_or("");
    std::string default_path =
        (has_options ? string_property(options, "defaultPath") : std::nullopt).value_or("");
    bool directory = flag("directory");
    bool multiple = !save && flag("multiple");
    GtkFileChooserAction action = save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                  : directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                              : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title.empty() ? nullptr : title.c_str(),
                                                               window_, action, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, multiple);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_create_folders(chooser, flag("canCreateDirectories") || save);
    bool has_dir = default_path.find('/') != std::string::npos;
    if (!default_path.empty()) {
      GString_ dir(g_path_get_dirname(default_path.c_str()));
      GString_ base(g_path_get_basename(default_path.c_str()));
      if (has_dir) gtk_file_chooser_set_current_folder(chooser, dir.get());
      if (save) {
        gtk_file_chooser_set_current_name(chooser, base.get());
      } else if (has_dir && g_file_test(default_path.c_str(), G_FILE_TEST_EXISTS)) {
        gtk_file_chooser_set_filename(chooser, default_path.c_str());
      }
    }
    // A dialog without a folder of its own starts in the folder last used, else the home folder. Left to
    // itself GTK shows "Recent" in an open or folder dialog, where a folder dialog has nothing to choose (its
    // accept button stays greyed, and a path typed into the location entry and Enter choose nothing), and a
    // save dialog shows the folder the program was started from.
    if (!has_dir) gtk_file_chooser_set_current_folder(chooser, starting_folder().c_str());
    if (has_options) {
      GPtr<JSCValue> filters(jsc_value_object_get_property(options, "filters"));
      if (filters && jsc_value_is_array(filters.get())) {
        GPtr<JSCValue> length_value(jsc_value_object_get_property(filters.get(), "length"));
        int length = length_value ? jsc_value_to_int32(length_value.get()) : 0;
        for (int i = 0; i < length; ++i) {
          GPtr<JSCValue> filter(jsc_value_object_get_property_at_index(filters.get(), static_cast<guint>(i)));
          if (!filter || !jsc_value_is_object(filter.get())) continue;
          GtkFileFilter* gtk_filter = gtk_file_filter_new();
          gtk_file_filter_set_name(gtk_filter, string_property(filter.get(), "name").value_or("").c_str());
          GPtr<JSCValue> extensions(jsc_value_object_get_property(filter.get(), "extensions"));
          if (extensions && jsc_value_is_array(extensions.get())) {
            GPtr<JSCValue> count_value(jsc_value_object_get_property(extensions.get(), "length"));
            int count = count_value ? jsc_value_to_int32(count_value.get()) : 0;
            for (int j = 0; j < count; ++j) {
              GPtr<JSCValue> ext(
                  jsc_value_object_get_property_at_index(extensions.get(), static_cast<guint>(j)));
              if (!ext || !jsc_value_is_string(ext.get())) continue;
              GString_ text(jsc_value_to_string(ext.get()));
              gtk_file_filter_add_pattern(gtk_filter, case_insensitive_pattern(text.get()).c_str());
            }
          }
          gtk_file_chooser_add_filter(chooser, gtk_filter);
        }
      }
    }
    auto* request = new DialogRequest{this, reply, multiple, save, dialog};
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
                       std::unique_ptr<DialogRequest> req(static_cast<DialogRequest*>(data));
                       GtkFileChooser* answered = GTK_FILE_CHOOSER(d);
                       if (response == GTK_RESPONSE_ACCEPT) req->window->remember_folder(answered);
                       req->reply->answer({true, dialog_result(answered, response, req->multiple)});
                       g_object_unref(d);
                     }),
                     request);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  }

  // The folder a dialog starts in: the one last used while the program runs, as long as it
  // still exists, else the home folder.
  std::string starting_folder() const {
    if (!last_folder_.empty() && g_file_test(last_folder_.c_str(), G_FILE_TEST_IS_DIR)) return last_folder_;
    return g_get_home_dir();
  }

  // Keeps the folder of an accepted dialog: a chosen folder itself, else the folder of the chosen file.
  void remember_folder(GtkFileChooser* chooser) {
    GString_ chosen(gtk_file_chooser_get_filename(chooser));
    if (!chosen) return;
    if (gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER) {
      last_folder_ = chosen.get();
      return;
    }
    GString_ folder(g_path_get_dirname(chosen.get()));
    last_folder_ = folder.get();
  }

  static std::string json_string(const char* text) {
    std::string out = "\"";
    for (const char* p = text; *p != '\0'; ++p) {
      unsigned char c = static_cast<unsigned char>(*p);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20) {
        out += fmt::format("\\u{:04x}", c);
      } else {
        out += static_cast<char>(c);
      }
    }
    return out + "\"";
  }

  static std::string dialog_result(GtkFileChooser* chooser, gint response, bool multiple) {
    if (response != GTK_RESPONSE_ACCEPT) return "null";
    if (!multiple) {
      GString_ name(gtk_file_chooser_get_filename(chooser));
      return name ? json_string(name.get()) : "null";
    }
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    std::string out = "[";
    for (GSList* it = names; it != nullptr; it = it->next) {
      if (out.size() > 1) out += ',';
      out += json_string(static_cast<const char*>(it->data));
    }
    g_slist_free_full(names, g_free);
    return out + "]";
  }

  // The window's own background, drawn by GTK's theme, in the given colour.
  void paint_window_background(const std::string& color) {
    GdkRGBA parsed{};
    if (!gdk_rgba_parse(&parsed, color.c_str())) return;
    GPtr<GtkCssProvider> provider(gtk_css_provider_new());
    std::string css = fmt::format("window {{ background-color: {}; }}", color);
    if (!gtk_css_provider_load_from_data(provider.get(), css.c_str(), -1, nullptr)) return;
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window_)),
                                   GTK_STYLE_PROVIDER(provider.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }

  // --- navigation and windows ---
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (uri == nullptr || !g_str_has_prefix(uri, kOriginPrefix)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
    }
    return FALSE;
  }

  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

  // --- close request ---
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self) {
    auto* window = static_cast<Window*>(self);
    if (!window->close_held_by_page_ || window->destroying_) return FALSE;
    if (window->close_wait_started_ == 0) {
      window->close_wait_started_ = g_get_monotonic_time();
      window->close_wait_progress_at_ = window->close_wait_started_;
      window->close_wait_seen_ = -1;
      window->ask_page_for_input();
    }
    return TRUE;
  }

  // The view hands key presses to the page one at a time, each after the page has handled the one before,
  // and keeps the rest in a queue of its own; a script call goes past that queue. So a close request sent at
  // once would reach the page (which then saves and closes) before the keys typed just before it. The
  // request waits until the page has seen as many key presses as the view was given, asking the page again
  // and again. A page that goes on taking keys is waited for (a busy machine may take seconds over a burst),
  // one that has taken none for a second is not, and no close waits longer than ten seconds.
  static constexpr gint64 kCloseInputStallUs = 1'000'000;
  static constexpr gint64 kCloseInputMaxUs = 10'000'000;
  static constexpr guint kCloseInputPollMs = 10;

  // Counts the key presses given to the view. WebKit hands a press the page did not handle back to GTK as a
  // copy of the same event, which comes through here again: a press already counted (same time and key) is
  // not counted twice.
  static gboolean on_view_key_press(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto* window = static_cast<Window*>(self);
    auto key = std::pair<guint32, guint16>(event->time, event->hardware_keycode);
    for (const auto& seen : window->recent_key_presses_) {
      if (seen == key) return FALSE;
    }
    window->recent_key_presses_[window->key_presses_sent_ % window->recent_key_presses_.size()] = key;
    ++window->key_presses_sent_;
    return FALSE;
  }

  void ask_page_for_input() {
    if (web_view_ == nullptr) return;
    webkit_web_view_call_async_javascript_function(
        web_view_, "return window.__sonvira_host_key_presses();", -1, nullptr, nullptr, kOriginPrefix,
        nullptr,
        +[](GObject* view, GAsyncResult* result, gpointer self) {
          auto* window = static_cast<Window*>(self);
          GError* error = nullptr;
          GPtr<JSCValue> value(
              webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error));
          // A page that cannot answer (gone, or without the host script) is not waited for.
          bool answered = value && jsc_value_is_number(value.get());
          g_clear_error(&error);
          if (window->destroying_ || window->web_view_ == nullptr) return;
          double seen = answered ? jsc_value_to_double(value.get()) : 0;
          bool caught_up = !answered || seen >= static_cast<double>(window->key_presses_sent_ -
                                                                    window->key_presses_at_load_);
          gint64 now = g_get_monotonic_time();
          if (seen > window->close_wait_seen_) {
            window->close_wait_seen_ = seen;
            window->close_wait_progress_at_ = now;
          }
          if (caught_up || now - window->close_wait_progress_at_ >= kCloseInputStallUs ||
              now - window->close_wait_started_ >= kCloseInputMaxUs) {
            window->close_wait_started_ = 0;
            window->send_event("window:close-requested", "{}");
            return;
          }
          g_timeout_add(
              kCloseInputPollMs,
              [](gpointer data) -> gboolean {
                static_cast<Window*>(data)->ask_page_for_input();
                return G_SOURCE_REMOVE;
              },
              window);
        },
        this);
  }

  // --- visibility ---
  // WebKit hides the page of a minimised window by itself, but not of one that other windows cover. A
  // covered window is told apart by the window system's visibility notices (an X server sends them; under a
  // compositing manager a window never counts as covered), and the page is told, so that its endless
  // animations hold still.
  static gboolean on_visibility(GtkWidget*, GdkEventVisibility* event, gpointer self) {
    auto* window = static_cast<Window*>(self);
    bool covered = event->state == GDK_VISIBILITY_FULLY_OBSCURED;
    if (covered != window->covered_) {
      window->covered_ = covered;
      window->send_visibility();
    }
    return FALSE;
  }

  void send_visibility() {
    send_event(kVisibilityEvent, fmt::format("{{\"covered\":{}}}", covered_ ? "true" : "false"));
  }

  void destroy() {
    if (destroying_) return;
    destroying_ = true;
    gtk_widget_destroy(GTK_WIDGET(window_));
  }

  // --- file drops, reported with paths and physical positions ---
  static std::vector<std::string> paths_from(GtkSelectionData* data) {
    std::vector<std::string> paths;
    if (data == nullptr) return paths;
    gchar** uris = gtk_selection_data_get_uris(data);
    if (uris == nullptr) return paths;
    for (gchar** it = uris; *it != nullptr; ++it) {
      gchar* path = g_filename_from_uri(*it, nullptr, nullptr);
      if (path != nullptr) {
        paths.emplace_back(path);
        g_free(path);
      }
    }
    g_strfreev(uris);
    return paths;
  }

  std::string drop_payload(const char* type, const std::vector<std::string>* paths, bool with_position) {
    std::string out = fmt::format("{{\"type\":\"{}\"", type);
    if (paths != nullptr) {
      out += ",\"paths\":[";
      for (std::size_t i = 0; i < paths->size(); ++i) {
        if (i > 0) out += ',';
        out += json_string((*paths)[i].c_str());
      }
      out += ']';
    }
    if (with_position) {
      int scale = gtk_widget_get_scale_factor(GTK_WIDGET(web_view_));
      out += fmt::format(",\"position\":{{\"x\":{},\"y\":{}}}", drag_x_ * scale, drag_y_ * scale);
    }
    return out + "}";
  }

  // A drag that started in this program (text or an element dragged inside the page).
  static bool is_page_drag(GdkDragContext* context) { return gtk_drag_get_source_widget(context) != nullptr; }

  static GdkAtom uri_list_target(GtkWidget* widget, GdkDragContext* context) {
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_uri_targets(list, 0);
    GdkAtom target = gtk_drag_dest_find_target(widget, context, list);
    gtk_target_list_unref(list);
    return target;
  }

  static gboolean on_drag_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                                 gpointer self) {
    auto* w = static_cast<Window*>(self);
    // Drags inside the page (and drags without files) stay the view's own.
    if (is_page_drag(context)) return FALSE;
    GdkAtom target = uri_list_target(widget, context);
    if (target == GDK_NONE) {
      gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
      return TRUE;
    }
    w->drag_x_ = x;
    w->drag_y_ = y;
    w->cancel_pending_leave();
    if (!w->drag_active_) {
      w->drag_active_ = true;
      w->drop_pending_ = false;
      gtk_drag_get_data(widget, context, target, time);  // paths for the "enter" event
    } else if (w->entered_) {
      w->send_event("window:drag-drop", w->drop_payload("over", nullptr, true));
    }
    gdk_drag_status(context, GDK_ACTION_COPY, time);
    return TRUE;
  }

  static gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                               gpointer self) {
    auto* w = static_cast<Window*>(self);
    if (is_page_drag(context)) return FALSE;
    GdkAtom target = uri_list_target(widget, context);
    w->cancel_pending_leave();
    if (target == GDK_NONE) {
      gtk_drag_finish(context, FALSE, FALSE, time);
      return TRUE;
    }
    w->drag_x_ = x;
    w->drag_y_ = y;
    w->drop_pending_ = true;
    gtk_drag_get_data(widget, context, target, time);
    return TRUE;
  }

  static void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint,
                                    GtkSelectionData* data, guint, guint time, gpointer self) {
    auto* w = static_cast<Window*>(self);
    if (is_page_drag(context)) return;
    // The view must never see the data: it would navigate to the dropped file.
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    std::vector<std::string> paths = paths_from(data);
    if (w->drop_pending_) {
      w->drop_pending_ = false;
      w->drag_active_ = false;
      w->entered_ = false;
      w->send_event("window:drag-drop", w->drop_payload("drop", &paths, true));
      gtk_drag_finish(context, !paths.empty(), FALSE, time);
      return;
    }
    if (w->drag_active_ && !w->entered_) {
      w->entered_ = true;
      w->send_event("window:drag-drop", w->drop_payload("enter", &paths, true));
    }
  }

  static void on_drag_leave(GtkWidget*, GdkDragContext* context, guint, gpointer self) {
    // GTK sends a leave right before a drop as well; the leave is only reported when no drop follows.
    auto* w = static_cast<Window*>(self);
    if (is_page_drag(context) || !w->drag_active_) return;
    w->cancel_pending_leave();
    w->leave_source_ = g_timeout_add(
        50,
        [](gpointer data) -> gboolean {
          auto* win = static_cast<Window*>(data);
          win->leave_source_ = 0;
          if (win->drop_pending_) return G_SOURCE_REMOVE;
          bool was_entered = win->entered_;
          win->drag_active_ = false;
          win->entered_ = false;
          if (was_entered) win->send_event("window:drag-drop", "{\"type\":\"leave\"}");
          return G_SOURCE_REMOVE;
        },
        w);
  }

  void cancel_pending_leave() {
    if (leave_source_ != 0) {
      g_source_remove(leave_source_);
      leave_source_ = 0;
    }
  }

  // --- automation (WebKitWebDriver) ---
  static WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer self) {
    return static_cast<Window*>(self)->web_view_;
  }

  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "Sonvira");
    webkit_application_info_set_version(info, 1, 0, 0);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), self);
  }

  const lib::AppConfig& config_;
  commands::AppContext& context_;
  lib::DesktopShellOptions options_;
  PageEventSink events_;
  DesktopLauncher launcher_;
  commands::AppHandle app_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* web_view_ = nullptr;
  std::string last_folder_;
  bool close_held_by_page_ = false;
  bool destroying_ = false;
  bool covered_ = false;
  // While a close request waits for the page's input: when it began, the page's count last answered, and
  // when that count last grew.
  gint64 close_wait_started_ = 0;
  double close_wait_seen_ = -1;
  gint64 close_wait_progress_at_ = 0;
  std::uint64_t key_presses_sent_ = 0;
  // The count when the page now shown was loaded: the page counts from there.
  std::uint64_t key_presses_at_load_ = 0;
  std::array<std::pair<guint32, guint16>, 32> recent_key_presses_{};
  bool drag_active_ = false;
  bool entered_ = false;
  bool drop_pending_ = false;
  gint drag_x_ = 0;
  gint drag_y_ = 0;
  guint leave_source_ = 0;
};

void PageEventSink::emit(std::string_view event, std::string payload_json) {
  Window* window = window_;
  post_to_main([window, name = std::string(event), payload = std::move(payload_json)] {
    window->send_event(name, payload);
  });
}

std::expected<void, std::string> Window::build() {
  const lib::WindowConfig& wc = config_.window;

  WebKitWebContext* web_context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(web_context, kScheme, &Window::on_scheme_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(web_context, TRUE);
    g_signal_connect(web_context, "automation-started", G_CALLBACK(&Window::on_automation_started), this);
  }

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const gchar* allow[] = {"sonvira://localhost/*", nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(kHostScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_signal_connect(content, "script-message-with-reply-received::sonvira", G_CALLBACK(&Window::on_message),
                   this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "sonvira", nullptr);

  web_view_ =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager",
                                   content, "is-controlled-by-automation", options_.automation, nullptr));
  g_object_unref(web_context);
  g_object_unref(content);

  // The view paints the interface's canvas colour until the page's first frame (WebKit's own default is
  // white), and the window under it the same colour, so the window never starts light.
  GdkRGBA background{};
  if (gdk_rgba_parse(&background, wc.background_color.c_str())) {
    webkit_web_view_set_background_color(web_view_, &background);
  }

  WebKitSettings* settings = webkit_web_view_get_settings(web_view_);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // The view paints without accelerated compositing. Without a GPU WebKit composites in software GL, and
  // every frame of an endless animation then costs a composition of the whole window; painting only what
  // changed keeps the window at rest nearly idle.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  g_signal_connect(web_view_, "decide-policy", G_CALLBACK(&Window::on_decide_policy), this);
  g_signal_connect(web_view_, "create", G_CALLBACK(&Window::on_create), this);
  g_signal_connect(web_view_, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                     auto* window = static_cast<Window*>(self);
                     if (event == WEBKIT_LOAD_COMMITTED)
                       window->key_presses_at_load_ = window->key_presses_sent_;
                   }),
                   this);
  // The page (window.close()) or the automation session asks the view to close: the window goes with it.
  g_signal_connect(web_view_, "close",
                   G_CALLBACK(+[](WebKitWebView*, gpointer self) { static_cast<Window*>(self)->destroy(); }),
                   this);
  if (wc.drag_drop_enabled) {
    g_signal_connect(web_view_, "drag-motion", G_CALLBACK(&Window::on_drag_motion), this);
    g_signal_connect(web_view_, "drag-drop", G_CALLBACK(&Window::on_drag_drop), this);
    g_signal_connect(web_view_, "drag-data-received", G_CALLBACK(&Window::on_drag_data_received), this);
    g_signal_connect(web_view_, "drag-leave", G_CALLBACK(&Window::on_drag_leave), this);
  }

  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, wc.title.c_str());
  gtk_window_set_default_size(window_, static_cast<int>(std::lround(wc.width)),
                              static_cast<int>(std::lround(wc.height)));
  GdkGeometry hints{};
  hints.min_width = static_cast<int>(std::lround(wc.min_width));
  hints.min_height = static_cast<int>(std::lround(wc.min_height));
  gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window_, wc.resizable);
  gtk_window_set_decorated(window_, wc.decorations);
  gtk_window_set_deletable(window_, wc.closable);
  if (wc.center) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  gtk_window_set_skip_taskbar_hint(window_, wc.skip_taskbar);
  gtk_window_set_keep_above(window_, wc.always_on_top);
  paint_window_background(wc.background_color);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(web_view_));
  g_signal_connect(window_, "delete-event", G_CALLBACK(&Window::on_delete), this);
  g_signal_connect(web_view_, "key-press-event", G_CALLBACK(&Window::on_view_key_press), this);
  gtk_widget_add_events(GTK_WIDGET(window_), GDK_VISIBILITY_NOTIFY_MASK);
  g_signal_connect(window_, "visibility-notify-event", G_CALLBACK(&Window::on_visibility), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     auto* w = static_cast<Window*>(self);
                     w->web_view_ = nullptr;
                     w->window_ = nullptr;
                     gtk_main_quit();
                   }),
                   this);

  std::string url = std::string(kOrigin) + "/" + wc.url;
  webkit_web_view_load_uri(web_view_, url.c_str());
  if (wc.visible) gtk_widget_show_all(GTK_WIDGET(window_));
  if (wc.focus) gtk_window_present(window_);
  return {};
}

}  // namespace

std::expected<void, std::string> run_desktop_window(const lib::AppConfig& config,
                                                    commands::AppContext& context,
                                                    const lib::DesktopShellOptions& options) {
  if (!gtk_init_check(nullptr, nullptr)) {
    return std::unexpected(
        std::string("cannot open a display for the window (is DISPLAY or WAYLAND_DISPLAY set?)"));
  }
  auto window = std::make_unique<Window>(config, context, options);
  if (auto built = window->build(); !built) return built;
  if (options.started) options.started(window->app());
  window->run();
  return {};
}

}  // namespace sonvira::shell::gtk
