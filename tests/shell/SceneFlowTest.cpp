/*
 * Follows the way from the splash bar through the loading screen to the target scene, checking the
 * advert, timer and music calls made on the way. The splash and loading bars fill with game time,
 * so the tests stop just before and just after a threshold and compare the calls. The loading
 * screen takes its target from "fakeScene" once it is full. The in-scene loader instead uses
 * LoadScene::SceneName and waits for ContinueLoadScene.
 */
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "shell/SceneFlow.h"
#include "support/ShellFixture.h"

using engine::GameObject;
using engine::SceneManager;
using store::Prefs;
using testing_support::RecordingHandler;

namespace {

class SceneFlowTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // "FakeLoading" and "MainMenu" are needed besides the targets: one is the starting point of a
    // test, the other is where the splash and a failed lookup end.
    for (const char* name : {"Splash", "MainMenu", "FakeLoading", "PlayerSelection", "Target"}) {
      SceneManager::Register(name, [] {});
    }
  }

  static ui::Image* bar() { return GameObject::Create("bar")->AddComponent<ui::Image>(); }

  static SplashPanel* splash() {
    engine::Batch batch;
    auto* s = GameObject::Create("splash")->AddComponent<SplashPanel>();
    s->fillBar = bar();
    return s;
  }

  // When notice is given, it receives a plain pointer to the notice object, valid only while that
  // object lives. The object is created active, so finding it inactive shows that the screen hid
  // it.
  static fakeLoadingScreen* loading(GameObject** notice = nullptr) {
    engine::Batch batch;
    auto* l = GameObject::Create("loading")->AddComponent<fakeLoadingScreen>();
    l->fillBar = bar();
    l->adIsLoading = GameObject::Create("adIsLoading");
    if (notice) *notice = l->adIsLoading.get();
    return l;
  }
};

TEST_F(SceneFlowTest, SplashFillsInTenSecondsThenOpensItsNextScene) {
  RecordingHandler* handler = addHandler();
  splash();
  // Checked before any frame runs: creating the panel is enough to turn logging off.
  EXPECT_FALSE(engine::Debug::logEnabled());
  // The three calls fall between 8.4 s and 8.6 s of the ten. At 8.4 + 0.2 + 1.35 = 9.95 s no scene
  // is open yet, and at 10.05 s the menu is.
  runFor(8.4f);
  EXPECT_TRUE(handler->calls.empty());
  runFor(0.2f);
  EXPECT_EQ(handler->calls, (std::vector<std::string>{"LoadInterstitialAd", "Show_SmallBanner1",
                                                      "Show_SmallBanner2"}));
  runFor(1.35f);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "");
  runFor(0.1f);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
  // The bar stays above the threshold for many frames, but the advert may be loaded only once.
  EXPECT_EQ(handler->count("LoadInterstitialAd"), 1);
}

TEST_F(SceneFlowTest, SplashLoadsTheAppOpenAdvertOnceNearlyFull) {
  auto* services =
      GameObject::Create("services")->AddComponent<testing_support::RecordingServices>();
  splash();
  runFor(8.4f);
  EXPECT_TRUE(services->calls.empty());
  // At 8.4 + 1 = 9.4 s the bar has been past the threshold for a while, and the list still holds a
  // single call.
  runFor(1);  // still before the next scene
  EXPECT_EQ(services->calls, (std::vector<std::string>{"LoadAppOpenAd"}));
}

TEST_F(SceneFlowTest, LoadingScreenStartsTheSoundtrack) {
  auto* services =
      GameObject::Create("services")->AddComponent<testing_support::RecordingServices>();
  auto* music = GameObject::Create("music")->AddComponent<audio::AudioSource>();
  // Starts disabled so that the screen has to enable the source as well as play it.
  music->setEnabled(false);
  services->soundtrack = music;
  Prefs::SetString("fakeScene", "Target");
  loading();
  step();
  EXPECT_EQ(services->calls, (std::vector<std::string>{"SoundtrackSource"}));
  EXPECT_TRUE(music->enabled());
  EXPECT_TRUE(music->isPlaying());
}

// The timed advert's countdown gains 10 s when it is at most 13 s, once per nudge.
TEST_F(SceneFlowTest, LoadingScreenNudgesTheAdvertTimerOnceNearlyFull) {
  struct Case {
    float before, after;
  };
  for (Case c : {Case{13, 23}, Case{10, 20}, Case{14, 14}}) {
    auto* timer = GameObject::Create("timer")->AddComponent<TimerScriptAD>();
    timer->IsMission();  // held, so only the loading screen's nudge moves it
    timer->myFloat = c.before;
    Prefs::SetString("fakeScene", "Target");
    fakeLoadingScreen* screen = loading();
    // The nudge falls between 5.5 s and 5.8 s. The run stops there, before the target opens,
    // because the screen is still used below.
    runFor(5.5f);
    EXPECT_FLOAT_EQ(timer->myFloat, c.before) << c.before;
    runFor(0.3f);
    EXPECT_FLOAT_EQ(timer->myFloat, c.after) << c.before;
    // The next round makes its own timer and screen; these are destroyed and a frame passes so
    // that the nudge cannot reach an old timer.
    engine::Destroy(&timer->gameObject());
    engine::Destroy(&screen->gameObject());
    step();
  }
}

