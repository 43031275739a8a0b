/*
 * Runs the real game on fresh save folders to check paint, clothing and the choice of character
 * material. One test plays the shipped scenario and looks for key lines in its transcript. The
 * other writes a small script for each memory size and lets the script's own material check decide
 * the exit code.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunCommand.h"
#include "support/ScriptRun.h"

namespace fs = std::filesystem;

namespace {

// The paint and dress road of the shipped scenario: paint in the booth, dress with coins, walk.
TEST(CustomizationRunTest, TheScenarioPaintsDressesAndWalksTheCharacter) {
  testing_support::FreshSave save("customization");
  auto [exitCode, out] = testing_support::PlayScenario("customization.txt", save.path());

  EXPECT_EQ(exitCode, 0) << out;
  for (const char* line :
       {"paint BodyColourPicker #CC0000", "press SaveBodyColour", "slide DecalSize to 6",
        "scene CharacterSelection opens", "shows PickColour1Price: \"Price:100\"",
        "shows PurchaseDoneText: \"Successfully purchased\"",
        "shows InsufficientCoinsText: \"Not enough coins\"", "scene Gameplay_1 opens", "done"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
}

// The device memory the game is started with picks the characters' detail material.
TEST(CustomizationRunTest, TheMemoryOptionPicksTheDetailMaterial) {
  testing_support::FreshSave dir("memory");
  // The scripts are written straight into this folder, and an ofstream does not create missing
  // folders.
  fs::create_directories(dir.path());
  struct Case {
    const char* megabytes;
    const char* material;
  };
  for (Case c : {Case{"2048", "DetailLow"}, Case{"4096", "DetailHigh"}}) {
    fs::path script = dir.path() / (std::string(c.megabytes) + ".txt");
    // The stream is a temporary, so it is closed, and the script complete on disk, before the game
    // is started.
    std::ofstream(script) << "load-scene CharacterSelection\nwait 0.1\nexpect-material RicoBody 1 "
                          << c.material << "\n";
    // Each memory size has its own save folder below the shared one, so the second run does not
    // start from what the first one saved.
    auto [exitCode, out] = testing_support::RunCommand(
        std::string("'") + DRIVETOWN_BINARY + "' --memory " + c.megabytes + " --script '" +
        script.string() + "' --save-dir '" + (dir.path() / c.megabytes).string() + "'");
    EXPECT_EQ(exitCode, 0) << c.megabytes << "\n" << out;
  }
}

}  // namespace
