/*
 * Plays a prize wheel through its turns, payments, rewarded videos and daily free spin. A turn
 * starts through StartSpin, the cooldown's ClaimReward or a paid video, and the tests then run the
 * frames forward. The prize is stored as unpaid when the turn starts, goes into the balance when
 * the wheel stops after six seconds, and reaches the wheel's own counter with the win sequence,
 * about 2.6 seconds later. Between those moments paid() and Coins() differ, so the order of waits
 * and checks matters. The cooldown follows Clock, which the tests set and advance apart from the
 * frames.
 */
#include "rewards/FortuneWheel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "rewards/TimerForSpin.h"
#include "shell/Currency.h"
#include "shell/SettingsAssets.h"
#include "support/ShellFixture.h"

using engine::Clock;
using engine::GameObject;
using store::Prefs;
using testing_support::RecordingHandler;

namespace {

// Segment i holds 100 * (i + 1), so an amount paid tells which segment won: 500 is segment 4.
std::vector<int> twelvePrizes() {
  std::vector<int> prizes;
  for (int i = 1; i <= 12; ++i) prizes.push_back(100 * i);
  return prizes;
}

struct WheelShape {
  std::vector<int> prizes = twelvePrizes();
  int lights = 24;
  int stop = 4;
  bool pegsAmongSegments = false;  // as on the menu's wheel: segment i is sibling 2i
};

// Builds the whole panel in code and measures payments against the balance found at the start. A
// test may call build again after destroying the panel; the members then point at the new one,
// while stored preferences carry over as they would between visits.
class FortuneWheelTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    store::Resources::Add("VL_Settings", std::make_unique<VL_Settings>());
    // Read before any wheel is built, because building one can already pay a prize left over from
    // an earlier turn.
    base = VL_API::GetCurrency();
    // A fixed start lets the tests expect exact claim times and labels.
    Clock::set(*Clock::ParseTime("2026-12-24T10:00:00"));
  }

  // The spin-and-win panel: configuration, wheel with segments and pegs, rim lights, pointer
  // and the free-spin cooldown.
  FortuneWheel* build(const WheelShape& shape = {}) {
    engine::Batch batch;
    panel = GameObject::Create("SpinPanel");
    auto* config = panel->AddComponent<FortuneWheelConfig>();
    config->prizes = shape.prizes;
    config->tingSound = &ting;
    wheel = panel->AddComponent<FortuneWheel>();
    // Fixes the stop, so the prize is known beforehand. The lambda has its own copy of the number;
    // a test that wants to change the stop later must put in another.
    wheel->targetToStopOn = [stop = shape.stop] { return stop; };
    GameObject* disc = GameObject::Create("Wheel", panel);
    wheel->wheelToRotate = disc;
    wheel->wheelPartsParent = disc;
    for (std::size_t i = 0; i < shape.prizes.size(); ++i) {
      GameObject* part = GameObject::Create("Segment" + std::to_string(i), disc);
      part->AddComponent<WheelPart>()->valueText = part->AddComponent<ui::Text>();
      if (shape.pegsAmongSegments) GameObject::Create("Peg", disc)->AddComponent<DotForSound>();
    }
    GameObject* pegs = GameObject::Create("Pegs", disc);
    // Whole degrees, as the layout tests expect: 360 / 7 gives 51. Without prizes it is 0, which
    // avoids dividing by zero.
    int apr = shape.prizes.empty() ? 0 : 360 / static_cast<int>(shape.prizes.size());
    for (std::size_t i = 0; i < shape.prizes.size(); ++i) {
      GameObject* peg = GameObject::Create("Peg", pegs);
      peg->AddComponent<ui::Image>();
      // Pegs stand on the borders between segments: with twelve prizes the first two are at -15
      // and -45 degrees.
      peg->AddComponent<DotForSound>()->rimAngle = -apr * (static_cast<float>(i) + 0.5f);
    }
    GameObject* rim = GameObject::Create("Lights", panel);
    wheel->lightsParent = rim;
    for (int k = 0; k < shape.lights; ++k) {
      GameObject* light = GameObject::Create("Light", rim);
      light->AddComponent<DotLight>()->image = light->AddComponent<ui::Image>();
    }
    wheel->coinsText = GameObject::Create("Counter", panel)->AddComponent<ui::Text>();
    wheel->selectedText = GameObject::Create("Selected", panel)->AddComponent<ui::Text>();
    wheel->spinButton = GameObject::Create("SpinButton", panel)->AddComponent<ui::Button>();
    wheel->winParticles = GameObject::Create("Particles", panel);
    // Particles, double offer and video panel start hidden, so finding one active later means the
    // code under test opened it.
    wheel->winParticles->SetActive(false);
    wheel->obj = GameObject::Create("DoubleOffer", panel);
    wheel->obj->SetActive(false);
    GameObject::Create("Pointer", panel)->AddComponent<WheelPointer>()->wheel = wheel;

    GameObject* cooldownObject = GameObject::Create("Cooldown", panel);
    cooldown = cooldownObject->AddComponent<TimerForSpin>();
    cooldown->spin = wheel;
    cooldown->ClaimBtn = wheel->spinButton;
    cooldown->Status = {cooldownObject->AddComponent<ui::Text>()};
    cooldown->watchVideoPanal = GameObject::Create("WatchVideo", panel);
    cooldown->watchVideoPanal->SetActive(false);
    // Wheel and cooldown point at each other, so both must be set before either is used.
    wheel->timer4Spin = cooldown;
    return wheel;
  }

  // Spin length plus a frame.
  static void runOutTheTurn() { runFor(6.05f); }

  // Counts from the start of the test, across all wheels built in it, so a second payment of the
  // same prize shows.
  int paid() const { return VL_API::GetCurrency() - base; }
  std::string status() const { return cooldown->Status[0]->text; }

  audio::AudioClip ting{"ting", 0.3f};
  GameObject* panel = nullptr;
  FortuneWheel* wheel = nullptr;
  TimerForSpin* cooldown = nullptr;
  int base = 0;
};

