/*
 * Checks when adverts may interrupt play and how the rating prompt and app-open adverts behave
 * around them. The first suite builds a countdown timer, its panel and a counting prompt by hand,
 * and reads the calls that reach a recording handler. The second builds the real advert content
 * and reads the networks' records. Much of it turns on objects being enabled, disabled or
 * destroyed, so components are often added to an inactive object and switched on once their fields
 * are set. Time scale and volume are shared state that the panels change and must give back.
 */
#include <gtest/gtest.h>

#include "ads/AdmobAdsManager.h"
#include "ads/AppOpen.h"
#include "ads/Pacing.h"
#include "ads/Rating.h"
#include "content/ads/AdsContent.h"
#include "platform/ads/AdSdk.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Time.h"
#include "platform/store/PreferenceStore.h"
#include "support/AdvertProfiles.h"
#include "support/ShellFixture.h"

using ads_sdk::Sdks;
using engine::GameObject;
using engine::Time;
using store::Prefs;
using testing_support::RecordingHandler;

namespace {

// Counts openings and does nothing else. The fixture does not hand it to the timer, so the timer
// has to find it in the scene.
struct Prompt : engine::Component, RatingPromptService {
  int opened = 0;
  void activeRateUs() override { ++opened; }
};

class AdvertPacingTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    timer = GameObject::Create("timer")->AddComponent<TimerScriptAD>();
    panel = GameObject::Create("timed panel");
    // Inactive before the component is added, so that building the panel does not count as opening
    // it.
    panel->SetActive(false);
    panel->AddComponent<gameplayInter>();
    timer->adObject = panel;
    prompt = GameObject::Create("prompt")->AddComponent<Prompt>();
  }
  TimerScriptAD* timer = nullptr;
  GameObject* panel = nullptr;
  Prompt* prompt = nullptr;
};

// The countdown has two marks. With about 9 s left a rated player gets the panel and slow motion;
// an unrated one gets nothing until zero, and then the prompt.
TEST_F(AdvertPacingTest, TheCountdownOpensThePanelForRatedPlayersAndThePromptOnceForOthers) {
  struct Case {
    int rateStatus;
    bool panelOpens;
    int prompts;
  };
  for (Case c : {Case{0, false, 1}, Case{5, true, 0}}) {
    Prefs::SetInt("RateUsStatus", c.rateStatus);
    // Both rows share one timer, panel and prompt, so what the row before left behind is put back
    // by hand.
    Time::setTimeScale(1);
    timer->myFloat = 12;
    panel->SetActive(false);
    prompt->opened = 0;
    runFor(3);  // into the panel window
    EXPECT_EQ(panel->activeSelf(), c.panelOpens) << c.rateStatus;
    EXPECT_FLOAT_EQ(Time::timeScale(), c.panelOpens ? 0.3f : 1.0f) << c.rateStatus;
    // Leaves the slow motion, so that the long wait passes at normal speed.
    Time::setTimeScale(1);
    runFor(30);  // long past zero
    EXPECT_TRUE(timer->showAD);
    EXPECT_EQ(prompt->opened, c.prompts) << "once per time-out, not every frame";
  }
}

TEST_F(AdvertPacingTest, ClosingTheTimedPanelShowsTheAdvertOnlyAtZeroAndOnlyWhenReallyClosed) {
  RecordingHandler* ads = addHandler();
  Prefs::SetInt("RateUsStatus", 5);
  timer->myFloat = 12;
  runFor(3);
  // About 9 s are left here, so this closing comes before zero.
  panel->SetActive(false);  // closed early: no advert, the countdown runs on
  EXPECT_EQ(ads->count("ShowInterstitialAd"), 0);
  EXPECT_GT(timer->myFloat, 0);

  timer->myFloat = 0.1f;
  runFor(0.5f);
  panel->SetActive(true);
  panel->SetActive(false);
  EXPECT_EQ(ads->count("ShowInterstitialAd"), 1);
  // At zero the panel calls ShowInterstitialAd directly, without the wait panel. It also leaves 5
  // in the preference that asks for a reload and starts the countdown again at 45.
  EXPECT_EQ(ads->count("showWaitInterstitial"), 0);
  EXPECT_EQ(Prefs::GetInt("loadInterstitialAD"), 5);
  EXPECT_FLOAT_EQ(timer->myFloat, 45);

  // Back to zero, since the show above restarted the countdown. Otherwise the time left, and not
  // the destruction, could be why nothing is shown.
  timer->myFloat = 0;
  runFor(0.1f);
  panel->SetActive(true);
  engine::Destroy(panel);
  step();
  EXPECT_EQ(ads->count("ShowInterstitialAd"), 1) << "a destroyed panel shows nothing";
}

