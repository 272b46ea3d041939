#include "shell/gtk/desktop_launcher.h"

#include <gio/gio.h>

#include <memory>

#include "shell/gtk/gobject_ptr.h"

namespace sonvira::shell::gtk {
namespace {

struct RevealRequest {
  std::string uri;
  std::string folder_uri;
};
// How long the file manager may take to answer before its folder is opened instead.
constexpr int kShowItemsTimeoutMs = 5000;

void open_folder(const RevealRequest& request) {
  g_app_info_launch_default_for_uri(request.folder_uri.c_str(), nullptr, nullptr);
}

void on_shown(GObject* source, GAsyncResult* result, gpointer data) {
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

void on_bus(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<RevealRequest> request(static_cast<RevealRequest*>(data));
  GPtr<GDBusConnection> bus(g_bus_get_finish(result, nullptr));
  if (!bus) return open_folder(*request);
  const gchar* uris[] = {request->uri.c_str(), nullptr};
  g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, kShowItemsTimeoutMs, nullptr, &on_shown,
                         request.release());
}

}  // namespace

std::expected<void, std::string> DesktopLauncher::open_url(std::string_view url) {
  GError* error = nullptr;
  std::string text(url);
  if (!g_app_info_launch_default_for_uri(text.c_str(), nullptr, &error)) {
    std::string message = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    return std::unexpected(message);
  }
  return {};
}

std::expected<void, std::string> DesktopLauncher::reveal_path(const std::filesystem::path& path) {
  GPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GPtr<GFile> parent(g_file_get_parent(file.get()));
  if (!parent) return std::unexpected(std::string("the file has no parent folder"));
  GString_ uri(g_file_get_uri(file.get()));
  GString_ parent_uri(g_file_get_uri(parent.get()));
  auto* request = new RevealRequest{uri.get(), parent_uri.get()};
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, &on_bus, request);
  return {};
}

}  // namespace sonvira::shell::gtk
