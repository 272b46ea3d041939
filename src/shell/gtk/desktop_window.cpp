// The Linux desktop window: GTK 3 with a WebKitGTK 4.1 web view that shows the embedded interface from the
// custom scheme "sonvira://localhost/", under the configured content security policy.
//
// What the page can do is narrow on purpose: it reaches the backend only through the script message handler
// "sonvira" (commands by name, and the shell operations of the permission set), it never navigates away from
// its own origin, it opens no new windows, and dropped files are reported to it as paths instead of being
// opened.

#include <gio/gio.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "shell/gtk/desktop_window.h"

#include "lib/command_channel.h"
#include "lib/desktop_shell.h"
#include "lib/single_window.h"
#include "lib/window_operations.h"
#include "shell/gtk/desktop_launcher.h"
#include "shell/gtk/file_dialogs.h"
#include "shell/gtk/file_drops.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/page_bridge.h"
#include "shell/gtk/page_origin.h"
#include "shell/gtk/page_scheme.h"

namespace sonvira::shell::gtk {
namespace {

constexpr const char* kOriginPrefix = "sonvira://localhost/";
constexpr const char* kVisibilityEvent = "window:visibility";
constexpr const char* kApplicationId = "com.sonvira.desktop";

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
class PageEventSink final : public lib::EventSink {
 public:
  explicit PageEventSink(Window* window) : window_(window) {}
  void emit(std::string_view event, std::string payload_json) override;

 private:
  Window* window_;
};

class Window final : public lib::WindowPort {
 public:
  Window(const lib::AppConfig& config, lib::AppContext& context, const lib::DesktopShellOptions& options)
      : config_(config), context_(context), options_(options), events_(this) {
    app_.events = &events_;
    app_.launcher = &launcher_;
    app_.post_to_main = &post_to_main;
    app_.app_data_dir = &lib::default_app_data_dir;
  }

  std::expected<void, std::string> build(GtkApplication* application);
  lib::AppHandle& app() { return app_; }

  // Another start of the program on the same data folder asked for the window: it comes to the front (out of
  // a minimised state too).
  void present() {
    if (window_ != nullptr && !destroying_) gtk_window_present(window_);
  }

  // SIGTERM or SIGINT (a session logging out, a system shutting down, Ctrl+C): the window closes as its close
  // button closes it, the page saving what it holds first. A page that has not let the window go within the
  // bound is not waited for any longer, and a second signal closes at once.
  void close_for_signal() {
    if (window_ == nullptr || destroying_) return;
    if (signalled_) {
      close_window();
      return;
    }
    signalled_ = true;
    g_timeout_add(
        kSignalCloseMaxMs,
        [](gpointer self) -> gboolean {
          static_cast<Window*>(self)->close_window();
          return G_SOURCE_REMOVE;
        },
        this);
    gtk_window_close(window_);
  }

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
  // --- the window operations' port ---
  void page_listens(std::string_view event) override {
    // A page that starts listening to the window's visibility learns the state it starts in.
    if (event == kVisibilityEvent) send_visibility();
  }
  void hold_close(bool held) override { close_held_by_page_ = held; }
  double scale_factor() override { return gtk_widget_get_scale_factor(GTK_WIDGET(window_)); }
  lib::WindowSize size() override {
    int width = 0;
    int height = 0;
    gtk_window_get_size(window_, &width, &height);
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    return {width * scale, height * scale};
  }
  bool is_maximized() override { return gtk_window_is_maximized(window_) != FALSE; }
  void toggle_maximize() override {
    if (gtk_window_is_maximized(window_)) {
      gtk_window_unmaximize(window_);
    } else {
      gtk_window_maximize(window_);
    }
  }
  void destroy() override {
    // Let the reply reach the page before the view goes away.
    post_to_main([this] { close_window(); });
  }
  void file_dialog(const lib::FileDialogRequest& request, const lib::ReplyFn& reply) override {
    dialogs_.run(window_, request, reply);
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
  // How long a close after a signal waits for the page at most: the wait for its input, then its saves.
  static constexpr guint kSignalCloseMaxMs = 15'000;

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

  void close_window() {
    if (destroying_ || window_ == nullptr) return;
    destroying_ = true;
    gtk_widget_destroy(GTK_WIDGET(window_));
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
  lib::AppContext& context_;
  lib::DesktopShellOptions options_;
  PageEventSink events_;
  DesktopLauncher launcher_;
  lib::AppHandle app_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* web_view_ = nullptr;
  FileDialogs dialogs_;
  PageBridge bridge_{config_, context_, app_, *this};
  FileDrops drops_{[this](const std::string& payload) { send_event("window:drag-drop", payload); }};
  bool close_held_by_page_ = false;
  bool destroying_ = false;
  bool signalled_ = false;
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
};

void PageEventSink::emit(std::string_view event, std::string payload_json) {
  Window* window = window_;
  post_to_main([window, name = std::string(event), payload = std::move(payload_json)] {
    window->send_event(name, payload);
  });
}

std::expected<void, std::string> Window::build(GtkApplication* application) {
  const lib::WindowConfig& wc = config_.window;

  WebKitWebContext* web_context = webkit_web_context_new();
  register_page_scheme(web_context, config_);
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(web_context, TRUE);
    g_signal_connect(web_context, "automation-started", G_CALLBACK(&Window::on_automation_started), this);
  }

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  bridge_.attach(content);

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
  g_signal_connect(
      web_view_, "close",
      G_CALLBACK(+[](WebKitWebView*, gpointer self) { static_cast<Window*>(self)->close_window(); }), this);
  if (wc.drag_drop_enabled) drops_.attach(web_view_);

  window_ = GTK_WINDOW(gtk_application_window_new(application));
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
                   }),
                   this);

