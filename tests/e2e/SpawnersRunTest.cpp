#include <gtest/gtest.h>

#include "support/ScriptRun.h"

namespace {

// Plays content/scenarios/spawners.txt: the drive into the raider zone on the east road, its
// countdown to the first wave, a raider run over for its medkit, and the wave wiped out bringing
// the next countdown and wave.
TEST(SpawnersRunTest, TheRaiderZoneCountsDownAndSendsTheNextWave) {
  testing_support::FreshSave save("spawners");
  auto [exitCode, out] = testing_support::PlayScenario("spawners.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  EXPECT_TRUE(testing_support::InOrder(
      out,
      {"drive to ZoneRoad", "shows ZoneCountdown: \"0:05\"", "shows ZoneCountdown: \"0:04\"",
       "shows ZoneCountdown: \"0:03\"", "shows ZoneCountdown: \"0:02\"",
       "shows ZoneCountdown: \"0:01\"", "shows ZoneCountdown: \"0:00\"",
       "shows ZoneWave: \"Wave 1\"", "drive through Raider(Clone)", "shows ZoneCountdown: \"0:05\"",
       "shows ZoneCountdown: \"0:00\"", "shows ZoneWave: \"Wave 2\""}));
}

}  // namespace
