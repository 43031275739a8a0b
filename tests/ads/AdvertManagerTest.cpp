/*
 * Drives the advert manager against simulated advert networks and checks what it requests, shows
 * and pays. A test builds the manager on a profile of fill, latency, consent and failures, presses
 * its entry points, lets time run and then reads the networks' records, the manager's flags and
 * the reward counters. The path followed most is a show that fails on AdMob, passes the turn to
 * the second network and later comes back. Time has to be run between the calls, because loads,
 * answers and closings arrive in later frames. The last test mixes the entry points at random.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>

#include "ads/AdmobAdsManager.h"
#include "ads/AppOpen.h"
#include "ads/Pacing.h"
#include "content/ads/AdsContent.h"
#include "platform/ads/AdSdk.h"
#include "platform/analytics/Analytics.h"
#include "platform/store/PreferenceStore.h"
#include "shell/Menus.h"
#include "support/AdvertProfiles.h"
#include "support/ShellFixture.h"

using ads_sdk::Sdks;
using store::Prefs;

namespace {

// Joins the shell scene set-up with the profile parameter, so the tests are TEST_P and run under
// each profile variant instantiated at the end.
class AdvertManagerTest : public testing_support::ShellFixture,
                          public testing_support::AdvertProfiles {
 protected:
  // The profile is set before the manager is built, so that consent and the first loads already
  // run under it. The five seconds let consent and the start-up loads finish at the short
  // latencies used here; pass false to watch what happens before that, and then run the time
  // yourself.
  AdmobAdsManager* start(const std::string& profile, bool waitReady = true) {
    configure(profile);
    content::BuildAdvertManager();
    auto* m = engine::Find<AdmobAdsManager>();
    if (waitReady) runFor(5);
    return m;
  }
  // Matches by prefix, so a short text covers a whole family: "admob load banner" counts the loads
  // of all banners, while "admob load banner drivetown-banner1-low" counts one tier of one slot.
  static int count(const std::string& prefix) { return Sdks::get().count(prefix); }
  // A reward to a receiver of its own that lives as long as the test.
  static RewardUserDelegate counting(int& paid) {
    // The callback keeps a reference to paid, so the counter must outlive the show. Tests with a
    // counter inside a loop run the show to its end before the counter goes out of scope.
    auto* receiver = engine::GameObject::Create("receiver")->AddComponent<engine::Component>();
    return {*receiver, [&paid] { ++paid; }};
  }
};

// Loads fill and shows succeed unless a test asks otherwise with setNextWatch, so an outcome is
// chosen by the test and not by chance.
constexpr const char* kQuick = "fill=1,latency=0.1,show-fail=0,early-close=0,consent=not-required";

// Consent is required and refused here, which delays the adverts but does not stop them: after the
// answer the manager initialises and makes its start-up loads.
TEST_P(AdvertManagerTest, NothingIsRequestedBeforeConsentEndsAndStartUpRequestsOnce) {
  AdmobAdsManager* m = start("fill=1,latency=0.1,consent=required,consent-answer=no", false);
  runFor(1);  // the consent form is still up
  EXPECT_EQ(count("admob"), 0);
  runFor(5);
  ASSERT_TRUE(m->initialized());
  // Two adapters match the rule; each kind is still asked for once.
  for (const char* kind :
       {"admob load banner test", "admob load banner drivetown-banner1",
        "admob load banner drivetown-banner2", "admob load banner drivetown-rectangle",
        "admob load rewarded drivetown", "admob load rewarded-interstitial"}) {
    // The first entry is a banner that must not be requested, so 0 is expected for it and 1 for
    // the others.
    EXPECT_EQ(count(kind), kind == std::string("admob load banner test") ? 0 : 1) << kind;
  }
  // Interstitials are not part of start-up; they are loaded on request.
  EXPECT_EQ(count("admob load interstitial"), 0);
  EXPECT_EQ(count("consent answered no"), 1);
}

// Every advert request, the app-open one included, waits for the consent flow and carries its
// answer; offline none goes out.
TEST_P(AdvertManagerTest, EveryRequestWaitsForConsentAndCarriesTheAnswer) {
  struct Case {
    const char* profile;
    int appOpenLoads;
    bool personalised;
  };
  for (Case c : {Case{"fill=1,latency=0.1,consent=required,consent-answer=yes", 1, true},
                 Case{"fill=1,latency=0.1,consent=required,consent-answer=no", 1, false},
                 Case{"fill=1,latency=0.1,consent=not-required,network=off", 0, false}}) {
    // Each case needs records of its own, since the loads are counted from zero below.
    engine::Engine::get().Reset();
    start(c.profile, false);
    auto* appOpen = engine::Find<AppOpenAdController>();
    ASSERT_TRUE(appOpen) << c.profile;
    runFor(0.5f);
    appOpen->LoadAppOpenAd();  // the splash asks early
    step();
    EXPECT_EQ(count("admob load app-open"), 0) << c.profile << ": asked before the answer";
    // The early request is held, not lost: nobody asks for the app-open advert again, yet one load
    // is recorded by the end of this wait when online.
    runFor(8);
    auto* m = engine::Find<AdmobAdsManager>();
    ASSERT_TRUE(m) << c.profile;
    // Start-up loads no interstitial, so one is asked for here to bring that kind under the check
    // as well.
    m->LoadInterstitialAd();
    runFor(3);
    EXPECT_EQ(count("admob load app-open"), c.appOpenLoads) << c.profile;
    int loads = 0;
    for (const std::string& line : Sdks::get().records()) {
      // rfind with position 0 is a test for the start of the line, so only load requests are
      // examined and not loaded, show or consent records.
      if (line.rfind("admob load ", 0) != 0) continue;
      ++loads;
      EXPECT_EQ(line.ends_with(" personalised"), c.personalised) << c.profile << ": " << line;
    }
    if (c.appOpenLoads) {
      // Without a lower bound the loop above would pass on an empty record. Three banners, the
      // video, the rewarded interstitial, the app-open advert and the interstitial give seven
      // loads.
      EXPECT_GE(loads, 6) << c.profile;
    }
  }
}

TEST_P(AdvertManagerTest, ConsentErrorEndsTheFlowAndAdvertsStart) {
  // A consent error counts as an end of the flow; a manager that waited for a real answer would
  // stay uninitialised.
  AdmobAdsManager* m = start("fill=1,latency=0.1,consent=error");
  EXPECT_TRUE(m->initialized());
}

// The turn is held in flags: the failed AdMob show sets NimboAds and loads from the second network
// once, the next show goes there, and its completed show sets Interstitial_HighEcpm and clears
// NimboAds.
TEST_P(AdvertManagerTest, FailedShowFallsBackOnceAndACompletedSecondNetworkShowReturns) {
  AdmobAdsManager* m = start(kQuick);
  m->LoadInterstitialAd();
  runFor(1);
  ASSERT_TRUE(m->IsInterstitialAdReady());
  // Applies to the next show alone, so it is set just before it; the second show below opens
  // normally.
  Sdks::get().setNextWatch(ads_sdk::Watch::Fail);
  m->ShowInterstitialAd();
  runFor(1);
  EXPECT_TRUE(m->NimboAds);
  EXPECT_EQ(count("nimbo load Interstitial"), 1);
  m->ShowInterstitialAd();
  runFor(20);
  EXPECT_EQ(count("nimbo opened Interstitial"), 1);
  EXPECT_TRUE(m->Interstitial_HighEcpm);
  EXPECT_FALSE(m->NimboAds);
}

// With a latency of 0.1 s the first load fails at about 0.1 s and is repeated 5 s later, at about
// 5.1 s. That one fails too and the wait is now 10 s, so the third comes at about 15.2 s: still
// two loads at 15 s, three at 17 s.
TEST_P(AdvertManagerTest, AFailedLoadReturnsToNotLoadedAndRetriesWithAGrowingDelay) {
  AdmobAdsManager* m = start("fill=1,fill.admob.interstitial=0,latency=0.1,consent=not-required");
  m->LoadInterstitialAd();
  runFor(1);
  EXPECT_EQ(m->iAdStatus, AdsLoadingStatus::NotLoaded);
  EXPECT_EQ(count("admob load interstitial"), 1);
  runFor(5);
  EXPECT_EQ(count("admob load interstitial"), 2);
  runFor(9);  // the second wait is 10 s
  EXPECT_EQ(count("admob load interstitial"), 2);
  runFor(2);
  EXPECT_EQ(count("admob load interstitial"), 3);
  EXPECT_EQ(AdmobAdsManager::RetryDelay(1), 5);
  // The wait stops growing: by the twentieth failure it is 160 s, far below what steady doubling
  // from 5 s would reach.
  EXPECT_EQ(AdmobAdsManager::RetryDelay(20), 160);
}

// The two kinds pay at different moments. A video pays on opening, so closing it early still pays;
// a rewarded interstitial pays on closing. In both a failed show pays nothing.
TEST_P(AdvertManagerTest, RewardsArePaidOnceWhenEachKindSays) {
  struct Case {
    const char* name;
    bool interstitialTurn;
    ads_sdk::Watch watch;
    int paid;
  };
  for (Case c : {Case{"video watched", false, ads_sdk::Watch::Complete, 1},
                 Case{"video closed early still pays on open", false, ads_sdk::Watch::Skip, 1},
                 Case{"video fails to open", false, ads_sdk::Watch::Fail, 0},
                 Case{"rewarded interstitial closed", true, ads_sdk::Watch::Skip, 1},
                 Case{"rewarded interstitial fails", true, ads_sdk::Watch::Fail, 0}}) {
    engine::Engine::get().Reset();
    AdmobAdsManager* m = start(kQuick);
    Prefs::SetInt("RemoveAds", 1);  // rewarded adverts ignore it
    m->a = c.interstitialTurn ? 1 : 0;
    int paid = 0;
    Sdks::get().setNextWatch(c.watch);
    m->ShowRewardedAdsBoth(counting(paid));
    runFor(20);
    EXPECT_EQ(paid, c.paid) << c.name;
    // The manager's own count must agree with the receiver's, so a payment that was counted but
    // not delivered, or the reverse, is noticed.
    EXPECT_EQ(m->rewardsPaid(), c.paid) << c.name;
  }
}

// After AdMob's video fails to open, the second network has the video turn. Its show decides
// what is paid and where the next video comes from; after its failure AdMob's video is loaded
// again, so the video turn pays once more.
TEST_P(AdvertManagerTest, TheSecondNetworksVideoPaysOnlyWhenCompletedAndHandsBackToAdmob) {
  struct Case {
    const char* name;
    ads_sdk::Watch watch;
    int paid;
    bool backOnAdmob;
  };
  for (Case c : {Case{"completed", ads_sdk::Watch::Complete, 1, true},
                 Case{"skipped", ads_sdk::Watch::Skip, 0, false},
                 Case{"fails to show", ads_sdk::Watch::Fail, 0, true}}) {
    engine::Engine::get().Reset();
    AdmobAdsManager* m = start(kQuick);
    int paid = 0;
    // The first show fails on purpose, as that is what gives the second network the turn; the
    // outcome under test is set for the second show.
    Sdks::get().setNextWatch(ads_sdk::Watch::Fail);
    m->ShowRewardedVideo(counting(paid));
    runFor(1);
    ASSERT_TRUE(m->NimboRewarded) << c.name;
    runFor(5);  // the second network's video loads
    Sdks::get().setNextWatch(c.watch);
    m->ShowRewardedVideo(counting(paid));
    runFor(20);
    EXPECT_EQ(paid, c.paid) << c.name;
    if (!c.backOnAdmob) {
      // A skipped video leaves the turn where it is, so there is no return to AdMob to check.
      EXPECT_TRUE(m->NimboRewarded) << c.name;
      continue;
    }
    if (c.watch == ads_sdk::Watch::Fail) {
      ASSERT_TRUE(m->RewardVideo_High_Ecpm) << c.name;
      EXPECT_TRUE(m->IsRewardedAdReady()) << c.name << ": AdMob's video was not loaded again";
      Sdks::get().setNextWatch(ads_sdk::Watch::Complete);
      m->ShowRewardedVideo(counting(paid));
      runFor(20);
      // The counter is shared by all three shows, so 1 means that both failures paid nothing and
      // the last video paid once.
      EXPECT_EQ(paid, 1) << c.name;
    }
  }
}

// The second network calls its listener on its own thread; what the call changes, the reward
// included, happens on the main thread.
TEST_P(AdvertManagerTest, TheSecondNetworksVideoPaysOnTheMainThread) {
  AdmobAdsManager* m = start(kQuick);
  int unused = 0;
  Sdks::get().setNextWatch(ads_sdk::Watch::Fail);
  m->ShowRewardedVideo(counting(unused));
  // Waits for the state itself and not for a fixed time, as the listener call comes from another
  // thread and has no fixed frame.
  ASSERT_TRUE(
      stepUntil([m] { return m->NimboRewarded; }, "the second network taking the video turn"));
  // The manager loads the second network's video without a listener: only the network knows.
  ASSERT_TRUE(stepUntil([] { return count("nimbo loaded Rewarded_Android") == 1; },
                        "the second network's video"));

  // Atomic because a callback run on the wrong thread would write them while this one reads. The
  // callback stores paidOnMain before paid, so once paid is seen the other value is final.
  std::atomic<bool> paid = false, paidOnMain = false;
  auto* receiver = engine::GameObject::Create("receiver")->AddComponent<engine::Component>();
  Sdks::get().setNextWatch(ads_sdk::Watch::Complete);
  m->ShowRewardedVideo({*receiver, [&] {
                          paidOnMain = engine::Engine::onMainThread();
                          paid = true;
                        }});
  ASSERT_TRUE(stepUntil([&] { return paid.load(); }, "the reward"));
  EXPECT_TRUE(paidOnMain);
  EXPECT_TRUE(m->RewardVideo_High_Ecpm);
}

// However far it was watched, a rewarded interstitial pays when it closes and not before.
TEST_P(AdvertManagerTest, ARewardedInterstitialPaysAtCloseNotAtOpen) {
  for (ads_sdk::Watch watch : {ads_sdk::Watch::Complete, ads_sdk::Watch::Skip}) {
    engine::Engine::get().Reset();
    AdmobAdsManager* m = start(kQuick);
    ASSERT_TRUE(m->IsRewardedInterstitialAdReady());
    m->a = 1;
    int paid = 0;
    Sdks::get().setNextWatch(watch);
    m->ShowRewardedAdsBoth(counting(paid));
    // The analytics events mark the opening and the closing, which lets the counter be read
    // between the two. After a single long run a reward paid at opening would look the same.
    ASSERT_TRUE(
        stepUntil([] { return analytics::Analytics::count("Admob_riAd_Displayed_H_Ecpm") == 1; },
                  "the interstitial opening"));
    EXPECT_EQ(paid, 0) << "paid at open";
    ASSERT_TRUE(
        stepUntil([] { return analytics::Analytics::count("Admob_riAd_Closed_H_Ecpm") == 1; },
                  "the interstitial closing"));
    EXPECT_EQ(paid, 1);
  }
}

// Both shows are asked for in one frame, while the first reward is still pending. The second call
// takes its place, so the video opens without paying the first receiver.
TEST_P(AdvertManagerTest, ALaterShowReplacesTheEarlierReward) {
  AdmobAdsManager* m = start(kQuick);
  int first = 0, second = 0;
  m->ShowRewardedVideo(counting(first));
  m->ShowRewardedInterstitialAd(counting(second));
  runFor(20);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_P(AdvertManagerTest, RemoveAdsStopsInterstitialsAndBanners) {
  AdmobAdsManager* m = start(kQuick);
  m->Show_SmallBanner1();
  EXPECT_TRUE(m->bannerShown(BannerSlot::Small1));
  Prefs::SetInt("RemoveAds", 1);
  // The banner is hidden first, so that the check below tells a refused show from one left over
  // from before the purchase.
  m->Hide_SmallBanner1Event();
  m->Show_SmallBanner1();
  m->LoadInterstitialAd();
  runFor(1);
  EXPECT_FALSE(m->bannerShown(BannerSlot::Small1));
  EXPECT_EQ(count("admob load interstitial"), 0);
}

// Once the player has removed adverts, no banner is shown or loaded again.
TEST_P(AdvertManagerTest, EveryBannerIsRefusedAfterAdvertsAreRemoved) {
  AdmobAdsManager* m = start(kQuick);
  m->Show_SmallBanner1();
  m->Show_SmallBanner2();
  m->ShowMediumBanner(AdPosition::BottomRight);
  // All three must be up first; a banner that had not been shown at all would make the refusals
  // below mean nothing.
  for (BannerSlot slot : {BannerSlot::Small1, BannerSlot::Small2, BannerSlot::Medium})
    ASSERT_TRUE(m->bannerShown(slot)) << static_cast<int>(slot);
  // The purchase goes through the menu's own method here and not through the preference, so what
  // the menu does besides is part of the test.
  auto* menu = engine::GameObject::Create("menu")->AddComponent<mainMenu>();
  menu->removeADs();
  m->HideMediumBannerEvent();
  struct Case {
    BannerSlot slot;
    std::function<void()> show;
  };
  for (const Case& c :
       {Case{BannerSlot::Small1, [m] { m->Show_SmallBanner1(); }},
        Case{BannerSlot::Small2, [m] { m->Show_SmallBanner2(); }},
        Case{BannerSlot::Medium, [m] { m->ShowMediumBanner(AdPosition::BottomLeft); }}}) {
    c.show();
    step();
    EXPECT_FALSE(m->bannerShown(c.slot)) << static_cast<int>(c.slot);
  }

  // Slots left empty by failed loads would otherwise load again when asked.
  engine::Engine::get().Reset();
  m = start("fill=1,fill.admob.banner=0,latency=0.1,consent=not-required");
  ASSERT_FALSE(m->IsSmallFirstBannerReady());
  // Start-up has already made failing loads, so the later count is compared with this one and not
  // with zero.
  const int loads = count("admob load banner");
  engine::GameObject::Create("menu")->AddComponent<mainMenu>()->removeADs();
  m->Load_SmallBanner1();
  m->Load_SmallBanner2();
  m->LoadMediumBanner();
  runFor(1);
  EXPECT_EQ(count("admob load banner"), loads);
}

// The medium tier fails, the low tier is asked once and fails too, and the slot ends as
// NoInventory.
TEST_P(AdvertManagerTest, AFailedMediumTierBannerFallsToTheLowTierAndRepeatedLoadsLeakNoViews) {
  AdmobAdsManager* m = start("fill=1,fill.admob.banner=0,latency=0.1,consent=not-required");
  EXPECT_FALSE(m->IsSmallFirstBannerReady());
  EXPECT_EQ(count("admob load banner drivetown-banner1-low"), 1);
  EXPECT_EQ(m->bannerStatus(BannerSlot::Small1), AdsLoadingStatus::NoInventory);
  const int made = m->bannerViewsMade();
  m->Load_SmallBanner1();
  m->Load_SmallBanner1();
  // No frame passes between the loads, so no answer can start a fallback in between: two calls
  // make exactly two views.
  EXPECT_EQ(m->bannerViewsMade(), made + 2);
}

// The view an answer was for may be replaced, freed and its memory reused by a later view before
// the answer lands: the answer still belongs to the old view only.
TEST_P(AdvertManagerTest, AStaleBannerAnswerIsNotTakenForTheViewThatReplacedIt) {
  AdmobAdsManager* m = start(kQuick, false);
  const std::string answer = "admob loaded banner drivetown-banner1-medium";
  // The network's record is written before the manager hears the answer, so a count of 1 marks the
  // moment when the answer is still under way.
  stepUntil([&] { return count(answer) == 1; }, answer);
  // The answer is posted for the next frame; two loads meanwhile free its view.
  m->Load_SmallBanner1();
  m->Load_SmallBanner1();
  // Delivers the old answer while the new view is still loading; a manager that took it would
  // report the banner ready too early.
  step();
  EXPECT_FALSE(m->IsSmallFirstBannerReady());
  stepUntil([&] { return count(answer) == 2; }, "the new view's answer");
  step();
  EXPECT_TRUE(m->IsSmallFirstBannerReady());
}

// The panel closes by itself between 0.3 and 0.7 s, and that closing starts the show. The second
// half destroys the panel while it is open, which also disables it but must not count as closing.
TEST_P(AdvertManagerTest, TheWaitPanelShowsTheInterstitialOnlyWhenReallyHidden) {
  AdmobAdsManager* m = start(kQuick);
  m->LoadInterstitialAd();
  runFor(1);
  m->showWaitInterstitial();
  ASSERT_TRUE(m->Loading->activeSelf());
  runFor(0.3f);
  EXPECT_EQ(count("admob show interstitial"), 0);
  runFor(0.4f);
  EXPECT_EQ(count("admob show interstitial"), 1);

  // Lets the first interstitial run to its end, so that a second one can be loaded and its absence
  // later is due to the destroyed panel.
  runFor(20);
  m->LoadInterstitialAd();
  runFor(1);
  m->showWaitInterstitial();
  engine::Destroy(&m->gameObject());  // the panel goes with it: no show
  runFor(1);
  EXPECT_EQ(count("admob show interstitial"), 1);
}

TEST_P(AdvertManagerTest, TheReloaderLoadsOnceAfterTwoRequests) {
  AdmobAdsManager* m = start(kQuick);
  content::BuildMenuAdverts();
  auto* reloader = engine::Find<loadInter>();
  ASSERT_TRUE(reloader);
  // The preference is the message to the reloader. The first 5 must be picked up before the second
  // is written, hence the second in between; the final 0 shows that it was consumed.
  Prefs::SetInt("loadInterstitialAD", 5);
  runFor(1);
  Prefs::SetInt("loadInterstitialAD", 5);
  runFor(3);
  EXPECT_EQ(count("admob load interstitial"), 1);
  EXPECT_EQ(Prefs::GetInt("loadInterstitialAD"), 0);
  (void)m;
}

// Random profiles and random presses of every advert entry point, with reward receivers that
// are destroyed mid-show.
TEST_P(AdvertManagerTest, ChaosSessionsPayNoRewardTwiceNorToTheDestroyed) {
  const char* profiles[] = {"fill",
                            "nofill",
                            "flaky",
                            "slow",
                            "flaky,init-fail=1",
                            "fill,network=off",
                            "flaky,banner-throws=1"};
  // A fixed seed makes the presses the same in each run, so a failing session can be repeated.
  std::mt19937 rng(2024);
  int shows = 0, rewards = 0, toDestroyed = 0;
  for (int session = 0; session < 200; ++session) {
    engine::Engine::get().Reset();
    // The 7 is the number of profiles above and must follow it. The session number seeds the
    // networks, so sessions on the same profile still differ.
    std::string profile =
        std::string(profiles[rng() % 7]) + ",latency=0.1-1,seed=" + std::to_string(session);
    AdmobAdsManager* m = start(profile, false);
    struct Receiver : engine::Component {
      int paid = 0;
    };
    // A Ref tests false once its object is destroyed, which lets the final loop pass over
    // receivers that are gone.
    std::vector<engine::Ref<Receiver>> receivers;
    for (int press = 0; press < 30; ++press) {
      auto* r = engine::GameObject::Create("receiver")->AddComponent<Receiver>();
      receivers.emplace_back(r);
      switch (rng() % 8) {
        case 0:
          m->showWaitInterstitial();
          break;
        case 1:
          m->ShowInterstitialAd();
          break;
        case 2:
          m->LoadInterstitialAd();
          break;
        case 3:
          m->Show_SmallBanner1();
          break;
        case 4:
          m->ShowMediumBanner(AdPosition::BottomRight);
          break;
        // Cases 5, 6 and 7 all land here, so three presses in eight ask for a rewarded advert.
        default:
          ++shows;
          m->ShowRewardedAdsBoth({*r, [r, ref = engine::Ref<Receiver>(r), &toDestroyed] {
                                    if (!ref) ++toDestroyed;
                                    ++r->paid;
                                  }});
      }
      // Waits of 0 to 3.9 s put some presses in the middle of a load or show, and about one
      // receiver in three is destroyed while its reward may be pending.
      runFor(static_cast<float>(rng() % 40) / 10.0f);
      if (rng() % 3 == 0) engine::Destroy(&r->gameObject());
    }
    runFor(20);
    for (auto& r : receivers) {
      if (!r) continue;
      EXPECT_LE(r->paid, 1);
      rewards += r->paid;
    }
    EXPECT_LE(m->rewardsPaid(), shows);
  }
  // Without a payment somewhere the two rules on rewards would hold trivially.
  EXPECT_GT(rewards, 0);
  EXPECT_EQ(toDestroyed, 0);
}

// Each test above runs once for each of the two instantiations, so a wait written in a test has to
// fit both.
INSTANTIATE_TEST_SUITE_P(AsWritten, AdvertManagerTest, testing::Values(""));
INSTANTIATE_TEST_SUITE_P(NoLatency, AdvertManagerTest,
                         testing::Values(testing_support::kNoLatency));

}  // namespace
