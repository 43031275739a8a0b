#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/store/PreferenceStore.h"
#include "support/ScriptRun.h"

namespace fs = std::filesystem;

namespace {

// Plays content/scenarios/megaramp.txt on a fresh save: the mega-ramp level taken, jumped and
// finished, a declined offer, and a time-over inside the level.
TEST(MegaRampRunTest, TheLevelIsJumpedFinishedDeclinedAndTimedOutInTheCity) {
  fs::path save = fs::temp_directory_path() / ("drivetown-megaramp-" + std::to_string(::getpid()));
  fs::remove_all(save);
  auto [exitCode, out] = testing_support::PlayScenario("megaramp.txt", save);
  ASSERT_EQ(exitCode, 0) << out;
  // The road in order: the ring, the self-accept into the loading panel with the level timer,
  // the end of the level and its result three seconds later, the continue button's
  // interstitial, the declined ring's interstitial, and the second run out of time.
  std::size_t last = 0;
  for (const char* seen :
       {"shows ChallengeName: \"Mega Ramp\"", "shows OfferSeconds: \"1 seconds\"",
        "shows MissionLoadingTitle", "shows TimerText: \"03:00\"", "shows CountGO!",
        "analytics Mission_Is_Complete", "hides TimerText", "shows MegaRampPoints: \"250\"",
        "shows MegaRampCoins: \"1200\"", "press MegaRampContinue", "advert showWaitInterstitial",
        "shows ChallengeName: \"Mega Ramp\"", "advert showWaitInterstitial",
        "drive to MegaRampBack", "shows ChallengeName: \"Mega Ramp\"", "shows TimerText: \"00:29\"",
        "shows TimerText: \"00:00\"", "shows TimeOverTitle"}) {
    std::size_t found = out.find(seen, last);
    ASSERT_NE(found, std::string::npos) << seen << " is missing or out of order\n" << out;
    last = found;
  }
  EXPECT_EQ(out.find("analytics Mission_Is_Complete", out.find("drive to MegaRampBack")),
            std::string::npos)
      << "a time-over is no completion\n"
      << out;
  store::PreferenceStore saved(save);
  EXPECT_FALSE(saved.HasKey("Currency")) << "the mega ramp pays nothing";
  fs::remove_all(save);
}

}  // namespace
