#include <gtest/gtest.h>

#include "platform/store/PreferenceStore.h"
#include "support/ScriptRun.h"

namespace {

// Plays content/scenarios/police-chase.txt: two witnesses run over, each death's reward pop-up
// shown and gone, the pursuit cars behind the sports car, the 3-star step, and the fine paid with
// coins.
TEST(PoliceRunTest, AChaseEndsWithTheFinePaidInCoins) {
  testing_support::FreshSave save("police-chase");
  auto [exitCode, out] = testing_support::PlayScenario("police-chase.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  EXPECT_TRUE(testing_support::InOrder(
      out, {"drive to GunRange", "shows RewardPopUpText", "shows Star1: \"*\"", "hides CoinsLabel",
            "hides RewardPopUpText", "drive to ChaseRoadEnd", "shows RewardPopUpText",
            "shows Star3: \"*\"", "press PayFine", "analytics Fine_Is_Payed_By_Watch_Video",
            "analytics Fine_Is_Payed", "hides Star3", "shows CoinsLabel: \"9000\""}));
  store::PreferenceStore saved(save.path());
  EXPECT_EQ(saved.GetInt("Currency"), 9000);
}

// Plays content/scenarios/police-fine.txt: 999 coins are not enough; a watched video pays.
TEST(PoliceRunTest, TooFewCoinsShowTheNoticeAndAVideoPaysTheFine) {
  testing_support::FreshSave save("police-fine");
  auto [exitCode, out] = testing_support::PlayScenario("police-fine.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  EXPECT_TRUE(testing_support::InOrder(
      out, {"shows Star1: \"*\"", "press PayFine", "analytics Fine_Is_Payed",
            "shows FineNotEnoughCoinsTitle", "press PayFineByVideo", "advert reward paid",
            "analytics Fine_Is_Payed_By_Watch_Video", "hides Star1"}));
  store::PreferenceStore saved(save.path());
  EXPECT_EQ(saved.GetInt("Currency"), 999);
}

}  // namespace
