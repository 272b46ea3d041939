#pragma once
// Files dragged onto the window from outside it, reported to the page with their paths and physical
// positions ("enter", "over", "drop", "leave") instead of being opened by the view. Drags inside the page
// stay the view's own.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

namespace sonvira::shell::gtk {

class FileDrops {
 public:
  // Takes each report's JSON payload.
  using Send = std::function<void(const std::string& payload)>;
  explicit FileDrops(Send send);

  // Takes the drags of `view`, which must not outlive this object.
  void attach(WebKitWebView* view);

 private:
  std::string drop_payload(const char* type, const std::vector<std::string>* paths, bool with_position) const;
  void cancel_pending_leave();

  static gboolean on_drag_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                                 gpointer self);
  static gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                               gpointer self);
  static void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint,
                                    GtkSelectionData* data, guint, guint time, gpointer self);
  static void on_drag_leave(GtkWidget*, GdkDragContext* context, guint, gpointer self);

  Send send_;
  WebKitWebView* view_ = nullptr;
  bool drag_active_ = false;
  bool entered_ = false;
  bool drop_pending_ = false;
  gint drag_x_ = 0;
  gint drag_y_ = 0;
  guint leave_source_ = 0;
};

}  // namespace sonvira::shell::gtk