struct LayoutCase {
  const char* name;
  int prizes;
  int lights;
  int anglePerReward;
  int anglePerLight;
};

class FortuneWheelLayoutTest : public FortuneWheelTest,
                               public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(FortuneWheelLayoutTest, SegmentsAndLightsSpreadInWholeDegrees) {
  const LayoutCase& c = GetParam();
  WheelShape shape;
  shape.prizes.resize(c.prizes, 100);
  shape.lights = c.lights;
  build(shape);
  step();
  // Both angles are rounded down. The expected light angles match 360 divided by the lights and
  // seven dark slots: 360 / 31 gives 11 and 360 / 17 gives 21.
  EXPECT_EQ(wheel->anglePerReward, c.anglePerReward);
  EXPECT_EQ(wheel->anglePerLight, c.anglePerLight);
  // Light 7 skips the seven dark slots.
  auto* seventh = wheel->lightsParent->transform().GetChild(7);
  // Light 7 therefore stands in slot 14: for 24 lights at 360 - 14 * 11 = 206 degrees, for 10
  // lights at 360 - 14 * 21 = 66.
  float expected = std::fmod(360.0f - 14.0f * static_cast<float>(c.anglePerLight), 360.0f);
  EXPECT_NEAR(seventh->localEulerAngles().z, expected, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Layouts, FortuneWheelLayoutTest,
                         ::testing::Values(LayoutCase{"Twelve", 12, 24, 30, 11},
                                           LayoutCase{"Eight", 8, 24, 45, 11},
                                           LayoutCase{"Seven", 7, 10, 51, 21}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SpinCase {
  const char* name;
  int prizes;
  int stop;
  int prize;  // the segment under the pointer, not the stop number
};

class FortuneWheelSpinTest : public FortuneWheelTest,
                             public ::testing::WithParamInterface<SpinCase> {};

TEST_P(FortuneWheelSpinTest, ThePrizeIsTheSegmentThePointerEnteredLast) {
  const SpinCase& c = GetParam();
  WheelShape shape;
  shape.prizes.resize(c.prizes);
  for (int i = 0; i < c.prizes; ++i) shape.prizes[i] = 100 * (i + 1);
  shape.stop = c.stop;
  build(shape);
  step();
  wheel->StartSpin();
  EXPECT_TRUE(wheel->spinning);
  EXPECT_FALSE(wheel->spinButton->interactable);
  // Half way through the turn: a prize is already shown, but nothing may be paid yet.
  runFor(3);
  EXPECT_FALSE(wheel->selectedText->text.empty()) << "the passing prize shows while turning";
  EXPECT_EQ(paid(), 0);

  // Together with the 3 seconds above this is just past the six-second turn, before the win
  // sequence has added to the counter.
  runFor(3.05f);
  EXPECT_EQ(paid(), c.prize) << "the balance has it as the wheel stops";
  EXPECT_EQ(wheel->lastPrize(), c.prize);
  EXPECT_EQ(Prefs::GetInt("LevelPoints"), c.prize);
  EXPECT_EQ(wheel->Coins(), 0) << "the counter gains it with the win";
  // The angle is not wrapped at 360. Eight prizes and stop 11 give 1800 + 45 * 11 = 2295.
  EXPECT_FLOAT_EQ(wheel->angle(), static_cast<float>(5 * 360 + wheel->anglePerReward * c.stop));

  runFor(2.0f);
  EXPECT_TRUE(wheel->obj->activeSelf()) << "the double offer";
  // Now 2.6 seconds after the turn: the counter has the prize and the wheel is ready for another
  // spin.
  runFor(0.6f);
  EXPECT_EQ(wheel->Coins(), c.prize);
  EXPECT_EQ(wheel->coinsText->text, rewards::FormatN0(c.prize));
  EXPECT_FALSE(wheel->spinning);
  EXPECT_TRUE(wheel->spinButton->interactable);
  EXPECT_EQ(wheel->SelectedReward(), 0);
  EXPECT_EQ(wheel->selectedText->text, "");
  EXPECT_FALSE(wheel->winParticles->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Spins, FortuneWheelSpinTest,
                         ::testing::Values(SpinCase{"TwelveStopFour", 12, 4, 500},
                                           SpinCase{"TwelveStopZero", 12, 0, 100},
                                           // 11 x 45 = 495 degrees: segment 3 is under it.
                                           SpinCase{"EightStopEleven", 8, 11, 400}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FortuneWheelTest, PegsTickThroughFiveSourcesAndDropTheRest) {
  build();
  step();
  // All seven calls fall within one frame and the clip lasts 0.3 seconds, so no source is free
  // again in time and two ticks are lost.
  for (int i = 0; i < 7; ++i) wheel->PlayHitClip();
  int playing = 0;
  for (auto* source : panel->GetComponents<audio::AudioSource>()) playing += source->isPlaying();
  EXPECT_EQ(playing, FortuneWheel::kSoundSources);

  // Lets those ticks run out, so the turn starts with all sources free.
  runFor(1);
  int ticks = 0;
  wheel->StartSpin();
  runOutTheTurn();
  for (auto* source : panel->GetComponents<audio::AudioSource>()) ticks += source->playCount();
  EXPECT_GT(ticks, 7) << "five turns pass dozens of pegs";
}

TEST_F(FortuneWheelTest, DoublingPaysThePrizeAgainThroughTheVideo) {
  RecordingHandler* ads = addHandler();
  build();
  step();
  wheel->StartSpin();
  runOutTheTurn();
  // Waits out the win sequence, so the counter holds the first prize before the double is taken.
  runFor(2.6f);
  ASSERT_EQ(wheel->Coins(), 500);
  wheel->watch2X();
  EXPECT_EQ(ads->count("ShowRewardedVideo"), 1);
  ads->pay();
  EXPECT_EQ(paid(), 1000);
  EXPECT_FALSE(wheel->obj->activeSelf());
  // The saved points have the second prize at once, while the counter reaches 1000 only after the
  // next wait.
  EXPECT_EQ(Prefs::GetInt("LevelPoints"), 1000) << "the counter with both prizes";
  runFor(2.6f);
  EXPECT_EQ(wheel->Coins(), 1000);
}

TEST_F(FortuneWheelTest, ADoublePaidBeforeTheFirstWinIsCountedOnce) {
  RecordingHandler* ads = addHandler();
  build();
  step();
  wheel->StartSpin();
  runOutTheTurn();
  wheel->watch2X();
  ads->pay();  // the first win sequence is still running and will stop this one's
  runFor(5);
  // Long enough for either win sequence to end. The counter must show both prizes: 500 would mean
  // the stopped one was lost, 1500 that it was added twice.
  EXPECT_EQ(paid(), 1000);
  EXPECT_EQ(wheel->Coins(), 1000);
}

TEST_F(FortuneWheelTest, TheCounterIsSavedOnPauseWithEveryPaidPrize) {
  Prefs::SetInt(FortuneWheel::COINS_COUNT, 2000);
  build();
  step();
  EXPECT_EQ(wheel->coinsText->text, "2,000");
  wheel->StartSpin();
  runOutTheTurn();
  wheel->OnApplicationPause(true);  // before the win counts it in
  // The saved value is 2000 plus the 500 that is paid but not yet on the counter. When the win
  // then adds it, the counter reaches the same 2500, so the wheel built below must not show 3000.
  EXPECT_EQ(Prefs::GetInt(FortuneWheel::COINS_COUNT), 2500);

  // Leaving without a pause keeps the counter in memory only.
  runFor(3);
  engine::Destroy(panel);
  step();
  build();
  step();
  EXPECT_EQ(wheel->Coins(), 2500);
}

TEST_F(FortuneWheelTest, WithoutPrizesThereIsNoSpinAndTheFreeSpinIsKept) {
  WheelShape shape;
  shape.prizes.clear();
  build(shape);
  step();
  // Makes the count below cover the refused claim alone, which must log exactly one line.
  engine::Debug::clearHistory();
  cooldown->ClaimReward();
  EXPECT_FALSE(wheel->spinning);
  EXPECT_TRUE(engine::Debug::contains("no spin"));
  EXPECT_EQ(engine::Debug::history().size(), 1u);
  // No claim time is stored, so the free spin can still be used once there are prizes.
  EXPECT_FALSE(Prefs::HasKey("SpinlastClaimTime"));
  // Runs a full turn's time to show that nothing is paid late either.
  runOutTheTurn();
  EXPECT_EQ(paid(), 0);
}

TEST_F(FortuneWheelTest, ClaimAndVideoInOneFrameGiveOneSpin) {
  RecordingHandler* ads = addHandler();
  build();
  step();
  // The video is asked for first, so its reward is still open when the claim starts the spin.
  cooldown->watch_video();
  cooldown->ClaimReward();
  ads->pay();  // same frame: the spin just started stands
  float angle = wheel->angle();
  // One step is enough to tell that the turn is running and was not stopped by the second request.
  step();
  EXPECT_GT(wheel->angle(), angle);
  runOutTheTurn();
  EXPECT_EQ(paid(), 500);
}

TEST_F(FortuneWheelTest, AVideoSpinRestartsATurnInProgressAndTheCutTurnIsPaid) {
  RecordingHandler* ads = addHandler();
  build();
  step();
  cooldown->ClaimReward();
  runFor(3);
  cooldown->watch_video();
  ads->pay();
  // Paid at once when the video restarts the wheel, without waiting for a stop that will no longer
  // come.
  EXPECT_EQ(paid(), 500) << "the free turn it cut short";
  // By now 6.5 seconds have passed since the first start, when the cut turn would have ended; it
  // must not pay again.
  runFor(3.5f);
  EXPECT_EQ(paid(), 500) << "the restarted turn has six seconds to go";
  runFor(3);
  EXPECT_EQ(paid(), 1000);
  // With both turns paid, no stored prize is left for a later wheel to pay.
  EXPECT_FALSE(Prefs::HasKey(FortuneWheel::UNPAID_PRIZE));
}

// What a turn stores as it starts is what the pointer lands on, for every stop.
TEST_F(FortuneWheelTest, TheStoredPrizeIsThePrizeThePointerLandsOn) {
  struct Case {
    int prizes;
    bool pegsAmongSegments;
  };
  for (Case c : {Case{12, false}, Case{8, false}, Case{12, true}}) {
    SCOPED_TRACE(std::to_string(c.prizes) + " prizes" +
                 (c.pegsAmongSegments ? ", pegs among" : ""));
    WheelShape shape;
    shape.prizes.resize(c.prizes);
    for (int i = 0; i < c.prizes; ++i) shape.prizes[i] = 100 * (i + 1);
    shape.pegsAmongSegments = c.pegsAmongSegments;
    int stop = 0;
    build(shape);
    // Captured by reference, unlike in build, so the loop below moves the stop of a wheel that is
    // already made.
    wheel->targetToStopOn = [&stop] { return stop; };
    step();
    // Stops can outnumber the segments: with eight prizes, stop 8 is a whole turn and is back at
    // segment 0.
    for (stop = 0; stop < FortuneWheel::kStops; ++stop) {
      SCOPED_TRACE("stop " + std::to_string(stop));
      int before = paid();
      wheel->StartSpin();
      ASSERT_TRUE(Prefs::HasKey(FortuneWheel::UNPAID_PRIZE));
      // Read right after the start, because the key is gone once the turn has paid.
      int stored = Prefs::GetInt(FortuneWheel::UNPAID_PRIZE);
      runOutTheTurn();
      // Has to be read before the win sequence ends, which sets the selected segment back to 0.
      EXPECT_EQ(stored, shape.prizes[wheel->SelectedReward()]);
      EXPECT_EQ(paid() - before, stored);
      EXPECT_FALSE(Prefs::HasKey(FortuneWheel::UNPAID_PRIZE));
      // Lets the win sequence finish, so the next spin starts from a wheel at rest.
      runFor(2.6f);
    }
    engine::Destroy(panel);
    step();
  }
}

// Closing the panel mid-turn pays the turn; the day's free spin is used, and the reopened wheel
// stands at its stop with no passing prize shown.
TEST_F(FortuneWheelTest, ClosingThePanelMidTurnPaysTheSpin) {
  build();
  step();
  cooldown->ClaimReward();
  runFor(3);
  // Makes sure a passing prize is showing, or the empty text after reopening would prove nothing.
  ASSERT_FALSE(wheel->selectedText->text.empty());
  // Closing pays within this very call; no step follows before the checks.
  panel->SetActive(false);
  EXPECT_EQ(paid(), 500);
  EXPECT_EQ(Prefs::GetInt("LevelPoints"), 500);
  EXPECT_FALSE(Prefs::HasKey(FortuneWheel::UNPAID_PRIZE));

  runFor(1);
  panel->SetActive(true);
  step();
  EXPECT_EQ(wheel->selectedText->text, "");
  EXPECT_FALSE(wheel->spinning);
  EXPECT_TRUE(wheel->spinButton->interactable);
  EXPECT_EQ(wheel->Coins(), 500);
  // The full turn is credited although it was cut at three seconds: 1800 + 120 = 1920 degrees.
  EXPECT_FLOAT_EQ(wheel->angle(), static_cast<float>(5 * 360 + 30 * 4));
  EXPECT_NE(status(), "Spin") << "the free spin was used";
  runOutTheTurn();
  EXPECT_EQ(paid(), 500) << "paid once";
}

// A game that ended mid-turn left the prize stored; the next wheel pays it.
TEST_F(FortuneWheelTest, APrizeLeftUnpaidIsPaidWhenTheWheelIsNextMade) {
  Prefs::SetInt(FortuneWheel::COINS_COUNT, 2000);
  Prefs::SetInt(FortuneWheel::UNPAID_PRIZE, 750);
  // No step follows: the stored prize is paid while the wheel is being made. The counter goes from
  // 2000 to 2750, and it is saved together with the removal of the key, so a second wheel finds
  // nothing to pay.
  build();
  EXPECT_EQ(paid(), 750);
  EXPECT_EQ(wheel->Coins(), 2750);
  EXPECT_EQ(Prefs::GetInt("LevelPoints"), 2750);
  EXPECT_EQ(Prefs::GetInt(FortuneWheel::COINS_COUNT), 2750);
  EXPECT_FALSE(Prefs::HasKey(FortuneWheel::UNPAID_PRIZE));
  EXPECT_TRUE(engine::Debug::contains("pays 750"));
  engine::Destroy(panel);
  step();
  build();
  EXPECT_EQ(paid(), 750) << "once";
}

// The last prize's double offer goes as the next spin starts: taking it would stop that turn.
TEST_F(FortuneWheelTest, AVideoSpinWithdrawsTheLastDoubleOffer) {
  RecordingHandler* ads = addHandler();
  build();
  step();
  cooldown->ClaimReward();
  runOutTheTurn();
  runFor(2.6f);
  // The offer from the first prize has to be open, or its closing below would prove nothing.
  ASSERT_TRUE(wheel->obj->activeSelf());
  cooldown->ClaimReward();  // the free spin is used: the video panel
  ASSERT_TRUE(cooldown->watchVideoPanal->activeSelf());
  cooldown->watch_video();
  ads->pay();
  EXPECT_TRUE(wheel->spinning);
  EXPECT_FALSE(wheel->obj->activeSelf());
  runOutTheTurn();
  EXPECT_EQ(paid(), 1000) << "the video turn pays";
}

TEST_F(FortuneWheelTest, InstanceIsTheWheelMadeLastEvenWhileItsPanelIsClosed) {
  FortuneWheel* first = build();
  panel->SetActive(false);
  EXPECT_EQ(FortuneWheel::Instance(), first);
  // From here panel means the second wheel's panel, so that is the one destroyed below, while the
  // first stays closed but alive.
  FortuneWheel* second = build();
  EXPECT_EQ(FortuneWheel::Instance(), second);
  engine::Destroy(panel);
  step();
  // The answer falls back to the earlier wheel, closed or not, so destroying the latest one does
  // not leave Instance without a wheel.
  EXPECT_EQ(FortuneWheel::Instance(), first);
}

TEST_F(FortuneWheelTest, AVideoRewardForAClosedWheelIsDropped) {
  RecordingHandler* ads = addHandler();
  build();
  step();
  cooldown->watch_video();
  engine::Destroy(panel);
  step();
  // The reward arrives after its wheel is gone and must neither start a turn nor pay; the seven
  // seconds that follow are longer than a turn.
  ads->pay();
  runFor(7);
  EXPECT_EQ(paid(), 0);
}

// One stored claim time and one present time, with the label and the state of the key expected
// after the first step.
struct CooldownCase {
  const char* name;
  const char* stored;  // "Spin" + "lastClaimTime", UTC; nullptr: never
  const char* now;
  const char* status;
  bool keptKey;
};

class TimerForSpinTest : public FortuneWheelTest,
                         public ::testing::WithParamInterface<CooldownCase> {};

TEST_P(TimerForSpinTest, TheLabelCountsDownToTheNextFreeSpin) {
  const CooldownCase& c = GetParam();
  // Stored before the panel is built, so the cooldown meets it as a claim from an earlier run.
  if (c.stored) Prefs::SetString("SpinlastClaimTime", c.stored);
  Clock::set(*Clock::ParseTime(c.now));
  build();
  step();
  EXPECT_EQ(status(), c.status);
  EXPECT_EQ(Prefs::HasKey("SpinlastClaimTime"), c.keptKey);
}

// From December 24 at 10:00, 200 hours are 8 days and 8 hours, which gives January 1 at 18:00: the
// claim is still kept at that very moment. December 16 at 01:00 lies 201 hours back and is
// dropped. A clock moved back 96 hours adds them to the 24 of the wait, so the label starts just
// below 120 hours.
INSTANTIATE_TEST_SUITE_P(
    Cooldowns, TimerForSpinTest,
    ::testing::Values(
        CooldownCase{"Never", nullptr, "2026-12-24T10:00:00", "Spin", false},
        CooldownCase{"JustClaimed", "12/24/2026 10:00:00", "2026-12-24T10:00:00", "23:59:59", true},
        CooldownCase{"OneSecondShort", "12/24/2026 10:00:00", "2026-12-25T09:59:59", "00:00:00",
                     true},
        CooldownCase{"ADayLater", "12/24/2026 10:00:00", "2026-12-25T10:00:00", "Spin", true},
        // The cooldown counts in UTC: a local offset changes nothing.
        CooldownCase{"ADayLaterAbroad", "12/24/2026 10:00:00", "2026-12-25T13:00:00+03:00", "Spin",
                     true},
        // 12:00 at +03:00 is 09:00 UTC: an hour short, though the local clock is past a day.
        CooldownCase{"AnHourShortAbroad", "12/24/2026 10:00:00", "2026-12-25T12:00:00+03:00",
                     "00:59:59", true},
        // The claim is forgotten only after 200 hours, not after the 24-hour wait.
        CooldownCase{"FourDaysLater", "12/24/2026 10:00:00", "2026-12-28T10:00:00", "Spin", true},
        CooldownCase{"AtTheDeadline", "12/24/2026 10:00:00", "2027-01-01T18:00:00", "Spin", true},
        CooldownCase{"PastTheDeadline", "12/16/2026 01:00:00", "2026-12-24T10:00:00", "Spin",
                     false},
        // Four days back: the label tells the whole longer wait.
        CooldownCase{"ClockMovedBack", "12/24/2026 10:00:00", "2026-12-20T10:00:00", "119:59:59",
                     true},
        // An unreadable time counts as a spin made now, so a damaged save gives no extra spin.
        CooldownCase{"UnreadableTime", "yesterday", "2026-12-24T10:00:00", "23:59:59", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FortuneWheelTest, AFreeSpinStartsTheCooldownAndThenOffersTheVideo) {
  build();
  step();
  ASSERT_EQ(status(), "Spin");
  // Goes through the button and not ClaimReward, so the link between the two is checked as well.
  ASSERT_TRUE(wheel->spinButton->Click());
  EXPECT_TRUE(wheel->spinning);
  EXPECT_EQ(Prefs::GetString("SpinlastClaimTime"), "12/24/2026 10:00:00");
  EXPECT_EQ(status(), "23:59:59");
  ASSERT_TRUE(Clock::advance(std::chrono::seconds(90)));
  // A little over a second of frames gives the label time to refresh; the 90 seconds themselves
  // come from the clock.
  runFor(1.1f);
  EXPECT_EQ(status(), "23:58:29");

  // Lets the turn and its win sequence finish, so the false below speaks for the second claim and
  // not for the first spin.
  runFor(9);
  cooldown->ClaimReward();
  EXPECT_TRUE(cooldown->watchVideoPanal->activeSelf());
  EXPECT_FALSE(wheel->spinning);

  // Moves past the 24-hour wait, so the same call that opened the video panel now starts a spin.
  ASSERT_TRUE(Clock::advance(std::chrono::hours(24)));
  cooldown->ClaimReward();
  EXPECT_TRUE(wheel->spinning);
}

TEST_F(FortuneWheelTest, TheStandingLightsBlinkAndTheTurningOnesChase) {
  build();
  step();
  runFor(0.25f);
  int on = 0;
  // A lit light adds 1 and a dark one 0, so the sum is the number of lights that are on among the
  // 24.
  for (auto* light : wheel->lightsParent->GetComponentsInChildren<DotLight>()) on += light->sprite;
  EXPECT_EQ(on, 12) << "every other light";
  wheel->StartSpin();
  runFor(0.1f);
  on = 0;
  for (auto* light : wheel->lightsParent->GetComponentsInChildren<DotLight>()) on += light->sprite;
  EXPECT_EQ(on, 6) << "three chasers of two lights";
}

}  // namespace
