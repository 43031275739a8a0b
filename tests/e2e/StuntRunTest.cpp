#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/store/PreferenceStore.h"
#include "support/ScriptRun.h"

namespace fs = std::filesystem;

namespace {

// Plays content/scenarios/stunt.txt on a fresh save: the stunt course from the start bar to the
// result panel.
TEST(StuntRunTest, TheCourseIsOfferedDrivenAndPaidFromStartBarToResult) {
  fs::path save = fs::temp_directory_path() / ("drivetown-stunt-" + std::to_string(::getpid()));
  fs::remove_all(save);
  auto [exitCode, out] = testing_support::PlayScenario("stunt.txt", save);
  ASSERT_EQ(exitCode, 0) << out;
  // The road in order: the ring, the self-accept into the loading panel, its interstitial, the
  // countdown, three payments, the end of the level and the result.
  std::size_t last = 0;
  for (const char* seen :
       {"shows ChallengeName: \"Stunt Course\"", "shows OfferSeconds: \"1 seconds\"",
        "shows MissionLoadingTitle", "hides ChallengeName", "advert showWaitInterstitial",
        "bar MissionLoadingBar is full", "shows CountGO!", "shows CoinsLabel: \"11000\"",
        "shows CoinsLabel: \"12000\"", "shows CoinsLabel: \"13000\"",
        "analytics Mission_Is_Complete", "shows StuntCoins: \"15\"", "shows StuntPoints: \"6\""}) {
    std::size_t found = out.find(seen, last);
    ASSERT_NE(found, std::string::npos) << seen << " is missing or out of order\n" << out;
    last = found;
  }
  store::PreferenceStore saved(save);
  EXPECT_EQ(saved.GetInt("Currency"), 13000);
  fs::remove_all(save);
}

}  // namespace
