#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/store/PreferenceStore.h"
#include "support/ScriptRun.h"

namespace fs = std::filesystem;

namespace {

// Plays content/scenarios/missions.txt on a fresh save: one mission offered, driven and
// collected, the next rejected, accepted and failed on its countdown.
TEST(MissionRunTest, AMissionIsDrivenAndCollectedAndTheNextFailsOnItsCountdown) {
  fs::path save = fs::temp_directory_path() / ("drivetown-missions-" + std::to_string(::getpid()));
  fs::remove_all(save);
  auto [exitCode, out] = testing_support::PlayScenario("missions.txt", save);
  ASSERT_EQ(exitCode, 0) << out;
  std::size_t last = 0;
  for (const char* seen :
       {"shows MissionObjective: \"Take the parcel to the east yard\"",
        "analytics MissionAccepted (mission_index = 0)", "shows MissionTimerText: \"01:30\"",
        "shows MissionCompleteText", "shows MissionCompleteReward: \"500\"",
        "analytics MissionCompleted (mission_index = 0)",
        "analytics MissionNumberStart (mission_index = 1)", "shows CoinsLabel: \"10500\"",
        "analytics MissionRejected (mission_index = 1)",
        "analytics MissionAccepted (mission_index = 1)", "shows MissionFailedText",
        "shows MissionFailedPanelTitle"}) {
    std::size_t found = out.find(seen, last);
    ASSERT_NE(found, std::string::npos) << seen << " is missing or out of order\n" << out;
    last = found;
  }
  store::PreferenceStore saved(save);
  EXPECT_EQ(saved.GetInt("Currency"), 10500);
  fs::remove_all(save);
}

}  // namespace
