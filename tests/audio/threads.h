#pragma once

// The threads of the test process, for checks that a call leaves none behind.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <thread>

namespace sonvira::audio::testing {

inline std::size_t thread_count() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// The thread count once threads that were joined are gone from the list: a joined thread can still be
// listed for a moment while the system finishes its exit. Waits up to twenty seconds for `expected`, far
// above that moment even on a loaded machine. A count taken before a call can itself include such a
// thread of an earlier call, so a call that leaves none behind settles at or below it.
inline std::size_t settled_thread_count(std::size_t expected) {
  for (int i = 0; i < 2000 && thread_count() > expected; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return thread_count();
}

}  // namespace sonvira::audio::testing
