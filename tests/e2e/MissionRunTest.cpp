/*
 * Plays missions.txt on a fresh save, checks that the expected lines appear in order, and then
 * opens the save to compare the balance. The exit code and the order are fatal checks, so the save
 * is read only after a run that went as planned.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/store/PreferenceStore.h"
#include "support/ScriptRun.h"

namespace {

// Plays content/scenarios/missions.txt on a fresh save: one mission offered, driven and
// collected, the next rejected, accepted and failed on its countdown.
TEST(MissionRunTest, AMissionIsDrivenAndCollectedAndTheNextFailsOnItsCountdown) {
  testing_support::FreshSave save("missions");
  auto [exitCode, out] = testing_support::PlayScenario("missions.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  ASSERT_TRUE(testing_support::InOrder(
      out, {"shows MissionObjective: \"Take the parcel to the east yard\"",
            "analytics MissionAccepted (mission_index = 0)", "shows MissionTimerText: \"01:30\"",
            "shows MissionCompleteText", "shows MissionCompleteReward: \"500\"",
            "analytics MissionCompleted (mission_index = 0)",
            "analytics MissionNumberStart (mission_index = 1)", "shows CoinsLabel: \"10500\"",
            "analytics MissionRejected (mission_index = 1)",
            "analytics MissionAccepted (mission_index = 1)", "shows MissionFailedText",
            "shows MissionFailedPanelTitle"}));
  store::PreferenceStore saved(save.path());
  // This equals the label shown after the 500 reward, so the failed second mission must leave the
  // balance as it was.
  EXPECT_EQ(saved.GetInt("Currency"), 10500);
}

}  // namespace
