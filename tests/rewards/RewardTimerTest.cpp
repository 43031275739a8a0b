/*
 * Drives the daily reward calendar through claims, waits and a restarted week, with the clock, the
 * store and the adverts under the test's control. A test first writes the saved week and sets the
 * clock, then opens the calendar and steps frames, since the timer picks up that state as frames
 * run. Payments are measured as the change in the currency balance since set-up. A doubled reward
 * takes a longer path: the request goes to the recording advert handler and pays only when the
 * test tells that handler to. The parameterised suites repeat this path for different waits,
 * damaged day numbers and unreadable dates.
 */
#include "rewards/RewardTimer.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "shell/Currency.h"
#include "shell/SettingsAssets.h"
#include "support/ShellFixture.h"

using engine::Clock;
using engine::GameObject;
using store::Prefs;
using testing_support::RecordingHandler;

namespace {

// The text has to be a time that ParseTime accepts, because the result is dereferenced without a
// check. Zone offsets can be given too, as the AcrossSummerTime row does.
void setClock(const char* text) { Clock::set(*Clock::ParseTime(text)); }

class RewardTimerTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The settings go in before the balance is first read, so that the base figure and later
    // readings rest on the same asset.
    store::Resources::Add("VL_Settings", std::make_unique<VL_Settings>());
    base = VL_API::GetCurrency();
  }

  // Net change since SetUp, not the balance itself: with a start of 10000, claiming day 0 makes
  // the balance 10100 and this returns 100. It does not use the timer, so it still works after the
  // calendar is destroyed.
  int paid() const { return VL_API::GetCurrency() - base; }

  // The calendar screen: seven claim buttons, highlights and ticks, the result panel with its
  // two children and the labels. Start runs on the first step.
  RewardTimer* open(bool isPlayerSelection = false) {
    // Lives until open returns, so the component, its fields and the objects they point to are all
    // set up within one batch.
    engine::Batch batch;
    GameObject* screen = GameObject::Create("Calendar");
    timer = screen->AddComponent<RewardTimer>();
    timer->isPlayerSelection = isPlayerSelection;
    timer->rewardPanel = GameObject::Create("RewardPanel", screen);
    // Starts hidden, so a visible panel in a test can only mean that the timer opened it.
    timer->rewardPanel->SetActive(false);
    for (int n = 0; n < RewardTimer::kDays; ++n) {
      timer->ClaimBtns[n] = GameObject::Create("Claim" + std::to_string(n), screen);
      timer->ClaimBtns[n]->SetActive(false);
      timer->readyReward[n] = GameObject::Create("Ready" + std::to_string(n), screen);
      timer->Claimed[n] = GameObject::Create("Claimed" + std::to_string(n), screen);
      timer->Claimed[n]->SetActive(false);
    }
    GameObject* result = GameObject::Create("Congrats", screen);
    // The order of these two matters: child(0) finds the choice and child(1) the doubled message
    // by position, not by name.
    GameObject::Create("Choice", result)->SetActive(false);
    GameObject::Create("Doubled", result)->SetActive(false);
    result->SetActive(false);
    timer->congratesPanel = result;
    timer->timeText = GameObject::Create("Time", screen)->AddComponent<ui::Text>();
    timer->grandTotal = GameObject::Create("Total", screen)->AddComponent<ui::Text>();
    return timer;
  }

  // A week under way: days 0 to `last` claimed at `when`, the next one not yet made ready.
  static void claimedThrough(int last, const char* when) {
    // With `last` at 1 this writes Day0 and Day1 as 1 and leaves Day2 onwards without a key. Call
    // it before open(), and use the month/day/year form with seconds for `when`, or the date
    // counts as unreadable.
    for (int n = 0; n <= last; ++n) Prefs::SetInt("Day" + std::to_string(n), 1);
    Prefs::SetInt("lastClaimedDay", last);
    // With 0 here the stored day counts as finished and the one after it is next; the bad-save
    // tests set 1 instead, and there the stored day itself is the one on offer.
    Prefs::SetInt("clicked", 0);
    Prefs::SetString("LastClaimed", when);
  }

  bool panelShown() const { return timer->rewardPanel->activeSelf(); }
  // Valid only after open() and while the calendar exists, since it goes through the timer's own
  // panel.
  GameObject& child(int i) const {
    return timer->congratesPanel->transform().GetChild(i)->gameObject();
  }

  RewardTimer* timer = nullptr;
  int base = 0;
};