  std::string url = std::string(kPageOrigin) + "/" + wc.url;
  webkit_web_view_load_uri(web_view_, url.c_str());
  if (wc.visible) gtk_widget_show_all(GTK_WIDGET(window_));
  if (wc.focus) gtk_window_present(window_);
  return {};
}

// The application's name on the session bus, which makes the window the only one on its data folder: a second
// start finds the first under that name, asks it for its window and ends. The default data folder has the
// program's own name; any other folder (another XDG_DATA_HOME) a name of its own, derived from the folder's
// path, so that windows on two folders run side by side. Without a session bus GTK runs the window as a
// program of its own; the window then claims its data folder by a lock of the same name
// (lib/single_window.h).
std::string application_id() {
  auto folder = lib::default_app_data_dir();
  if (!folder) return {};
  GString_ usual(g_build_filename(g_get_home_dir(), ".local", "share", kApplicationId, nullptr));
  std::string path = folder->lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path == usual.get()) return kApplicationId;
  GString_ digest(g_compute_checksum_for_string(G_CHECKSUM_SHA256, path.c_str(), -1));
  return fmt::format("{}.Folder{}", kApplicationId, std::string_view(digest.get()).substr(0, 24));
}

// How long a start waits for a window of its data folder whose process is ending: a window that is gone
// lets its claim go as its process ends. A window still saving before it closes is still open, and is said
// to be. A window driven by WebDriver waits longer, as the driver starts one right after the last one went,
// on a machine that may be busy.
constexpr std::chrono::seconds kEndingWindowWait{2};
constexpr std::chrono::seconds kDrivenWindowWait{30};

// Says that the data folder's window is already open, in the interface's language, until the user closes the
// message or a stop signal comes. Without a session bus the running window cannot be asked to come forward.
void say_already_open(lib::AppContext& context, const std::string& why) {
  lib::AppHandle app;
  app.app_data_dir = &lib::default_app_data_dir;
  lib::CommandEnv env{context, app};
  const bool russian = lib::stored_interface_language(env) == "ru";
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s",
                             russian ? "Sonvira уже запущена" : "Sonvira is already open");
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(dialog), "%s",
      russian ? "Окно с этой папкой данных уже открыто: переключитесь на него."
              : "A window on this data folder is already open: switch to it.");
  gtk_window_set_title(GTK_WINDOW(dialog), "Sonvira");
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  std::vector<guint> sources;
  for (int signal_number : {SIGTERM, SIGINT}) {
    sources.push_back(g_unix_signal_add(
        signal_number,
        [](gpointer data) -> gboolean {
          gtk_dialog_response(GTK_DIALOG(data), GTK_RESPONSE_CLOSE);
          return G_SOURCE_CONTINUE;
        },
        dialog));
  }
  // Written once a stop signal closes the message, so that whoever reads it may end the start at once.
  std::fprintf(stderr, "sonvira: %s\n", why.c_str());
  gtk_dialog_run(GTK_DIALOG(dialog));
  for (guint source : sources) g_source_remove(source);
  gtk_widget_destroy(dialog);
}

struct Started {
  const lib::AppConfig& config;
  lib::AppContext& context;
  const lib::DesktopShellOptions& options;
  std::unique_ptr<Window> window;
  std::expected<void, std::string> result;
  std::vector<guint> signal_sources;
};

void on_activate(GtkApplication* application, gpointer data) {
  auto* started = static_cast<Started*>(data);
  if (started->window) {
    started->window->present();
    return;
  }
  started->window = std::make_unique<Window>(started->config, started->context, started->options);
  if (auto built = started->window->build(application); !built) {
    started->result = built;
    return;
  }
  for (int signal_number : {SIGTERM, SIGINT}) {
    started->signal_sources.push_back(g_unix_signal_add(
        signal_number,
        [](gpointer data) -> gboolean {
          auto* started = static_cast<Started*>(data);
          if (started->window) started->window->close_for_signal();
          return G_SOURCE_CONTINUE;
        },
        started));
  }
  if (started->options.started) started->options.started(started->window->app());
}

}  // namespace

std::expected<void, std::string> run_desktop_window(const lib::AppConfig& config, lib::AppContext& context,
                                                    const lib::DesktopShellOptions& options) {
  if (!gtk_init_check(nullptr, nullptr)) {
    return std::unexpected(
        std::string("cannot open a display for the window (is DISPLAY or WAYLAND_DISPLAY set?)"));
  }
  FileDialogs::prepare_language();
  std::string id = application_id();
  GPtr<GtkApplication> application(
      gtk_application_new(id.empty() ? nullptr : id.c_str(),
                          id.empty() ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS));
  // Registered here rather than by the run below, so that a start without a session bus is seen before any
  // window opens: the lock then stands in for the bus name, and a second start says the window is open.
  lib::WindowClaim claim;
  if (!id.empty()) {
    GApplication* app = G_APPLICATION(application.get());
    GError* error = nullptr;
    if (g_application_register(app, nullptr, &error) && !g_application_get_is_remote(app) &&
        g_application_get_dbus_connection(app) == nullptr) {
      auto claimed = lib::claim_single_window(g_get_user_runtime_dir(), id,
                                              options.automation ? kDrivenWindowWait : kEndingWindowWait);
      if (!claimed) {
        say_already_open(context, claimed.error());
        return {};
      }
      claim = std::move(*claimed);
    }
    g_clear_error(&error);
  }
  Started started{config, context, options, nullptr, {}, {}};
  g_signal_connect(application.get(), "activate", G_CALLBACK(&on_activate), &started);
  // The program reads no command line of its own.
  g_application_run(G_APPLICATION(application.get()), 0, nullptr);
  for (guint source : started.signal_sources) g_source_remove(source);
  return started.result;
}

}  // namespace sonvira::shell::gtk
