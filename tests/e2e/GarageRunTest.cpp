/*
 * Runs the garage.txt scenario on a fresh save and searches its output for a fixed set of lines.
 * Each search starts at the beginning of the output, so the test proves that the lines are present
 * and says nothing about their order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ScriptRun.h"

namespace {

// The garage road of the shipped scenario: browse, fail, buy, upgrade, paint, fit parts, unlock,
// drive.
TEST(GarageRunTest, TheScenarioBuysUpgradesPaintsAndDrivesTheCar) {
  testing_support::FreshSave save("garage");
  auto [exitCode, out] = testing_support::PlayScenario("garage.txt", save.path());

  // A wrong exit code does not end the test, so the line checks below still report.
  EXPECT_EQ(exitCode, 0) << out;
  for (const char* line :
       {"analytics ENTER_IN_PLAYER_SELECTION",
        "shows NotEnoughMoneyText: \"You have to earn 15000 more coins to buy this car\"",
        "analytics Is_Test_Drive_Car", "shows UpgradeEnginePrice: \"1000\"",
        "shows NotEnoughMoneyText: \"You have to earn 250 more coins to purchase this paint\"",
        "shows NeonRedPrice: \"800\"",
        "shows NotEnoughMoneyText: \"You have to earn 800 more coins to purchase this spoiler\"",
        "advert reward paid", "scene Gameplay_1 opens", "done"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
}

}  // namespace
