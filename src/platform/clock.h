#pragma once

#include <chrono>
#include <cstdint>

namespace sonvira::platform {

// The system clock as a seam, so that tests can name the time.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::system_clock::time_point now() = 0;
};

// The real wall clock.
Clock& system_clock();

// A clock that stands still at a time the test sets; `advance` moves it.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(std::chrono::system_clock::time_point at) : at_(at) {}
  std::chrono::system_clock::time_point now() override { return at_; }
  void set(std::chrono::system_clock::time_point at) { at_ = at; }
  void advance(std::chrono::system_clock::duration by) { at_ += by; }

 private:
  std::chrono::system_clock::time_point at_;
};

// Whole milliseconds since the Unix epoch; 0 for a time before 1970.
std::uint64_t unix_ms(std::chrono::system_clock::time_point at);

// Whole nanoseconds since the Unix epoch; 0 for a time before 1970.
std::uint64_t unix_ns(std::chrono::system_clock::time_point at);

// The time point `ms` milliseconds after the Unix epoch, for tests and fixtures.
inline std::chrono::system_clock::time_point from_unix_ms(std::uint64_t ms) {
  return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
}

}  // namespace sonvira::platform
