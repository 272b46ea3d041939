#include "store_fixtures.h"

#include <gtest/gtest.h>

#include "store/store_validation.h"

namespace sonvira::store {
namespace {

// The fixtures the benchmark and the scenario tests rely on are valid stores.
TEST(StoreFixtures, StoreAtTheLimitsIsValid) {
  const auto store = testing::store_at_limits(2);
  const auto valid = validate_store(store);
  EXPECT_TRUE(valid) << storage_error_message(valid.error());
  EXPECT_EQ(store.analysisHistory.size(), 100u);
  EXPECT_EQ(store.trackProjects.size(), 50u);
}

}  // namespace
}  // namespace sonvira::store
