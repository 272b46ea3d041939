#include "lib/run.h"

int main(int argc, char** argv) {
  return sonvira::lib::program_main(argc, argv);
}
