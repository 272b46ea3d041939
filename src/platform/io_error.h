#pragma once

#include <string>

namespace sonvira::platform {

// One failed file-system operation, as the user reads it. For a failure reported by the operating
// system `os_code` is its errno value and `text` the system's message followed by " (os error N)";
// a failure found by our own code (a file that is not UTF-8) has `os_code` 0 and only its text.
struct IoError {
  std::string text;
  int os_code = 0;

  bool operator==(const IoError&) const = default;
};

// The system's message for errno value `errnum`, without the code ("No such file or directory").
std::string os_error_message(int errnum);

// The error for errno value `errnum`: "No such file or directory (os error 2)".
IoError os_error(int errnum);

// `os_error(errno)`, for use right after a failed system call.
IoError last_os_error();

// True only when the path named in the failed call does not exist. Other failures (no permission,
// not a folder, I/O trouble) mean that something is there but cannot be used.
inline bool is_not_found(const IoError& error) {
  return error.os_code == 2;
}

}  // namespace sonvira::platform
