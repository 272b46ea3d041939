#include "platform/clock.h"

#include <gtest/gtest.h>

#include "platform/io_error.h"

namespace sonvira::platform {
namespace {

using std::chrono::system_clock;

TEST(Clock, EpochCountsAreZeroBefore1970) {
  const auto before = system_clock::time_point(std::chrono::milliseconds(-1500));
  EXPECT_EQ(unix_ms(before), 0u);
  EXPECT_EQ(unix_ns(before), 0u);
  const auto at = system_clock::time_point(std::chrono::nanoseconds(1'700'000'000'123'456'789));
  EXPECT_EQ(unix_ms(at), 1'700'000'000'123u);
  EXPECT_EQ(unix_ns(at), 1'700'000'000'123'456'789u);
}

TEST(Clock, SystemClockIsAfter2020) {
  EXPECT_GT(unix_ms(system_clock().now()), 1'577'836'800'000u);
}

TEST(IoError, CarriesTheSystemMessageAndCode) {
  EXPECT_EQ(os_error(2).text, "No such file or directory (os error 2)");
  EXPECT_EQ(os_error(13).text, "Permission denied (os error 13)");
  EXPECT_TRUE(is_not_found(os_error(2)));
  EXPECT_FALSE(is_not_found(os_error(20)));  // not a folder: something is in the way
}

}  // namespace
}  // namespace sonvira::platform
