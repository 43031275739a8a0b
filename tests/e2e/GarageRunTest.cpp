#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The garage road of the shipped scenario: browse, fail, buy, upgrade, paint, unlock, drive.
TEST(GarageRunTest, TheScenarioBuysUpgradesPaintsAndDrivesTheCar) {
  fs::path save = fs::temp_directory_path() / ("drivetown-garage-" + std::to_string(::getpid()));
  fs::remove_all(save);
  std::string command = std::string("'") + DRIVETOWN_BINARY + "' --save-dir '" + save.string() +
                        "' --script '" + DRIVETOWN_CONTENT_DIR + "/scenarios/garage.txt' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    out.append(buffer.data(), n);
  int status = ::pclose(pipe);
  fs::remove_all(save);

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  for (const char* line :
       {"analytics ENTER_IN_PLAYER_SELECTION",
        "shows NotEnoughMoneyText: \"You have to earn 15000 more coins to buy this car\"",
        "analytics Is_Test_Drive_Car", "shows UpgradeEnginePrice: \"1000\"",
        "shows NotEnoughMoneyText: \"You have to earn 250 more coins to purchase this paint\"",
        "advert reward paid", "scene Gameplay_1 opens", "done"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
}

}  // namespace
