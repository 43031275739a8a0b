#include <gtest/gtest.h>

#include "support/ScriptRun.h"

namespace {

// Plays content/scenarios/options.txt: the settings stored from the main menu's options, keys
// rebound and reset, and the city drawn at the detail of a 3072 MB device.
TEST(OptionsRunTest, StoredSettingsAndKeysReachTheCity) {
  testing_support::FreshSave save("options");
  auto [exitCode, out] = testing_support::PlayScenario("options.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  EXPECT_TRUE(testing_support::InOrder(
      out, {"press Settings", "key <Keyboard>/h", "press ResetAllKeys", "press Options", "done"}));

  // A restart on the same save finds the keys and settings again.
  auto [keptCode, kept] = testing_support::PlayScenario("options-kept.txt", save.path());
  ASSERT_EQ(keptCode, 0) << kept;
  EXPECT_TRUE(testing_support::InOrder(kept, {"press ResetDrive", "done"}));
}

}  // namespace
