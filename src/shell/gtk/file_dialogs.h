#pragma once
// The window's native file dialogs: an open, folder or save dialog over the window, as the page asked for
// it, answered with the chosen path (or paths) when it closes.

#include <gtk/gtk.h>

#include <string>

#include "lib/window_operations.h"

namespace sonvira::shell::gtk {

class FileDialogs {
 public:
  // Readies the process for dialogs worded in the interface's language; called once GTK is initialised and
  // before the window's work begins (it sets the environment, which no other thread reads at that moment).
  static void prepare_language();

  // Shows a modal dialog over `parent`; `reply` takes the chosen path, the chosen paths (a multiple open)
  // or null (cancelled) once the dialog closes. The dialogs must not outlive this object.
  void run(GtkWindow* parent, const lib::FileDialogRequest& request, const lib::ReplyFn& reply);

 private:
  struct Pending;

  // The folder a dialog starts in: the one last used while the program runs, as long as it still exists,
  // else the home folder.
  std::string starting_folder() const;
  // Keeps the folder of an accepted dialog: a chosen folder itself, else the folder of the chosen file.
  void remember_folder(GtkFileChooser* chooser);

  std::string last_folder_;
};

}  // namespace sonvira::shell::gtk
