/*
 * Plays the shipped drift scenario on a fresh save and follows the award from the transcript into
 * the stored balance. The fixture removes the save folder before and after. The store is opened
 * only once the game has ended, so it reads the final values.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/store/PreferenceStore.h"
#include "support/ScriptRun.h"

namespace fs = std::filesystem;

namespace {

// Plays content/scenarios/drift.txt on a fresh save and reads its transcript.
class DriftRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    save = fs::temp_directory_path() / ("drivetown-drift-" + std::to_string(::getpid()));
    fs::remove_all(save);
  }
  void TearDown() override { fs::remove_all(save); }

  fs::path save;
};

TEST_F(DriftRunTest, ADriftIsBankedAndTheFinishedRacePaysItsCoins) {
  auto [exitCode, out] = testing_support::PlayScenario("drift.txt", save);
  ASSERT_EQ(exitCode, 0) << out;
  auto at = [&](const std::string& seen) { return out.find(seen); };
  for (const char* seen :
       {"shows DriftMultiplier: \"1 X\"", "shows TotalPointsPanelTitle: \"Drift banked\"",
        "shows FuelPanelTitle: \"Out of fuel\"", "hides FuelPanelTitle",
        "shows DamagePanelTitle: \"Wrecked\"", "hides DamagePanelTitle",
        "shows GameOverPanelTitle: \"Race finished\"", "shows RaceAward: \""}) {
    EXPECT_NE(at(seen), std::string::npos) << seen << "\n" << out;
  }
  // The award shown is what the banked drift paid, and it comes after the drift was banked.
  EXPECT_LT(at("Drift banked"), at("Race finished"));
  std::size_t award = at("RaceAward: \"");
  ASSERT_NE(award, std::string::npos);
  // The searched text is 12 characters long, so the number starts right after its quote; stoi
  // stops at the closing quote.
  int coins = std::stoi(out.substr(award + 12));
  EXPECT_GT(coins, 0) << out;
  store::PreferenceStore saved(save);
  EXPECT_EQ(saved.GetInt("Currency"), 10000 + coins);
  EXPECT_LT(saved.GetFloat("Hatchback_Fuel"), 100);
}

}  // namespace
