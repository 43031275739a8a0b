#include <gtest/gtest.h>

#include "support/ScriptRun.h"

namespace {

// Plays content/scenarios/lod.txt: the driven car runs every part near the camera and none once
// the camera has gone with a car spawned across the city.
TEST(LodRunTest, AFarCarDropsItsParts) {
  testing_support::FreshSave save("lod");
  auto [exitCode, out] = testing_support::PlayScenario("lod.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  EXPECT_TRUE(testing_support::InOrder(out, {"press EnterCar", "done"}));
}

}  // namespace
