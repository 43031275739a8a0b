#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/store/PreferenceStore.h"
#include "support/ScriptRun.h"

namespace {

// Plays content/scenarios/megaramp.txt on a fresh save: the mega-ramp level taken, jumped and
// finished, a declined offer, and a time-over inside the level.
TEST(MegaRampRunTest, TheLevelIsJumpedFinishedDeclinedAndTimedOutInTheCity) {
  testing_support::FreshSave save("megaramp");
  auto [exitCode, out] = testing_support::PlayScenario("megaramp.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  // The road in order: the ring, the self-accept into the loading panel with the level timer,
  // the end of the level and its result three seconds later, the continue button's
  // interstitial, the declined ring's interstitial, and the second run out of time.
  ASSERT_TRUE(testing_support::InOrder(
      out,
      {"shows ChallengeName: \"Mega Ramp\"", "shows OfferSeconds: \"1 seconds\"",
       "shows MissionLoadingTitle", "shows TimerText: \"03:00\"", "shows CountGO!",
       "analytics Mission_Is_Complete", "hides TimerText", "shows MegaRampCoins: \"1200\"",
       "shows MegaRampPoints: \"250\"", "press MegaRampContinue", "advert showWaitInterstitial",
       "shows ChallengeName: \"Mega Ramp\"", "advert showWaitInterstitial", "drive to MegaRampBack",
       "shows ChallengeName: \"Mega Ramp\"", "shows TimerText: \"00:29\"",
       "shows TimerText: \"00:00\"", "shows TimeOverTitle"}));
  EXPECT_EQ(out.find("analytics Mission_Is_Complete", out.find("drive to MegaRampBack")),
            std::string::npos)
      << "a time-over is no completion\n"
      << out;
  store::PreferenceStore saved(save.path());
  EXPECT_FALSE(saved.HasKey("Currency")) << "the mega ramp pays nothing";
}

}  // namespace
