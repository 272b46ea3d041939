// sonvira-window-test: the real desktop window with WebKitWebDriver automation allowed, for the window smoke
// test. WebKitWebDriver starts it (with --automation, which is the only argument it accepts); it behaves as
// the program does, and besides sends an "analysis-progress" event for the job "window-smoke" every 200 ms
// from a worker thread, so the test sees events travel from a worker to the page.
//
// With SONVIRA_WINDOW_TEST_DIALOGS naming a folder, it also stands in for the user at the native file
// dialogs: when one shows, it writes its title, kind, starting folder and button labels (with the report's
// serial number and the count of file dialogs on screen) to "dialog.json" there, then carries out what the
// test writes into "dialog-do": "cancel", or "type PATH" (Ctrl+L, the path typed key by key, Enter: as a user
// at the keyboard does).
//
// In the same folder it carries out orders for the window itself written into "window-do": "cover" puts
// another window over the whole window, "uncover" takes it away, "type TEXT" hands the window the key
// presses of TEXT, "close" closes it as its close button (or Alt+F4) does (once no file dialog is
// shown), and "type-close TEXT" does both
// at once, as a user who types and presses Alt+F4 does. It takes each order away as it carries it out.

#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "commands/app_context.h"
#include "lib/app_config.h"
#include "lib/desktop_shell.h"
#include "shell/gtk/desktop_window.h"

namespace {

std::string dialogs_folder;
GtkWidget* reported_dialog = nullptr;
int waited_ticks = 0;
int reports = 0;

std::string json_text(const char* text) {
  std::string out = "\"";
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    if (*p == '"' || *p == '\\') out += '\\';
    out += *p;
  }
  return out + "\"";
}

const char* action_name(GtkFileChooserAction action) {
  switch (action) {
    case GTK_FILE_CHOOSER_ACTION_OPEN:
      return "open";
    case GTK_FILE_CHOOSER_ACTION_SAVE:
      return "save";
    case GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER:
      return "select-folder";
    default:
      return "create-folder";
  }
}

// The file dialog on screen (the last one when there are several), and how many there are.
GtkWidget* shown_file_dialog(int* shown = nullptr) {
  GtkWidget* found = nullptr;
  int count = 0;
  GList* windows = gtk_window_list_toplevels();
  for (GList* it = windows; it != nullptr; it = it->next) {
    auto* widget = GTK_WIDGET(it->data);
    if (GTK_IS_FILE_CHOOSER_DIALOG(widget) && gtk_widget_get_mapped(widget)) {
      found = widget;
      ++count;
    }
  }
  g_list_free(windows);
  if (shown != nullptr) *shown = count;
  return found;
}

// One key pressed and let go on the dialog, handed to GTK as the window system's events would be: to the
// dialog's focused widget, through its key bindings and input method.
void press(GtkWidget* dialog, guint keyval, GdkModifierType modifiers = static_cast<GdkModifierType>(0)) {
  // Each press has a time of its own, as the window system's events do.
  static guint32 time = 1;
  GdkWindow* window = gtk_widget_get_window(dialog);
  GdkDisplay* display = gdk_window_get_display(window);
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  guint16 keycode = 0;
  guint8 group = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count) &&
      count > 0) {
    keycode = static_cast<guint16>(keys[0].keycode);
    group = static_cast<guint8>(keys[0].group);
  }
  g_free(keys);
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(window));
    event->key.send_event = TRUE;
    event->key.time = ++time;
    event->key.state = modifiers;
    event->key.keyval = keyval;
    event->key.hardware_keycode = keycode;
    event->key.group = group;
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
}

void carry_out(GtkWidget* dialog, const std::string& order) {
  if (order == "cancel") {
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  } else if (order.rfind("type ", 0) == 0) {
    press(dialog, GDK_KEY_l, GDK_CONTROL_MASK);
    // A save dialog's name field holds the suggested name: the typed path replaces it.
    if (gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)) == GTK_FILE_CHOOSER_ACTION_SAVE) {
      press(dialog, GDK_KEY_a, GDK_CONTROL_MASK);
    }
    for (char c : order.substr(5)) press(dialog, gdk_unicode_to_keyval(static_cast<unsigned char>(c)));
    press(dialog, GDK_KEY_Return);
  }
}

// Writes `text` to `name` in the dialogs folder in one step, so the test never reads half of it.
void publish(const char* name, const std::string& text) {
  namespace fs = std::filesystem;
  fs::path target = fs::path(dialogs_folder) / name;
  fs::path part = target;
  part += ".part";
  std::ofstream(part) << text;
  std::error_code ignored;
  fs::rename(part, target, ignored);
}

// The program's own window (the first toplevel that is no file dialog, no popup such as a tooltip, and not
// the cover).
GtkWidget* cover = nullptr;
GtkWidget* main_window() {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* it = windows; it != nullptr && found == nullptr; it = it->next) {
    auto* widget = GTK_WIDGET(it->data);
    if (widget != cover && !GTK_IS_FILE_CHOOSER_DIALOG(widget) &&
        gtk_window_get_window_type(GTK_WINDOW(widget)) == GTK_WINDOW_TOPLEVEL &&
        gtk_widget_get_mapped(widget)) {
      found = widget;
    }
  }
  g_list_free(windows);
  return found;
}

