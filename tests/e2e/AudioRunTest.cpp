#include <gtest/gtest.h>

#include "support/ScriptRun.h"

namespace {

// Plays content/scenarios/audio.txt: the menu and city music, the clicks, and the driven car's
// engine sound through gas, release, reverse and the inside view.
TEST(AudioRunTest, MusicFollowsTheScenesAndTheEngineSoundFollowsTheCar) {
  testing_support::FreshSave save("audio");
  auto [exitCode, out] = testing_support::PlayScenario("audio.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  EXPECT_TRUE(
      testing_support::InOrder(out, {"music MenuMusic", "music CityMusic", "engine sound exterior",
                                     "engine sound interior", "done"}));
}

}  // namespace
