#include "platform/clock.h"

namespace sonvira::platform {
namespace {

class SystemClock final : public Clock {
 public:
  std::chrono::system_clock::time_point now() override { return std::chrono::system_clock::now(); }
};

template <class Unit>
std::uint64_t since_epoch(std::chrono::system_clock::time_point at) {
  const auto count = std::chrono::duration_cast<Unit>(at.time_since_epoch()).count();
  return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

}  // namespace

Clock& system_clock() {
  static SystemClock clock;
  return clock;
}

std::uint64_t unix_ms(std::chrono::system_clock::time_point at) {
  return since_epoch<std::chrono::milliseconds>(at);
}

std::uint64_t unix_ns(std::chrono::system_clock::time_point at) {
  return since_epoch<std::chrono::nanoseconds>(at);
}

}  // namespace sonvira::platform
