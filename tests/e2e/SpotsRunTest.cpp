#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/store/PreferenceStore.h"
#include "support/ScriptRun.h"

namespace {

// Plays content/scenarios/spots.txt on a fresh save: the spring jump's advert, then the speed
// road's gold, star, near miss and camera.
TEST(SpotsRunTest, TheJumpCounterAndTheSpeedRoadPlayInTheCity) {
  testing_support::FreshSave save("spots");
  auto [exitCode, out] = testing_support::PlayScenario("spots.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  ASSERT_TRUE(testing_support::InOrder(
      out, {"shows JumpCounter: \"4\"", "shows JumpCounter: \"AD\"", "advert showWaitInterstitial",
            "shows JumpCounter: \"5\"", "shows GoldFound: \"Gold Found  1/2\"",
            "shows CoinsLabel: \"11000\"",
            "shows SpeedCaptured: \"Congratulations! You've captured an incredible speed of: "
            "<color=#00FF00>",
            " km/h</color>\"", "hides SpeedAchieved"}));
  EXPECT_EQ(out.find("shows SpeedTooLow"), std::string::npos) << out;
  store::PreferenceStore saved(save.path());
  EXPECT_EQ(saved.GetInt("Currency"), 11000);
}

}  // namespace
