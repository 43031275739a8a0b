#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/PreferenceStore.h"
#include "rewards/FortuneWheel.h"
#include "support/RunCommand.h"
#include "support/ScriptRun.h"

namespace fs = std::filesystem;
using store::PreferenceStore;

namespace {

const std::string kShopping = std::string(DRIVETOWN_CONTENT_DIR) + "/scenarios/shopping.txt";

// What the shopping run's goods and claims cost or paid, against the balance: empty when they
// agree, otherwise what does not.
std::string Disagreement(const fs::path& save) {
  PreferenceStore prefs(save);
  const auto has = [&](const std::string& key) { return prefs.HasKey(key); };
  int claimed = 0;
  int lastDay = -1;
  for (int day = 0; day < 7; ++day) {
    if (prefs.GetInt("Day" + std::to_string(day)) != 1) continue;
    claimed += 100 * (day + 1);
    lastDay = day;
  }
  const int spent = 8000 * prefs.GetInt("VanOwned") + 1000 * prefs.GetInt("VanEngineLevel") +
                    500 * has("VanSelectedColorRGBA(1.000, 0.000, 0.000, 1.000)") +
                    400 * has("VanDecal_0");
  const int expected = 10000 + claimed + prefs.GetInt("LevelPoints") - spent;
  const int coins = prefs.GetInt("Currency", 10000);
  if (coins != expected) {
    return "the balance is " + std::to_string(coins) + " but claims, prizes and goods make " +
           std::to_string(expected);
  }
  // A claim's marks go together: the day, its date and where the calendar stands.
  if (has("LastClaimed") != (lastDay >= 0)) return "a claim date without a claimed day, or back";
  const int stands = prefs.GetInt("lastClaimedDay");
  const int ready = prefs.GetInt("clicked");
  if (lastDay >= 0 && !(stands == lastDay && ready == 0) &&
      !(stands == lastDay + 1 && ready == 1)) {
    return "the calendar stands at day " + std::to_string(stands) + " (clicked " +
           std::to_string(ready) + ") after claiming day " + std::to_string(lastDay);
  }
  // A used free spin has its prize paid or owed.
  const bool owed = has(FortuneWheel::UNPAID_PRIZE);
  if (has("SpinlastClaimTime") && !owed && !has("LevelPoints")) {
    return "a free spin was used with its prize neither paid nor kept";
  }
  if (owed && !has("SpinlastClaimTime")) return "a prize is owed for a spin never claimed";
  return "";
}

// After a kill the save must agree, and the next start must pay what the wheel owed.
void CheckKilledSave(const fs::path& save, const fs::path& restart, const std::string& what) {
  SCOPED_TRACE(what);
  if (!fs::exists(save / PreferenceStore::kFileName)) return;  // killed before the save was made
  EXPECT_EQ(Disagreement(save), "");
  int coins = 0;
  int owed = 0;
  {
    PreferenceStore prefs(save);
    coins = prefs.GetInt("Currency", 10000);
    owed = prefs.GetInt(FortuneWheel::UNPAID_PRIZE);
  }
  auto [exitCode, out] =
      testing_support::RunCommand(std::string("'") + DRIVETOWN_BINARY + "' --script '" +
                                  restart.string() + "' --save-dir '" + save.string() + "'");
  ASSERT_EQ(exitCode, 0) << out;
  PreferenceStore prefs(save);
  EXPECT_EQ(prefs.GetInt("Currency", 10000), coins + owed);
  EXPECT_FALSE(prefs.HasKey(FortuneWheel::UNPAID_PRIZE));
}

class ShoppingKillRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("drivetown-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    restart = dir / "restart.txt";
    std::ofstream(restart) << "wait-until-scene MainMenu 15\nwait 0.5\n";
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  fs::path restart;
};

// Kills the game as SQLite starts each write of the run, one run per write, until a run gets to
// its end: every frame's commit, torn at each of its writes, and the checkpoint at quit.
TEST_F(ShoppingKillRunTest, AKillAtAnyWriteLeavesCoinsAndGoodsInAgreement) {
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 1000) << "the run never got to its end";
    const fs::path save = dir / ("at-" + std::to_string(n));
    auto [exitCode, out] = testing_support::RunCommand(
        "DRIVETOWN_KILL_AT_WRITE=" + std::to_string(n) + " '" + DRIVETOWN_BINARY + "' --script '" +
        kShopping + "' --save-dir '" + save.string() + "'");
    if (exitCode == 0) {
      EXPECT_EQ(Disagreement(save), "");
      break;
    }
    // The shell reports the kill as 128 + the signal when it does not exec the game itself.
    ASSERT_TRUE(exitCode == -1 || exitCode == 128 + SIGKILL)
        << "write " << n << ": not killed but\n"
        << out;
    CheckKilledSave(save, restart, "killed at write " + std::to_string(n));
    fs::remove_all(save);
  }
}

pid_t StartShopping(const fs::path& save) {
  const std::string folder = save.string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    ::execl(DRIVETOWN_BINARY, DRIVETOWN_BINARY, "--script", kShopping.c_str(), "--save-dir",
            folder.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// Kills at random moments of the run, a few games at a time, and checks each save.
TEST_F(ShoppingKillRunTest, RandomKillsLeaveCoinsAndGoodsInAgreement) {
  constexpr int kKills = 200;
  constexpr int kLanes = 5;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));

  // How long one whole run takes here, the window the kills fall in.
  const auto start = std::chrono::steady_clock::now();
  auto [exitCode, out] = testing_support::PlayScenario("shopping.txt", dir / "whole");
  ASSERT_EQ(exitCode, 0) << out;
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);

  std::mutex mutex;
  std::vector<fs::path> killedSaves;
  std::vector<std::string> problems;
  std::vector<std::thread> lanes;
  for (int lane = 0; lane < kLanes; ++lane) {
    lanes.emplace_back([&, lane] {
      std::mt19937 random(seed + static_cast<unsigned>(lane));
      std::uniform_int_distribution<long long> when(0, whole.count() * 11 / 10);
      for (int i = lane; i < kKills; i += kLanes) {
        const fs::path save = dir / ("random-" + std::to_string(i));
        const pid_t pid = StartShopping(save);
        std::this_thread::sleep_for(std::chrono::microseconds(when(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::lock_guard lock(mutex);
        if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
          killedSaves.push_back(save);
        } else {
          problems.push_back(save.string() + ": exit status " + std::to_string(status));
        }
      }
    });
  }
  for (std::thread& lane : lanes) lane.join();
  EXPECT_TRUE(problems.empty()) << problems.front();
  for (const fs::path& save : killedSaves) {
    CheckKilledSave(save, restart, save.filename().string());
  }
}

}  // namespace