void carry_out_window_order(const std::string& order) {
  GtkWidget* window = main_window();
  if (window == nullptr) return;
  if (order == "cover" && cover == nullptr) {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    gtk_window_get_position(GTK_WINDOW(window), &x, &y);
    gtk_window_get_size(GTK_WINDOW(window), &width, &height);
    cover = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(cover), "cover");
    gtk_window_set_decorated(GTK_WINDOW(cover), FALSE);
    gtk_window_move(GTK_WINDOW(cover), x - 20, y - 20);
    gtk_window_set_default_size(GTK_WINDOW(cover), width + 40, height + 40);
    gtk_widget_show(cover);
  } else if (order == "uncover" && cover != nullptr) {
    gtk_widget_destroy(cover);
    cover = nullptr;
  } else if (order == "close") {
    gtk_window_close(GTK_WINDOW(window));
  } else if (order.rfind("type ", 0) == 0 || order.rfind("type-close ", 0) == 0) {
    bool close = order.rfind("type-close ", 0) == 0;
    // The keys go where the user's would: to the page's view, holding the window's focus.
    if (GtkWidget* view = gtk_bin_get_child(GTK_BIN(window))) gtk_widget_grab_focus(view);
    for (char c : order.substr(close ? 11 : 5))
      press(window, gdk_unicode_to_keyval(static_cast<unsigned char>(c)));
    if (close) gtk_window_close(GTK_WINDOW(window));
  }
}

gboolean watch_dialogs(gpointer) {
  namespace fs = std::filesystem;
  {
    fs::path window_order = fs::path(dialogs_folder) / "window-do";
    std::ifstream in(window_order);
    if (in) {
      std::string order((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      in.close();
      // A close waits for the file dialog to go (GTK passes no close to a window under a modal dialog), as a
      // user's Alt+F4 comes once the dialog is gone.
      if (order != "close" || shown_file_dialog() == nullptr) {
        std::error_code ignored;
        fs::remove(window_order, ignored);
        carry_out_window_order(order);
      }
    }
  }
  int shown = 0;
  GtkWidget* dialog = shown_file_dialog(&shown);
  if (dialog == nullptr) {
    reported_dialog = nullptr;
    return G_SOURCE_CONTINUE;
  }
  if (dialog != reported_dialog) {
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gchar* folder = gtk_file_chooser_get_current_folder(chooser);
    // GTK knows the folder it shows once it has read it; "Recent" has none.
    if (folder == nullptr && ++waited_ticks < 20) return G_SOURCE_CONTINUE;
    waited_ticks = 0;
    reported_dialog = dialog;
    // The serial number and the count of dialogs on screen tell a test what it met when a report is not
    // the one it asked for.
    // The labels of its cancel and accept buttons, as GTK words them.
    auto label = [dialog](int response) {
      GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
      return json_text(button != nullptr && GTK_IS_BUTTON(button) ? gtk_button_get_label(GTK_BUTTON(button))
                                                                  : "");
    };
    std::string report = fmt::format(
        "{{\"title\":{},\"action\":\"{}\",\"folder\":{},\"buttons\":[{},{}],\"serial\":{},\"shown\":{}}}",
        json_text(gtk_window_get_title(GTK_WINDOW(dialog))),
        action_name(gtk_file_chooser_get_action(chooser)),
        folder != nullptr ? json_text(folder) : std::string("null"), label(GTK_RESPONSE_CANCEL),
        label(GTK_RESPONSE_ACCEPT), ++reports, shown);
    g_free(folder);
    publish("dialog.json", report);
  }
  fs::path order_file = fs::path(dialogs_folder) / "dialog-do";
  std::ifstream in(order_file);
  if (!in) return G_SOURCE_CONTINUE;
  std::string order((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::error_code ignored;
  fs::remove(order_file, ignored);
  carry_out(dialog, order);
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace sonvira;
  lib::DesktopShellOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;
  }
  auto config = lib::build_app_config_on_large_stack();
  if (!config) {
    fmt::print(stderr, "{}\n", config.error());
    return 101;
  }
  commands::AppContext context;
  std::atomic<bool> done{false};
  std::thread ticker;
  static std::string close_trigger;
  if (const char* path = std::getenv("SONVIRA_WINDOW_TEST_CLOSE")) close_trigger = path;
  if (const char* folder = std::getenv("SONVIRA_WINDOW_TEST_DIALOGS")) dialogs_folder = folder;
  options.started = [&](commands::AppHandle& app) {
    if (!dialogs_folder.empty()) g_timeout_add(100, &watch_dialogs, nullptr);
    if (!close_trigger.empty()) {
      g_timeout_add(
          100,
          [](gpointer) -> gboolean {
            std::error_code ignored;
            if (!std::filesystem::remove(close_trigger, ignored)) return G_SOURCE_CONTINUE;
            GList* windows = gtk_window_list_toplevels();
            for (GList* it = windows; it != nullptr; it = it->next) gtk_window_close(GTK_WINDOW(it->data));
            g_list_free(windows);
            return G_SOURCE_CONTINUE;
          },
          nullptr);
    }
    ticker = std::thread([&done, &app] {
      for (int tick = 1; !done.load(); ++tick) {
        double progress = (tick % 10) / 10.0;
        app.emit("analysis-progress",
                 fmt::format("{{\"jobId\":\"window-smoke\",\"progress\":{}}}", progress));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    });
  };
  auto ran = shell::gtk::run_desktop_window(*config, context, options);
  done = true;
  if (ticker.joinable()) ticker.join();
  if (!ran) {
    fmt::print(stderr, "failed to run Sonvira application: {}\n", ran.error());
    return 101;
  }
  return 0;
}
