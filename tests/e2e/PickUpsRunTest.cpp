#include <gtest/gtest.h>

#include "support/ScriptRun.h"

namespace {

// Plays content/scenarios/pickups.txt: the gem field's two zones, a gem driven over and one
// walked into, and the emptied zone laid again once the player has gone.
TEST(PickUpsRunTest, GemsAreDrivenOverWalkedIntoAndLaidAgain) {
  testing_support::FreshSave save("pickups");
  auto [exitCode, out] = testing_support::PlayScenario("pickups.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  EXPECT_TRUE(testing_support::InOrder(
      out, {"drive to GemRoad", "drive through Gem(Clone)", "walk to Gem(Clone)"}));
}

}  // namespace
