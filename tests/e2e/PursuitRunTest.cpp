#include <gtest/gtest.h>

#include "support/ScriptRun.h"

namespace {

// Plays content/scenarios/pursuit-spikes.txt: a strip laid across the road south bursts the
// sports car's tyres for the chase, and the fine repairs them.
TEST(PursuitRunTest, ASpikeStripBurstsTheTyresUntilTheFineIsPaid) {
  testing_support::FreshSave save("pursuit-spikes");
  auto [exitCode, out] = testing_support::PlayScenario("pursuit-spikes.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  EXPECT_TRUE(testing_support::InOrder(
      out, {"drive to SpikeWait", "drive to ChaseRoadMiddle", "shows Star1: \"*\"",
            "drive to ChaseRoadEnd", "shows Star3: \"*\"", "press PayFine", "hides Star3",
            "bar WearBar is full"}));
}

// Plays content/scenarios/pursuit-weapons.txt: the gun panel on foot, the car's gun shooting
// a witness, the pursuit cars' lights, and the arrest of a car that stands still.
TEST(PursuitRunTest, AShotWitnessBringsThePoliceAndStandingStillGetsTheCarBusted) {
  testing_support::FreshSave save("pursuit-weapons");
  auto [exitCode, out] = testing_support::PlayScenario("pursuit-weapons.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  EXPECT_TRUE(testing_support::InOrder(
      out, {"press EquipRifle", "press CloseWeapons", "drive to GunRange", "touch Fire",
            "shows Star1: \"*\"", "untouch Fire", "shows BustedPanelTitle: \"Busted\""}));
}

}  // namespace
