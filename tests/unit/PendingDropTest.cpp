#include "PendingDrop.h"
#include "TransferTime.h"

#include <gtest/gtest.h>

namespace {

// A drop whose source sends nothing is given up after TransferStallLimit;
// while this program reads a drop's text itself, the transfer's own limits
// hold instead.
TEST(PendingDrop, StallsAfterTheStallLimitWhileNothingArrives) {
  const long long stall = Ms(TransferStallLimit);
  PendingDrop drop{true, 0x300001, 0x200001, 900, At(500)};
  EXPECT_FALSE(drop.StalledAt(false, At(500 + stall)));
  EXPECT_TRUE(drop.StalledAt(false, At(501 + stall)));
  EXPECT_FALSE(drop.StalledAt(true, At(501 + stall)));
  EXPECT_FALSE(PendingDrop{}.StalledAt(false, At(10 * stall)));
}

} // namespace
