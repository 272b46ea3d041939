#include <cstdio>

// The desktop window is not built yet; say so instead of pretending to start.
int main() {
  std::fputs("Sonvira: the desktop window is not available in this build yet.\n", stderr);
  return 0;
}
