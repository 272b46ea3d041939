#include "lib/run.h"
#include "shell/gtk/desktop_window.h"

int main(int argc, char** argv) {
  return sonvira::lib::program_main(argc, argv, &sonvira::shell::gtk::run_desktop_window);
}