TEST_F(SceneFlowTest, BarsStandStillAtTimeScaleZero) {
  splash();
  step();
  engine::Time::setTimeScale(0);
  // Twice the splash's normal ten seconds, so the unchanged scene shows that the bar follows
  // scaled time.
  runFor(20);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "");
}

TEST_F(SceneFlowTest, LoadingScreenWithRequestShowsNoticeAndAsksOnce) {
  RecordingHandler* handler = addHandler();
  // 5 is the value that requests an advert, and it has to be stored before the screen starts,
  // since the notice is decided in the first frame.
  Prefs::SetInt("adShowMore", 5);
  Prefs::SetString("fakeScene", "Target");
  GameObject* notice = nullptr;
  loading(&notice);
  step();
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_EQ(handler->calls,
            (std::vector<std::string>{"Hide_SmallBanner2Event", "Show_SmallBanner1",
                                      "LoadInterstitialAd", "ShowMediumBanner(BottomRight)"}));
  runFor(5.6f);
  EXPECT_EQ(handler->count("showWaitInterstitial"), 0);
  runFor(0.2f);
  EXPECT_EQ(handler->count("showWaitInterstitial"), 1);
  // The request is used up: 1 is the value with which the next test sees neither notice nor
  // advert, so a later loading screen does not ask again.
  EXPECT_EQ(Prefs::GetInt("adShowMore"), 1);
  EXPECT_EQ(Prefs::GetInt("loadInterstitialAD"), 5);
  runFor(1.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Target");
}

TEST_F(SceneFlowTest, LoadingScreenWithoutRequestShowsNeither) {
  RecordingHandler* handler = addHandler();
  Prefs::SetInt("adShowMore", 1);
  Prefs::SetString("fakeScene", "Target");
  GameObject* notice = nullptr;
  loading(&notice);
  step();
  EXPECT_FALSE(notice->activeSelf());
  // Longer than the roughly 6.8 s within which the test above reaches its target, so a late
  // request would also be caught.
  runFor(7);
  EXPECT_EQ(handler->count("showWaitInterstitial"), 0);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Target");
}

// The target is the one stored when the bar is full; one that is no scene goes to the menu.
TEST_F(SceneFlowTest, LoadingScreenOpensTheTargetStoredWhenFull) {
  struct Case {
    const char* atStart;
    const char* midway;  // written while the bar fills; null for no change
    const char* opens;
    bool logged;
  };
  for (Case c :
       {Case{"Target", "PlayerSelection", "PlayerSelection", false},
        Case{"Target", nullptr, "Target", false}, Case{"NoSuchScene", nullptr, "MainMenu", true},
        Case{"", nullptr, "MainMenu", true}, Case{"Target", "Gone", "MainMenu", true}}) {
    // Returns to a neutral scene, so that the name left by the previous round cannot pass for this
    // round's result.
    SceneManager::LoadScene("FakeLoading");
    step();
    engine::Debug::clearHistory();
    Prefs::SetString("fakeScene", c.atStart);
    loading();
    runFor(3);
    // Written 3 s in, while the bar is still filling; the further 5 s cover the rest. A screen
    // that remembered its target from the start would open "Target" instead.
    if (c.midway) Prefs::SetString("fakeScene", c.midway);
    runFor(5);
    std::string label = std::string(c.atStart) + " then " + (c.midway ? c.midway : "-");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), c.opens) << label;
    EXPECT_EQ(engine::Debug::contains("the loading screen has no scene"), c.logged) << label;
  }
}

TEST_F(SceneFlowTest, InSceneLoaderFillsThenWaitsForContinue) {
  // Shared by all loaders and not a field of one, so it is set before the loader exists.
  LoadScene::SceneName = "Target";
  GameObject* button = GameObject::Create("continue");
  button->SetActive(false);
  GameObject* text = GameObject::Create("text");
  ui::Image* slider = bar();
  LoadScene* loader;
  {
    engine::Batch batch;
    loader = GameObject::Create("panel")->AddComponent<LoadScene>();
    loader->loadingslider = slider;
    loader->ContinueButton = button;
    loader->Loadingtext = text;
  }
  // Ten frames fill this bar. Being full swaps the text for the button but opens nothing; the
  // scene changes only after ContinueLoadScene.
  step(10);
  EXPECT_FLOAT_EQ(slider->fillAmount, 1.0f);
  EXPECT_TRUE(button->activeSelf());
  EXPECT_FALSE(text->activeSelf());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "");
  loader->ContinueLoadScene();
  step(2);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Target");
}

}  // namespace
