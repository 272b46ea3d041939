/*
 * Turns GTK's drag signals on the web view into JSON events for the `send_` callback. The first
 * motion with files requests their URI list, whose arrival in on_drag_data_received becomes
 * "enter"; later motions become "over", and a drop requests the list again for "drop". The
 * handlers share three flags that tell which stage the drag is in, and a timer that holds "leave"
 * back until it is clear that no drop follows.
 */
#include "shell/gtk/file_drops.h"

#include <fmt/format.h>

#include <utility>

#include "lib/json_text.h"

namespace sonvira::shell::gtk {
namespace {

// A URI that names no local file (a web link, say) fails to convert and is skipped, so the result
// may be shorter than the list, or empty.
std::vector<std::string> paths_from(GtkSelectionData* data) {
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

// A drag that started in this program (text or an element dragged inside the page).
bool is_page_drag(GdkDragContext* context) {
  return gtk_drag_get_source_widget(context) != nullptr;
}

// The temporary list holds URI targets alone, so a source that offers none of them, such as plain
// text, gives GDK_NONE.
GdkAtom uri_list_target(GtkWidget* widget, GdkDragContext* context) {
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_uri_targets(list, 0);
  GdkAtom target = gtk_drag_dest_find_target(widget, context, list);
  gtk_target_list_unref(list);
  return target;
}

}  // namespace

FileDrops::FileDrops(Send send) : send_(std::move(send)) {}

void FileDrops::attach(WebKitWebView* view) {
  view_ = view;
  g_signal_connect(view, "drag-motion", G_CALLBACK(&FileDrops::on_drag_motion), this);
  g_signal_connect(view, "drag-drop", G_CALLBACK(&FileDrops::on_drag_drop), this);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(&FileDrops::on_drag_data_received), this);
  g_signal_connect(view, "drag-leave", G_CALLBACK(&FileDrops::on_drag_leave), this);
}

// `type` is written unescaped and must be a plain word. Null `paths` leaves the key out, while an
// empty list is written as [].
std::string FileDrops::drop_payload(const char* type, const std::vector<std::string>* paths,
                                    bool with_position) const {
  std::string out = fmt::format("{{\"type\":\"{}\"", type);
  if (paths != nullptr) {
    out += ",\"paths\":[";
    for (std::size_t i = 0; i < paths->size(); ++i) {
      if (i > 0) out += ',';
      out += lib::json_text((*paths)[i].c_str());
    }
    out += ']';
  }
  if (with_position) {
    // GTK gives logical pixels: at a scale factor of 2, a pointer at (100, 40) is sent as (200,
    // 80).
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(view_));
    out += fmt::format(",\"position\":{{\"x\":{},\"y\":{}}}", drag_x_ * scale, drag_y_ * scale);
  }
  return out + "}";
}

gboolean FileDrops::on_drag_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                                   gpointer self) {
  auto* w = static_cast<FileDrops*>(self);
  // Drags inside the page (and drags without files) stay the view's own.
  if (is_page_drag(context)) return FALSE;
  GdkAtom target = uri_list_target(widget, context);
  if (target == GDK_NONE) {
    // No action refuses the drag; TRUE still ends the signal here, so the view's own handler does
    // not run.
    gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
    return TRUE;
  }
  w->drag_x_ = x;
  w->drag_y_ = y;
  w->cancel_pending_leave();
  if (!w->drag_active_) {
    w->drag_active_ = true;
    w->drop_pending_ = false;
    // Until this data arrives `entered_` stays false, which keeps "over" from being sent before
    // "enter".
    gtk_drag_get_data(widget, context, target, time);  // paths for the "enter" event
  } else if (w->entered_) {
    w->send_(w->drop_payload("over", nullptr, true));
  }
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

gboolean FileDrops::on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                                 gpointer self) {
  auto* w = static_cast<FileDrops*>(self);
  if (is_page_drag(context)) return FALSE;
  GdkAtom target = uri_list_target(widget, context);
  w->cancel_pending_leave();
  if (target == GDK_NONE) {
    gtk_drag_finish(context, FALSE, FALSE, time);
    return TRUE;
  }
  w->drag_x_ = x;
  w->drag_y_ = y;
  // Set before the request, since this flag is how on_drag_data_received tells a drop's data from
  // an enter's.
  w->drop_pending_ = true;
  gtk_drag_get_data(widget, context, target, time);
  return TRUE;
}

void FileDrops::on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint,
                                      GtkSelectionData* data, guint, guint time, gpointer self) {
  auto* w = static_cast<FileDrops*>(self);
  if (is_page_drag(context)) return;
  // The view must never see the data: it would navigate to the dropped file.
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  std::vector<std::string> paths = paths_from(data);
  if (w->drop_pending_) {
    w->drop_pending_ = false;
    w->drag_active_ = false;
    w->entered_ = false;
    w->send_(w->drop_payload("drop", &paths, true));
    gtk_drag_finish(context, !paths.empty(), FALSE, time);
    return;
  }
  if (w->drag_active_ && !w->entered_) {
    w->entered_ = true;
    w->send_(w->drop_payload("enter", &paths, true));
  }
}

void FileDrops::on_drag_leave(GtkWidget*, GdkDragContext* context, guint, gpointer self) {
  // GTK sends a leave right before a drop as well; the leave is only reported when no drop follows.
  auto* w = static_cast<FileDrops*>(self);
  if (is_page_drag(context) || !w->drag_active_) return;
  w->cancel_pending_leave();
  w->leave_source_ = g_timeout_add(
      50,
      [](gpointer data) -> gboolean {
        auto* win = static_cast<FileDrops*>(data);
        // Returning G_SOURCE_REMOVE destroys the source, so its id is cleared first;
        // cancel_pending_leave must not remove it again.
        win->leave_source_ = 0;
        if (win->drop_pending_) return G_SOURCE_REMOVE;
        // A drag that left before its paths arrived was never announced, so it ends without a
        // "leave".
        bool was_entered = win->entered_;
        win->drag_active_ = false;
        win->entered_ = false;
        if (was_entered) win->send_("{\"type\":\"leave\"}");
        return G_SOURCE_REMOVE;
      },
      w);
}

void FileDrops::cancel_pending_leave() {
  if (leave_source_ != 0) {
    g_source_remove(leave_source_);
    leave_source_ = 0;
  }
}

}  // namespace sonvira::shell::gtk
