#include <gtest/gtest.h>

#include "support/ScriptRun.h"

namespace {

// Plays content/scenarios/side-activities.txt: the dog fetches its ball twice, then the traffic
// car's challenge is declined, taken and won, and taken again and lost.
TEST(SideActivitiesRunTest, TheDogFetchesAndTheTrafficCarIsRacedWonAndLost) {
  testing_support::FreshSave save("side-activities");
  auto [exitCode, out] = testing_support::PlayScenario("side-activities.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  EXPECT_TRUE(testing_support::InOrder(
      out, {"press ThrowBall", "advert showWaitInterstitial", "analytics Dog_Collect_Ball",
            "press ThrowBall", "analytics Dog_Collect_Ball", "shows RaceOfferTitle", "press RaceNo",
            "shows RaceOfferTitle", "press RaceYes", "shows Count3", "shows CountGO!",
            "shows RaceWonTitle", "press RaceWonContinue", "analytics Mission_Is_Complete",
            "press RaceYes", "analytics Mission_Is_Complete", "shows RaceLostTitle",
            "press RaceLostContinue"}));
}

}  // namespace
