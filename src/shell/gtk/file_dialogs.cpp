#include "shell/gtk/file_dialogs.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "lib/json_text.h"
#include "shell/gtk/gobject_ptr.h"

namespace sonvira::shell::gtk {
namespace {

// An extension as a glob that matches it in any letter case ("wav" as "*.[wW][aA][vV]"); the glob's own
// special characters are left out.
std::string case_insensitive_pattern(const std::string& extension) {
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

std::string dialog_result(GtkFileChooser* chooser, gint response, bool multiple) {
  if (response != GTK_RESPONSE_ACCEPT) return "null";
  if (!multiple) {
    GString_ name(gtk_file_chooser_get_filename(chooser));
    return name ? lib::json_text(name.get()) : "null";
  }
  GSList* names = gtk_file_chooser_get_filenames(chooser);
  std::string out = "[";
  for (GSList* it = names; it != nullptr; it = it->next) {
    if (out.size() > 1) out += ',';
    out += lib::json_text(static_cast<const char*>(it->data));
  }
  g_slist_free_full(names, g_free);
  return out + "]";
}

// GTK words its own parts of a dialog (the buttons, the places, the columns) through gettext, which takes the
// language from LANGUAGE before the locale, on each lookup. The dialogs follow the interface's language
// rather than the system's: where GTK ships that translation they are in it, else in English.
//
// gettext ignores LANGUAGE under the "C" locale, which is what a system without a configured language has;
// its messages are then taken under "C.UTF-8" (glibc's built-in locale, the same English texts), which lets
// LANGUAGE apply. LANGUAGE is made a variable of the environment at start-up, so that later changes only
// replace its value: setenv then swaps the one entry and never moves the environment another thread may be
// reading.
void prepare_dialog_language() {
  const char* messages = std::setlocale(LC_MESSAGES, nullptr);
  if (messages != nullptr && (std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0)) {
    std::setlocale(LC_MESSAGES, "C.UTF-8");
  }
  setenv("LANGUAGE", "", 0);
}

// A language name as the page sends it: two or three letters, with an optional region ("pt_BR").
bool is_language_name(const std::string& language) {
  if (language.size() < 2 || language.size() > 6) return false;
  std::size_t letters = 0;
  while (letters < language.size() && g_ascii_islower(language[letters])) ++letters;
  if (letters < 2 || letters > 3) return false;
  if (letters == language.size()) return true;
  if (language[letters] != '_' || language.size() - letters != 3) return false;
  return g_ascii_isupper(language[letters + 1]) && g_ascii_isupper(language[letters + 2]);
}

void use_dialog_language(const std::string& language) {
  if (!is_language_name(language)) return;
  const char* current = std::getenv("LANGUAGE");
  if (current != nullptr && language == current) return;
  setenv("LANGUAGE", language.c_str(), 1);
  // gettext keeps the texts it has looked up; a changed catalogue count makes it look them up again.
  textdomain(textdomain(nullptr));
}

}  // namespace

void FileDialogs::prepare_language() {
  prepare_dialog_language();
}

// A dialog being shown, with what its answer goes to.
struct FileDialogs::Pending {
  FileDialogs* dialogs;
  lib::ReplyFn reply;
  bool multiple;
};

void FileDialogs::run(GtkWindow* parent, const lib::FileDialogRequest& options, const lib::ReplyFn& reply) {
  const bool save = options.save;
  const bool multiple = options.multiple;
  const std::string& default_path = options.default_path;
  use_dialog_language(options.language);
  GtkFileChooserAction action = save                ? GTK_FILE_CHOOSER_ACTION_SAVE
                                : options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                    : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      options.title.empty() ? nullptr : options.title.c_str(), parent, action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_create_folders(chooser, options.can_create_directories || save);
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
  for (const lib::FileFilter& filter : options.filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      gtk_file_filter_add_pattern(gtk_filter, case_insensitive_pattern(extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);
  }
  auto* request = new Pending{this, reply, multiple};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
                     std::unique_ptr<Pending> req(static_cast<Pending*>(data));
                     GtkFileChooser* answered = GTK_FILE_CHOOSER(d);
                     if (response == GTK_RESPONSE_ACCEPT) req->dialogs->remember_folder(answered);
                     req->reply({true, dialog_result(answered, response, req->multiple)});
                     g_object_unref(d);
                   }),
                   request);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

std::string FileDialogs::starting_folder() const {
  if (!last_folder_.empty() && g_file_test(last_folder_.c_str(), G_FILE_TEST_IS_DIR)) return last_folder_;
  return g_get_home_dir();
}

void FileDialogs::remember_folder(GtkFileChooser* chooser) {
  GString_ chosen(gtk_file_chooser_get_filename(chooser));
  if (!chosen) return;
  if (gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER) {
    last_folder_ = chosen.get();
    return;
  }
  GString_ folder(g_path_get_dirname(chosen.get()));
  last_folder_ = folder.get();
}

}  // namespace sonvira::shell::gtk
