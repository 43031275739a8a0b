#include <gtest/gtest.h>

#include "support/ScriptRun.h"

namespace {

// Plays content/scenarios/stuck.txt on a fresh save: out of a wrecked and an empty car, a pause
// in the frame of getting in and during a timed mission, a mission accepted on foot, the timed
// advert of a player who has rated, the race's pause and a car that leaves the city.
TEST(StuckRunTest, NothingLeavesTheGameStuckOrSlowed) {
  testing_support::FreshSave save("stuck");
  auto [exitCode, out] = testing_support::PlayScenario("stuck.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  EXPECT_TRUE(testing_support::InOrder(
      out,
      {"shows DamagePanelTitle", "analytics PLAYER_HAS_EXITED_THE_VEHICLE",
       "hides DamagePanelTitle", "analytics PLAYER_HAS_ENTERED_THE_VEHICLE",
       "shows DamagePanelTitle", "shows FuelPanelTitle", "hides FuelPanelTitle",
       "shows TimedAdTitle", "analytics PLAYER_HAS_EXITED_THE_VEHICLE",
       "analytics PLAYER_HAS_ENTERED_THE_VEHICLE", "analytics MissionAccepted (mission_index = 0)",
       "shows MissionFailedPanelTitle", "shows RaceOptionsPanelTitle"}));
}

}  // namespace
