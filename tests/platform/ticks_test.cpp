/*
 * Checks that tickCountMs never goes backward and that sleepMs(30) lasts at least 30 milliseconds.
 */
#include "platform/ticks.h"

#include <gtest/gtest.h>

namespace velkaro {
namespace {

TEST(Ticks, AreMonotonicAndSleepLastsAtLeastItsTime) {
  const std::uint64_t start = tickCountMs();
  sleepMs(30);
  const std::uint64_t end = tickCountMs();
  EXPECT_GE(end - start, 30u);
  EXPECT_GE(tickCountMs(), end);
}

}  // namespace
}  // namespace velkaro
