#include "ExitLimit.h"
#include "TransferTime.h"

#include <gtest/gtest.h>

namespace {

// Until the program sets a limit on its way out every request is served;
// from then on, what comes up to the limit is served and everything after it
// refused.
TEST(ExitLimit, RefusesEveryRequestPastTheLimitAndNoneBefore) {
  ExitLimit limit;
  EXPECT_FALSE(limit.Refuses(At(0)));
  EXPECT_FALSE(limit.Refuses(At(86'400'000)));
  limit.ServeNothingAfter(At(2000));
  EXPECT_FALSE(limit.Refuses(At(0)));
  EXPECT_FALSE(limit.Refuses(At(2000)));
  EXPECT_TRUE(limit.Refuses(At(2001)));
  EXPECT_TRUE(limit.Refuses(At(86'400'000)));
}

} // namespace
