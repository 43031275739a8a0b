#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/store/PreferenceStore.h"
#include "support/ScriptRun.h"

namespace fs = std::filesystem;

namespace {

// Plays content/scenarios/spots.txt on a fresh save: the spring jump's advert, then the speed
// road's gold, star, near miss and camera.
TEST(SpotsRunTest, TheJumpCounterAndTheSpeedRoadPlayInTheCity) {
  fs::path save = fs::temp_directory_path() / ("drivetown-spots-" + std::to_string(::getpid()));
  fs::remove_all(save);
  auto [exitCode, out] = testing_support::PlayScenario("spots.txt", save);
  ASSERT_EQ(exitCode, 0) << out;
  std::size_t last = 0;
  for (const char* seen :
       {"shows JumpCounter: \"4\"", "shows JumpCounter: \"AD\"", "advert showWaitInterstitial",
        "shows JumpCounter: \"5\"", "shows GoldFound: \"Gold Found  1/2\"",
        "shows CoinsLabel: \"11000\"",
        "shows SpeedCaptured: \"Congratulations! You've captured an incredible speed of: "
        "<color=#00FF00>",
        " km/h</color>\"", "hides SpeedAchieved"}) {
    std::size_t found = out.find(seen, last);
    ASSERT_NE(found, std::string::npos) << seen << " is missing or out of order\n" << out;
    last = found;
  }
  EXPECT_EQ(out.find("shows SpeedTooLow"), std::string::npos) << out;
  store::PreferenceStore saved(save);
  EXPECT_EQ(saved.GetInt("Currency"), 11000);
  fs::remove_all(save);
}

}  // namespace
