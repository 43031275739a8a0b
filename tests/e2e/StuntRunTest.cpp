#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/store/PreferenceStore.h"
#include "support/ScriptRun.h"

namespace {

// Plays content/scenarios/stunt.txt on a fresh save: the stunt course from the start bar to the
// result panel.
TEST(StuntRunTest, TheCourseIsOfferedDrivenAndPaidFromStartBarToResult) {
  testing_support::FreshSave save("stunt");
  auto [exitCode, out] = testing_support::PlayScenario("stunt.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  // The road in order: the ring, the self-accept into the loading panel, its interstitial, the
  // countdown, three payments, the end of the level and the result.
  ASSERT_TRUE(testing_support::InOrder(
      out,
      {"shows ChallengeName: \"Stunt Course\"", "shows OfferSeconds: \"1 seconds\"",
       "shows MissionLoadingTitle", "hides ChallengeName", "advert showWaitInterstitial",
       "bar MissionLoadingBar is full", "shows CountGO!", "shows CoinsLabel: \"11000\"",
       "shows CoinsLabel: \"12000\"", "shows CoinsLabel: \"13000\"",
       "analytics Mission_Is_Complete", "shows StuntCoins: \"15\"", "shows StuntPoints: \"6\""}));
  store::PreferenceStore saved(save.path());
  EXPECT_EQ(saved.GetInt("Currency"), 13000);
}

}  // namespace