// An empty store needs no wait: day 0 is ready on the first frame. The claim then writes the date
// from which the next wait is counted.
TEST_F(RewardTimerTest, FreshInstallOffersDayZeroAtOnceAndClaimStartsTheDayLongWait) {
  RecordingHandler* ads = addHandler();
  setClock("2026-12-24T10:00:00");
  open();
  step();
  EXPECT_EQ(timer->readyDay(), 0);
  EXPECT_TRUE(panelShown());
  EXPECT_FALSE(timer->timeText->enabled());
  EXPECT_EQ(ads->count("ShowMediumBanner"), 1);

  timer->ClaimReward(0);
  EXPECT_EQ(paid(), 100);
  EXPECT_EQ(Prefs::GetInt("Day0"), 1);
  EXPECT_EQ(Prefs::GetString("LastClaimed"), "12/24/2026 10:00:00");
  EXPECT_TRUE(timer->Claimed[0]->activeSelf());
  EXPECT_FALSE(timer->ClaimBtns[0]->activeSelf());
  EXPECT_TRUE(timer->congratesPanel->activeSelf());
  EXPECT_FALSE(child(0).activeSelf());
  // The choice is still hidden right after the claim and appears about a second later, so the run
  // goes just past that point.
  runFor(1.1f);
  EXPECT_TRUE(child(0).activeSelf());
  // A full day's wait shows as one second under 24 hours, in line with the labels in the wait
  // table.
  EXPECT_EQ(timer->timeText->text, "23:59:59");
  EXPECT_EQ(timer->readyDay(), -1);
}

// One moment at which the calendar is opened, and what it should then offer. A readyDay of -1
// means that no day can be claimed yet.
struct WaitCase {
  const char* name;
  const char* now;
  int readyDay;
  const char* label;  // nullptr: not checked
};

class RewardTimerWaitTest : public RewardTimerTest,
                            public ::testing::WithParamInterface<WaitCase> {};

// Day 1 was claimed at 10:00 on the 24th (local time).
TEST_P(RewardTimerWaitTest, TheNextDayIsReadyAfterOneWholeDay) {
  const WaitCase& c = GetParam();
  claimedThrough(1, "12/24/2026 10:00:00");
  setClock(c.now);
  open();
  step(3);
  EXPECT_EQ(timer->readyDay(), c.readyDay);
  // Only the rows that are still waiting give a label; once a day is ready there is no countdown
  // to compare.
  if (c.label) {
    EXPECT_EQ(timer->timeText->text, c.label);
  }
  // Staying on changes nothing: the day made ready is held, never another one.
  runFor(0.5f);
  EXPECT_EQ(timer->readyDay(), c.readyDay);
  // The stored day moves on when the next day becomes ready, before anyone claims it: at exactly
  // 24 hours it goes from 1 to 2, and one second earlier it is still 1.
  EXPECT_EQ(Prefs::GetInt("lastClaimedDay"), c.readyDay == -1 ? 1 : c.readyDay);
}