// With no timer there is no countdown to respect, so closing the panel asks for an interstitial
// through the wait panel.
TEST_F(AdvertPacingTest, WithoutATimerClosingThePanelMakesTheStandardRequest) {
  RecordingHandler* ads = addHandler();
  engine::Destroy(&timer->gameObject());
  step();
  panel->SetActive(true);
  panel->SetActive(false);
  EXPECT_EQ(ads->count("showWaitInterstitial"), 1);
}

TEST_F(AdvertPacingTest, BigBannerSwapsItsSideAndWarnsOnceWithoutAHandler) {
  GameObject* lonely = GameObject::Create("lonely");
  lonely->AddComponent<BigBannerController>();
  // Disabled and enabled again without a handler, so the controller misses it more than once; the
  // warning must still appear a single time.
  lonely->SetActive(false);
  lonely->SetActive(true);
  int warnings = 0;
  for (const auto& line : engine::Debug::history())
    warnings += line.text == "Handler not found in the scene." ? 1 : 0;
  EXPECT_EQ(warnings, 1);

  RecordingHandler* ads = addHandler();
  GameObject* screen = GameObject::Create("screen");
  // The side has to be set before the first enable, because enabling is what places the banner.
  screen->SetActive(false);
  screen->AddComponent<BigBannerController>()->isRightAligned = true;
  screen->SetActive(true);
  screen->SetActive(false);
  // Opening swaps the second small banner for the medium one and closing swaps them back. The
  // whole list is compared, so order and extra calls matter too.
  EXPECT_EQ(ads->calls,
            (std::vector<std::string>{"Hide_SmallBanner2Event", "ShowMediumBanner(BottomRight)",
                                      "HideMediumBannerEvent", "Show_SmallBanner2"}));
}

class AdvertRatingTest : public testing_support::ShellFixture,
                         public testing_support::AdvertProfiles {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    configure("fill=1,latency=0.1-0.5,consent=not-required");
  }
  // The step after building lets the new components start before the prompt is asked for. The
  // dialog is looked up last, as opening the prompt is what makes it available.
  ReviewHandling* openPrompt() {
    content::BuildAdvertManager();
    step();
    engine::Find<rateUsManager>()->activeRateUs();
    return engine::Find<ReviewHandling>();
  }
};

TEST_P(AdvertRatingTest, StarsRecordTheRatingRestoreTheGameAndGoodOnesOpenTheReview) {
  struct Case {
    float fill;
    int lit;
    bool review;
    const char* profile;
  };
  for (Case c : {Case{0.4f, 2, false, "fill"}, Case{0.5f, 3, false, "fill"},
                 Case{0.6f, 3, true, "fill"}, Case{1.0f, 5, true, "fill,review-fail=1"}}) {
    engine::Engine::get().Reset();
    const ads_sdk::Profile p = configure(c.profile);
    // A value other than 1 tells a restored volume from one simply set to full.
    Prefs::SetFloat("MasterVolume", 0.6f);
    ReviewHandling* dialog = openPrompt();
    ASSERT_TRUE(dialog);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f);
    EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 0);
    dialog->FillStars(c.fill);
    int lit = 0;
    for (auto& star : dialog->AllStars) lit += star->activeSelf() ? 1 : 0;
    EXPECT_EQ(lit, c.lit) << c.fill;
    EXPECT_EQ(Prefs::GetInt("RateUsStatus"), 5);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 0.6f) << "the player's volume, not 1";
    runFor(3);
    EXPECT_FALSE(dialog->gameObject().activeSelf());
    EXPECT_EQ(Sdks::get().count("review request-flow"), c.review ? 1 : 0) << c.fill;
    // A good rating requests the review in any case; when that request fails, as in the last row,
    // nothing is launched.
    const bool launches = c.review && !p.reviewFails;
    EXPECT_EQ(Sdks::get().count("review launched"), launches ? 1 : 0) << c.fill;
  }
}

TEST_P(AdvertRatingTest, ASecondManagerStandsDownAndARatedPlayerGetsNone) {
  content::BuildAdvertManager();
  step();
  rateUsManager* first = engine::Find<rateUsManager>();
  ASSERT_TRUE(first);
  auto* second = GameObject::Create("second")->AddComponent<rateUsManager>();
  // The Ref turns false when the component is destroyed, whereas the plain pointer would go on
  // pointing at it.
  engine::Ref<rateUsManager> secondRef = second;
  step();
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(engine::Find<rateUsManager>(), first);

  // A rated player's manager is not kept: it goes with its scene.
  engine::Engine::get().Reset();
  // Set before the manager is created, so that it starts up knowing the player has rated.
  Prefs::SetInt("RateUsStatus", 5);
  GameObject::Create("late")->AddComponent<rateUsManager>();
  step();
  engine::SceneManager::Register("Next", [] {});
  engine::SceneManager::LoadScene("Next");
  step();
  EXPECT_FALSE(engine::Find<rateUsManager>());
}

