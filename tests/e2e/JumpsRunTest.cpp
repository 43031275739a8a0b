#include <gtest/gtest.h>

#include "support/ScriptRun.h"

namespace {

// Plays content/scenarios/jumps.txt on a fresh save: a jump off the mega ramp measured and
// praised, a car on its roof reset upright, the assistant on the new copy after getting out and
// in again, and the best back at 0 in a reloaded scene.
TEST(JumpsRunTest, AMegaRampJumpIsMeasuredPraisedAndForgottenWithTheScene) {
  testing_support::FreshSave save("jumps");
  auto [exitCode, out] = testing_support::PlayScenario("jumps.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  ASSERT_TRUE(testing_support::InOrder(
      out, {"shows CountGO!", "untouch Gas",
            "shows JumpDistance: \"Jump Distance: ", "button ExitCar hidden", "hides JumpDistance",
            "shows WellDone: \"Well Done!\"", "hides WellDone", "tilt the car to roll 180",
            "press ResetCar", "press ExitCar", "press EnterCar",
            "tilt the car to roll 0° and pitch 30°", "press ResetCar", "shows Count3"}));
}

}  // namespace