// The limit is inclusive: 09:59:59 still waits and 10:00:00 is ready. Five days away still offers
// only day 2, so missed days are neither skipped nor piled up. For ClockMovedBack the wait is 24 +
// 26 = 50 hours, which shows as 49:59:59.
INSTANTIATE_TEST_SUITE_P(
    Waits, RewardTimerWaitTest,
    ::testing::Values(WaitCase{"OneSecondShort", "2026-12-25T09:59:59", -1, "00:00:00"},
                      WaitCase{"TwelveHoursIn", "2026-12-24T22:00:00", -1, "11:59:59"},
                      WaitCase{"ExactlyOneDay", "2026-12-25T10:00:00", 2, nullptr},
                      WaitCase{"FiveDaysAway", "2026-12-29T18:00:00", 2, nullptr},
                      // The clock moved back 26 hours: the label tells the whole longer wait.
                      WaitCase{"ClockMovedBack", "2026-12-23T08:00:00", -1, "49:59:59"},
                      // Spring forward: 23 real hours, but a whole day on the local clock.
                      WaitCase{"AcrossSummerTime", "2026-12-25T10:00:00+01:00", 2, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Day 5 is not the end of the week: the day after it offers day 6 and its 700.
TEST_F(RewardTimerTest, ClaimingDayFiveKeepsTheWeekGoingToDaySix) {
  claimedThrough(4, "12/24/2026 10:00:00");
  setClock("2026-12-25T10:00:00");
  open();
  step();
  ASSERT_EQ(timer->readyDay(), 5);
  timer->ClaimReward(5);
  EXPECT_EQ(paid(), 600);
  EXPECT_EQ(Prefs::GetInt("lastClaimedDay"), 5);
  EXPECT_EQ(Prefs::GetInt("Day0"), 1) << "the week did not restart";
  // Exactly 24 hours from the claim is enough. The frames after it are needed as well, because the
  // timer notices the new time only while it is being stepped.
  ASSERT_TRUE(Clock::advance(std::chrono::hours(24)));
  step(2);
  ASSERT_EQ(timer->readyDay(), 6);
  timer->ClaimReward(6);
  // Both claims count from the same base, so the total is 1300 and not 700.
  EXPECT_EQ(paid(), 600 + 700);
}

TEST_F(RewardTimerTest, ClaimingDaySixPaysSevenHundredAndStartsTheWeekAgain) {
  claimedThrough(5, "12/24/2026 10:00:00");
  setClock("2026-12-25T10:00:00");
  open();
  step();
  ASSERT_EQ(timer->readyDay(), 6);
  EXPECT_FALSE(panelShown()) << "day 6 does not open the panel by itself";

  timer->ClaimReward(6);
  EXPECT_EQ(paid(), 700);
  // The stored day is 0 both here and after an ordinary claim of day 0; the Day0 flag differs.
  // With the flag at 1 the next offer is day 1, while here it has been cleared and day 0 itself
  // comes up after the wait.
  EXPECT_EQ(Prefs::GetInt("lastClaimedDay"), 0);
  for (int n = 0; n < RewardTimer::kDays; ++n)
    EXPECT_EQ(Prefs::GetInt("Day" + std::to_string(n)), 0);

  ASSERT_TRUE(Clock::advance(std::chrono::hours(24)));
  step(2);
  EXPECT_EQ(timer->readyDay(), 0);
}

TEST_F(RewardTimerTest, DoublingPaysTheClaimAgainAndClosesTheResult) {
  RecordingHandler* ads = addHandler();
  claimedThrough(2, "12/24/2026 10:00:00");
  setClock("2026-12-25T10:00:00");
  open();
  step();
  timer->ClaimReward(3);
  EXPECT_EQ(paid(), 400);
  // Called by hand to work out the doubled figure: 400 for day 3 gives 800. It pays nothing, as
  // the balance check after DoubleReward confirms.
  timer->CallitOnEnable();
  EXPECT_EQ(timer->After2x, 800);

  timer->DoubleReward();
  EXPECT_EQ(ads->count("ShowRewardedVideo"), 1);
  EXPECT_EQ(paid(), 400) << "nothing before the video pays";
  ads->pay();
  EXPECT_EQ(paid(), 800);
  // The label shows the doubled claim, not the player's balance, which is 10800 at this point.
  EXPECT_EQ(timer->grandTotal->text, "800");
  // Two seconds after the advert pays, the choice gives way to the doubled message; a second after
  // that the whole result closes. Each run goes 0.1 seconds or more past its mark.
  runFor(2.1f);
  EXPECT_TRUE(child(1).activeSelf());
  EXPECT_FALSE(child(0).activeSelf());
  runFor(1.0f);
  EXPECT_FALSE(timer->congratesPanel->activeSelf());
}

// Day 1 pays 200 and its double 200 more, however often Double is pressed: before the first
// advert pays, or in the two seconds after it while the choice is still up.
TEST_F(RewardTimerTest, OnePressOfDoubleDoublesOnce) {
  RecordingHandler* ads = addHandler();
  claimedThrough(0, "12/24/2026 10:00:00");
  setClock("2026-12-25T10:00:00");
  open();
  step();
  timer->ClaimReward(1);
  runFor(1.1f);
  ASSERT_TRUE(child(0).activeSelf());
  timer->DoubleReward();
  timer->DoubleReward();
  // Both kinds of advert are added up because requests alternate between them, so a second request
  // could have landed in the other count.
  EXPECT_EQ(ads->count("ShowRewardedVideo") + ads->count("ShowRewardedInterstitialAd"), 1);
  ads->pay();
  // One second lies inside the two seconds in which the choice is still up, so this press reaches
  // a claim that has already been doubled.
  runFor(1);
  timer->DoubleReward();
  ads->pay();
  EXPECT_EQ(paid(), 400);
  // Lets the doubled message and the closing of the result finish before the next day begins.
  runFor(3);

  // The next day's claim has a double of its own.
  ASSERT_TRUE(Clock::advance(std::chrono::hours(24)));
  step(2);
  ASSERT_EQ(timer->readyDay(), 2);
  timer->ClaimReward(2);
  timer->DoubleReward();
  ads->pay();
  // Day 2 pays 300 and its double another 300, so the mark left by the earlier double must not
  // carry over to a new claim.
  EXPECT_EQ(paid(), 400 + 600);
}

TEST_F(RewardTimerTest, AdvertsThatCannotPayLeaveTheBalanceAlone) {
  setClock("2026-12-24T10:00:00");
  open();
  step();
  timer->ClaimReward(0);
  timer->DoubleReward();  // no advert service
  EXPECT_EQ(paid(), 100);

  // The handler arrives after the first press, so the next press is the first one that leaves a
  // reward pending.
  RecordingHandler* ads = addHandler();
  timer->DoubleReward();
  // From here on the timer pointer must not be used. The frame between Destroy and the payment
  // lets the removal take effect first.
  engine::Destroy(&timer->gameObject());
  step();
  ads->pay();  // the calendar is gone: the reward has nowhere to go
  EXPECT_EQ(paid(), 100);
}

// The store and clock are as in the fresh install test, so the flag alone keeps the panel closed
// while day 0 is still ready.
TEST_F(RewardTimerTest, PlayerSelectionCopyShowsTheDayWithoutOpeningThePanel) {
  setClock("2026-12-24T10:00:00");
  open(/*isPlayerSelection=*/true);
  step();
  EXPECT_EQ(timer->readyDay(), 0);
  EXPECT_FALSE(panelShown());
}

// A stored day outside 0 to 6, the day it is brought back to, and a piece of the message that
// reports it.
struct BadSaveCase {
  const char* name;
  const char* key;
  int day;
  int readyDay;
  const char* logged;
};

class RewardTimerBadSaveTest : public RewardTimerTest,
                               public ::testing::WithParamInterface<BadSaveCase> {};

TEST_P(RewardTimerBadSaveTest, ABadValueIsLoggedOnceAndTheCalendarGoesOn) {
  const BadSaveCase& c = GetParam();
  claimedThrough(1, "12/24/2026 10:00:00");
  Prefs::SetInt(c.key, c.day);
  // Replaces the 0 written by claimedThrough, so the corrected day itself is on offer: -3 gives
  // day 0 and not day 1, and 42 gives day 6.
  Prefs::SetInt("clicked", 1);
  setClock("2026-12-26T10:00:00");
  engine::Debug::clearHistory();
  open();
  // Several frames are run so that a message repeated on each frame would push the count above
  // one.
  step(5);
  EXPECT_EQ(timer->readyDay(), c.readyDay);
  int lines = 0;
  for (const auto& line : engine::Debug::history())
    lines += line.text.find(c.logged) != std::string::npos;
  EXPECT_EQ(lines, 1);
  timer->ClaimReward(c.readyDay);
  // The date moves from the 24th to the 26th, which shows that a claim on the corrected day goes
  // through in full.
  EXPECT_EQ(Prefs::GetString("LastClaimed"), "12/26/2026 10:00:00");
}

INSTANTIATE_TEST_SUITE_P(Saves, RewardTimerBadSaveTest,
                         ::testing::Values(BadSaveCase{"DayPastTheWeek", "lastClaimedDay", 42, 6,
                                                       "outside the calendar"},
                                           BadSaveCase{"NegativeDay", "lastClaimedDay", -3, 0,
                                                       "outside the calendar"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadDateCase {
  const char* name;
  // A function rather than a string, because one row stores a number under the key that normally
  // holds text.
  std::function<void()> store;  // puts the bad value under "LastClaimed"
  const char* kept;             // what "LastClaimedUnreadable" then holds
};

class RewardTimerBadDateTest : public RewardTimerTest,
                               public ::testing::WithParamInterface<BadDateCase> {};

// A date that cannot be read counts as a claim made now: the next day waits a full day, so a
// damaged save never pays twice in a row, and a daily player still gets the next day.
TEST_P(RewardTimerBadDateTest, AnUnreadableDateCountsAsClaimedNow) {
  const BadDateCase& c = GetParam();
  claimedThrough(1, "12/24/2026 10:00:00");
  c.store();
  setClock("2026-12-26T10:00:00");
  engine::Debug::clearHistory();
  open();
  step(5);
  // With a readable date of the 24th, day 2 would be ready by now, two days later; counting from
  // the present is what makes it wait.
  EXPECT_EQ(timer->readyDay(), -1);
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(Prefs::GetString("LastClaimed"), "12/26/2026 10:00:00");
  // The bad value is kept under a second key before the current time takes its place, so it is not
  // lost. A number is kept with its kind in front, as in "int 20261224".
  EXPECT_EQ(Prefs::GetString("LastClaimedUnreadable"), c.kept);
  int lines = 0;
  for (const auto& line : engine::Debug::history())
    lines += line.text.find("unreadable date") != std::string::npos;
  EXPECT_EQ(lines, 1);

  ASSERT_TRUE(Clock::advance(std::chrono::hours(24)));
  step(5);
  EXPECT_EQ(timer->readyDay(), 2);
  timer->ClaimReward(2);
  EXPECT_EQ(paid(), 300);
}

// The rows fail in different ways: another date layout, a day February does not have, a year of
// five digits, and a value that is not text at all.
INSTANTIATE_TEST_SUITE_P(
    Dates, RewardTimerBadDateTest,
    ::testing::Values(
        BadDateCase{"OtherCulture", [] { Prefs::SetString("LastClaimed", "24.12.2026 10:00"); },
                    "24.12.2026 10:00"},
        BadDateCase{"ImpossibleDate",
                    [] { Prefs::SetString("LastClaimed", "02/30/2026 10:00:00"); },
                    "02/30/2026 10:00:00"},
        BadDateCase{"PastTheLastYear",
                    [] { Prefs::SetString("LastClaimed", "01/01/10000 12:00:00"); },
                    "01/01/10000 12:00:00"},
        BadDateCase{"ANumber", [] { Prefs::SetInt("LastClaimed", 20261224); }, "int 20261224"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
