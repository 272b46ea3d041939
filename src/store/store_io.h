#pragma once

#include "platform/clock.h"
#include "platform/file_system.h"

namespace sonvira::store {

// The file system and clock that the store works through; tests hand in a failing file system or a
// fixed clock.
struct StoreIo {
  platform::FileSystem& fs;
  platform::Clock& clock;
};

inline StoreIo system_store_io() {
  return StoreIo{platform::system_file_system(), platform::system_clock()};
}

}  // namespace sonvira::store
