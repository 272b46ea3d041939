#include "platform/io_error.h"

#include <cerrno>
#include <cstring>

static_assert(ENOENT == 2, "is_not_found compares with the Linux value of ENOENT");

namespace sonvira::platform {

std::string os_error_message(int errnum) {
  // The GNU strerror_r returns a pointer either into `buffer` or to a static text.
  char buffer[256];
  const char* message = strerror_r(errnum, buffer, sizeof buffer);
  return message != nullptr ? std::string(message) : "Unknown error " + std::to_string(errnum);
}

IoError os_error(int errnum) {
  return IoError{os_error_message(errnum) + " (os error " + std::to_string(errnum) + ")", errnum};
}

IoError last_os_error() {
  return os_error(errno);
}

}  // namespace sonvira::platform
