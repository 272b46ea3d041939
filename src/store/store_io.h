#pragma once

#include <chrono>

#include "platform/clock.h"
#include "platform/file_system.h"

namespace sonvira::store {

// How long a storage command waits for another process's command on the same folder to end.
inline constexpr std::chrono::milliseconds kStoreLockWait{5000};

// The file system and clock that the store works through; tests hand in a failing file system or a
// fixed clock, and a short wait for the folder's lock.
struct StoreIo {
  platform::FileSystem& fs;
  platform::Clock& clock;
  std::chrono::milliseconds lock_wait = kStoreLockWait;
};

inline StoreIo system_store_io() {
  return StoreIo{platform::system_file_system(), platform::system_clock()};
}

}  // namespace sonvira::store
