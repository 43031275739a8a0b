/*
 * Plays the shipped advert scenario through the real game binary and checks its transcript, its
 * repeatability and its exit code for bad advert options. Each play gets an empty save folder that
 * is removed afterwards, so no play sees what an earlier one saved.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/RunCommand.h"

namespace fs = std::filesystem;

namespace {

using Played = testing_support::CommandResult;

// The process id keeps test processes that run side by side out of each other's folder. Within one
// process the path stays the same, so plays must follow one another.
Played play(const std::string& args) {
  const fs::path dir = fs::temp_directory_path() / ("drivetown-ads-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  Played run = testing_support::RunCommand("'" + std::string(DRIVETOWN_BINARY) + "' --save-dir '" +
                                           dir.string() + "' " + args);
  fs::remove_all(dir);
  return run;
}

TEST(AdvertRunTest, TheAdvertScenarioPlaysAndRepeatsExactly) {
  const std::string script =
      std::string("--script ") + DRIVETOWN_CONTENT_DIR + "/scenarios/ads.txt";
  Played first = play(script);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  for (const char* seen :
       {"advert banner small1 shown", "advert shown rewarded admob", "advert reward paid",
        "advert banner small1 hidden", "analytics Admob_rAd_Displayed_H_Ecpm",
        "advert load app-open", "rating prompt shown", "rating given 4"}) {
    EXPECT_NE(first.output.find(seen), std::string::npos) << seen;
  }
  // Cuts the first line. The search must find a line break, since substr throws when given npos.
  auto tail = [](const std::string& out) {
    return out.substr(out.find('\n'));
  };  // past the save folder
  EXPECT_EQ(tail(play(script).output), tail(first.output));
}

TEST(AdvertRunTest, BadProfilesAreUsageErrors) {
  for (const char* bad : {"--ads sometimes", "--ads fill=2", "--ads"}) {
    EXPECT_EQ(play(bad).exitCode, 2) << bad;
  }
}

}  // namespace
