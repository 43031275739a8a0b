#include <gtest/gtest.h>

#include "support/ScriptRun.h"

namespace {

// Plays content/scenarios/guard-post.txt: the guard post's three guards run over, and revived
// once the player has driven away.
TEST(GuardPostRunTest, TheGuardsAreRunOverAndRevivedOnceThePlayerHasGone) {
  testing_support::FreshSave save("guard-post");
  auto [exitCode, out] = testing_support::PlayScenario("guard-post.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  EXPECT_TRUE(testing_support::InOrder(
      out, {"drive to GuardRoad", "drive through Guard(Clone)", "drive to ZoneRoad"}));
}

}  // namespace
