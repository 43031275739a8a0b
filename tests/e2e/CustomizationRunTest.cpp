#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/ScriptRun.h"

namespace fs = std::filesystem;

namespace {

// The paint and dress road of the shipped scenario: paint in the booth, dress with coins, walk.
TEST(CustomizationRunTest, TheScenarioPaintsDressesAndWalksTheCharacter) {
  fs::path save =
      fs::temp_directory_path() / ("drivetown-customization-" + std::to_string(::getpid()));
  fs::remove_all(save);
  auto [exitCode, out] = testing_support::PlayScenario("customization.txt", save);
  fs::remove_all(save);

  EXPECT_EQ(exitCode, 0) << out;
  for (const char* line :
       {"paint BodyColourPicker #CC0000", "press SaveBodyColour", "slide DecalSize to 6",
        "scene CharacterSelection opens", "shows PickColour1Price: \"Price:100\"",
        "shows PurchaseDoneText: \"Successfully purchased\"",
        "shows InsufficientCoinsText: \"Not enough coins\"", "scene Gameplay_1 opens", "done"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
}

}  // namespace
