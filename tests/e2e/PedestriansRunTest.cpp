#include <gtest/gtest.h>

#include "support/ScriptRun.h"

namespace {

// Plays content/scenarios/pedestrians.txt: the walkers, the AI characters under their cap, the
// street lamps placed and cleared, and a drive into the crowd at the square that calls the
// police three times.
TEST(PedestriansRunTest, TheCrowdAtTheSquareCallsThePolice) {
  testing_support::FreshSave save("pedestrians");
  auto [exitCode, out] = testing_support::PlayScenario("pedestrians.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  EXPECT_TRUE(testing_support::InOrder(
      out, {"press EnterCar", "drive to CrowdSquareFar", "shows Star1: \"*\"", "hides CoinsLabel",
            "shows Star3: \"*\""}));
}

}  // namespace