TEST_P(AdvertRatingTest, TheReviewPanelSlowsTheGameAndGivesBackTheSpeedItFound) {
  // A speed other than 1 shows that the old value is given back and not just reset to normal.
  Time::setTimeScale(0.5f);
  GameObject* review = GameObject::Create("review panel");
  review->SetActive(false);
  GameObject* screen = GameObject::Create("screen");
  screen->SetActive(false);
  auto* promo = screen->AddComponent<PromoAdsRemove>();
  promo->isReview = true;
  promo->ReviewPanel = review;
  screen->SetActive(true);
  EXPECT_TRUE(review->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f);
  review->SetActive(false);
  step();
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
}

TEST_P(AdvertRatingTest, AppOpenAdvertsShowOnResumeButNotAfterOwnAdvertsOrWhenStale) {
  content::BuildAdvertManager();
  runFor(5);
  auto* appOpen = engine::Find<AppOpenAdController>();
  ASSERT_TRUE(appOpen);
  struct Case {
    const char* name;
    bool ownAdvert;
    int hoursLater;
    int shown;
  };
  for (Case c : {Case{"fresh", false, 0, 1}, Case{"back from our interstitial", true, 0, 0},
                 Case{"loaded five hours ago", false, 5, 0}}) {
    appOpen->LoadAppOpenAd();
    runFor(3);
    ASSERT_TRUE(appOpen->IsAdAvailable() || c.hoursLater > 0) << c.name;
    // The rows share one record, so a row is judged by what it adds.
    const int before = Sdks::get().count("admob show app-open");
    // Stands for an advert of our own that sent the player out of the game; the resume after it
    // must not show another.
    appOpen->AdShowing = c.ownAdvert;
    ASSERT_TRUE(engine::Clock::advance(std::chrono::hours(c.hoursLater)));
    engine::Application::Pause(true);
    engine::Application::Pause(false);
    EXPECT_EQ(Sdks::get().count("admob show app-open") - before, c.shown) << c.name;
    // Lets a shown advert finish before the next row loads and resumes.
    runFor(20);
  }
}

// The return from our own advert uses the latch up: the resume after it shows the app-open one.
TEST_P(AdvertRatingTest, TheOwnAdvertLatchIsClearedByTheResumeItHolds) {
  content::BuildAdvertManager();
  runFor(5);
  auto* appOpen = engine::Find<AppOpenAdController>();
  ASSERT_TRUE(appOpen);
  appOpen->LoadAppOpenAd();
  runFor(3);
  ASSERT_TRUE(appOpen->IsAdAvailable());
  appOpen->AdShowing = true;
  engine::Application::Pause(true);
  engine::Application::Pause(false);
  EXPECT_FALSE(appOpen->AdShowing);
  EXPECT_EQ(Sdks::get().count("admob show app-open"), 0);
  engine::Application::Pause(true);
  // The same loaded advert serves both resumes: the first used up the latch and left it unshown,
  // so this one can show it.
  engine::Application::Pause(false);
  EXPECT_EQ(Sdks::get().count("admob show app-open"), 1);
}

TEST_P(AdvertRatingTest, ARewardWhoseReceiverIsGoneIsDroppedNotDelivered) {
  content::BuildAdvertManager();
  runFor(5);
  auto* m = engine::Find<AdmobAdsManager>();
  ASSERT_TRUE(m && m->IsRewardedAdReady());
  int paid = 0;
  GameObject* screen = GameObject::Create("screen");
  m->ShowRewardedVideo({*screen->AddComponent<engine::Component>(), [&] { ++paid; }});
  // Destroyed straight after the show is asked for, while the reward is still pending.
  engine::Destroy(screen);
  runFor(20);
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(m->rewardsPaid(), 0);
  // The advert did open, so the missing reward is due to the destroyed receiver and not to a
  // failed show.
  EXPECT_GT(Sdks::get().count("admob opened rewarded"), 0);
}

// Covers the rating suite alone; the pacing tests take no profile and run once.
INSTANTIATE_TEST_SUITE_P(AsWritten, AdvertRatingTest, testing::Values(""));
INSTANTIATE_TEST_SUITE_P(NoLatency, AdvertRatingTest, testing::Values(testing_support::kNoLatency));

}  // namespace
