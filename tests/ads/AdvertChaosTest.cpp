#include <gtest/gtest.h>

#include "support/AdvertChaos.h"
#include "support/AdvertProfiles.h"

namespace {

// Random sessions through the menus and the city on random fault profiles: no crash, no reward
// paid twice or to a destroyed receiver, no kind left loading. Fifty sessions take 20 to 30 s
// under the address sanitizer; the long run is bench/ads_chaos.
class AdvertChaosTest : public testing::Test, public testing_support::AdvertProfiles {};

TEST_P(AdvertChaosTest, RandomSessionsLeaveNoFault) {
  testing_support::AdvertChaos chaos(13, GetParam());
  const testing_support::ChaosFigures f = chaos.run(0, 50);
  for (const std::string& fault : f.faults) ADD_FAILURE() << fault;
  EXPECT_EQ(f.crashes, 0);
  EXPECT_EQ(f.doubleRewards, 0);
  EXPECT_EQ(f.rewardsToDestroyed, 0);
  EXPECT_EQ(f.stuckLoading, 0);
  // The walk reached the adverts at all: something was shown and something paid.
  EXPECT_GT(f.interstitials, 0);
  EXPECT_GT(f.rewards, 0);
}

INSTANTIATE_TEST_SUITE_P(AsWritten, AdvertChaosTest, testing::Values(""));
INSTANTIATE_TEST_SUITE_P(NoLatency, AdvertChaosTest, testing::Values(testing_support::kNoLatency));

}  // namespace
