/*
 * Plays the reward screens in two ways: as scripts run by the executable, judged by its printed
 * lines and the saved preferences, and in process, where the test presses the buttons, runs the
 * frames and decides when an advert pays. The in-process tests measure earnings against the
 * balance noted in SetUp, so they do not depend on the starting coins. Their order is press, then
 * pay(), then the check of the balance.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/Content.h"
#include "platform/engine/Clock.h"
#include "platform/store/PreferenceStore.h"
#include "rewards/FortuneWheel.h"
#include "rewards/RewardTimer.h"
#include "shell/Currency.h"
#include "support/ScriptRun.h"
#include "support/ShellFixture.h"

using engine::GameObject;
using testing_support::RecordingHandler;

namespace {

// The rewards road of the shipped scenario, played by the executable on a fresh save.
TEST(RewardsRunTest, TheScenarioPlaysTheCalendarTheWheelAndThePickup) {
  testing_support::FreshSave save("rewards");
  auto [exitCode, out] = testing_support::PlayScenario("rewards.txt", save.path());

  EXPECT_EQ(exitCode, 0) << out;
  // Each search starts from the top of the output, so the order of these lines is not checked. The
  // step from 10900 to 15900 is the 5000 paid for the city pickup's video.
  for (const char* line :
       {"claims calendar day 0", "claims calendar day 1", "the wheel stops on 400",
        "shows CoinsLabel: \"10900\"", "shows WheelCoins: \"400\"", "button WatchForCoins shown",
        "advert reward paid", "shows CoinsLabel: \"15900\"", "done"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
}

// Turns cut short by a video spin, by closing the panel and by closing the game are all paid.
TEST(RewardsRunTest, EveryStartedTurnOfTheWheelIsPaid) {
  testing_support::FreshSave save("wheel-cut-short");
  auto [exitCode, out] = testing_support::PlayScenario("wheel-cut-short.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  EXPECT_TRUE(testing_support::InOrder(out, {"the wheel stops on 400", "button DoublePrize hidden",
                                             "shows CoinsLabel: \"10550\"", "done"}));

  // The game closed mid-turn: that prize is in the balance too, and nothing is owed.
  store::PreferenceStore prefs(save.path());
  EXPECT_GT(prefs.GetInt("Currency"), 10550);
  // With LevelPoints at 900, for example, the balance must be 10900; a prize added to one key and
  // not to the other breaks the sum.
  EXPECT_EQ(prefs.GetInt("Currency"), 10000 + prefs.GetInt("LevelPoints"));
  EXPECT_FALSE(prefs.HasKey(FortuneWheel::UNPAID_PRIZE));
}

// The same screens in process, with an advert service that pays.
class RewardsContentTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    content::RegisterGameContent();
    engine::Clock::set(*engine::Clock::ParseTime("2026-12-24T10:00:00"));
    ads = addHandler();
    base = VL_API::GetCurrency();
  }

  // A failed ASSERT here leaves only this helper: the test is marked as failed but goes on with
  // its next line.
  static void press(const char* name) {
    ui::Button* button = ui::FindButton(name);
    ASSERT_TRUE(button && button->Click()) << name;
  }

  int paid() const { return VL_API::GetCurrency() - base; }

  RecordingHandler* ads = nullptr;
  int base = 0;
};

TEST_F(RewardsContentTest, MenuClaimsADayDoubledByVideoAndSpinsTheWheel) {
  engine::SceneManager::LoadScene("MainMenu");
  step(2);
  ASSERT_EQ(RewardTimer::Instance->readyDay(), 0);
  press("ClaimDay0");
  runFor(1.1f);
  press("DoubleDay");
  ads->pay();
  // Day 0 is worth 100, and the video pays the same again.
  EXPECT_EQ(paid(), 200);
  runFor(3.1f);
  EXPECT_FALSE(GameObject::Find("RewardResult"));
  press("CloseRewards");

  press("SpinAndWin");
  step();
  press("Spin");
  runFor(6.1f);
  FortuneWheel* wheel = FortuneWheel::Instance();
  ASSERT_TRUE(wheel);
  int prize = wheel->lastPrize();
  EXPECT_GT(prize, 0);
  EXPECT_EQ(paid(), 200 + prize);
  runFor(2.1f);
  press("DoublePrize");
  ads->pay();
  // The video pays the prize a second time: a prize of 400 takes paid() from 600 to 1000, while
  // Coins() below ends at 800, without the calendar's 200.
  EXPECT_EQ(paid(), 200 + 2 * prize);
  runFor(2.6f);
  EXPECT_EQ(wheel->Coins(), 2 * prize);
}

TEST_F(RewardsContentTest, CityPickupOffersTheVideoBonus) {
  engine::SceneManager::LoadScene("Gameplay_1");
  runFor(7);
  GameObject* player = GameObject::Find("Player");
  GameObject* pickup = GameObject::Find("BonusPickup");
  ASSERT_TRUE(player && pickup);
  player->transform().setPosition(pickup->transform().position());
  runFor(0.2f);
  EXPECT_FALSE(GameObject::Find("BonusCoin")) << "the coin hides while the player is on it";
  press("WatchForCoins");
  ads->pay();
  EXPECT_EQ(paid(), 5000);
  // Eight units back along z is far enough to leave the pickup, which takes the panel away and
  // brings the coin back.
  player->transform().setPosition(pickup->transform().position() + math::Vector3{0, 0, -8});
  runFor(0.2f);
  EXPECT_FALSE(GameObject::Find("BonusPanel"));
  EXPECT_TRUE(GameObject::Find("BonusCoin"));
}

}  // namespace
