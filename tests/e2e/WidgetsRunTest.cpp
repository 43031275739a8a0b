#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ScriptRun.h"

namespace {

// The widgets road of the shipped scenario, played by the executable on a fresh save.
TEST(WidgetsRunTest, TheMenusAndTheCityShowTheirWidgets) {
  testing_support::FreshSave save("widgets");
  auto [exitCode, out] = testing_support::PlayScenario("widgets.txt", save.path());

  ASSERT_EQ(exitCode, 0) << out;
  auto at = [&](const std::string& seen) { return out.find(seen); };
  for (const char* seen :
       {"shows RemoveAdsInfo: \"Play without adverts\"", "hides RemoveAdsInfo",
        "shows Toast: \"Coins added\"", "shows ShowroomCoins: \"2500\"", "shows FuelSign: \"Fuel\"",
        "shows DriftComboValue: \"", "shows RacePoints: \"0\"", "done"}) {
    EXPECT_NE(at(seen), std::string::npos) << seen << "\n" << out;
  }
  // Enter on the menu plays; the result's points count up after the panel shows them as 0.
  EXPECT_LT(at("key Submit"), at("scene PlayerSelection opens"));
  std::size_t counted = out.find("shows RacePoints: \"", at("shows RacePoints: \"0\"") + 1);
  ASSERT_NE(counted, std::string::npos) << out;
  EXPECT_GT(std::stoi(out.substr(counted + 19)), 0) << out;
}

}  // namespace
