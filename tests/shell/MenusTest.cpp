/*
 * Exercises the menu screens by calling their button handlers directly and checking what each
 * leaves behind: stored preferences, volume, click sounds, analytics counts, advert requests and
 * the active scene. The shared fixture first makes a sound manager and steps once, so later clicks
 * land on a source the tests can count. A test then builds its screen and decides itself when to
 * step. Screens do their start-up work in that step, and a requested scene becomes active there
 * too, so preferences can be checked right after a press but scene names only after a step.
 */
#include <gtest/gtest.h>

#include "platform/engine/Time.h"
#include "shell/Currency.h"
#include "shell/Menus.h"
#include "shell/SettingsAssets.h"
#include "support/ShellFixture.h"

using engine::GameObject;
using engine::SceneManager;
using store::Prefs;
using testing_support::RecordingHandler;

namespace {

class MenusTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    store::Resources::Add("VL_Settings", std::make_unique<VL_Settings>());
    // The scenes are registered with empty builders: the tests look only at which scene became
    // active, not at what is in it.
    for (const char* name : {"FakeLoading", "Gameplay_2"}) SceneManager::Register(name, [] {});
    auto* o = GameObject::Create("clicks");
    source = o->AddComponent<audio::AudioSource>();
    auto* sm = o->AddComponent<soundManager>();
    sm->btnSound = source;
    sm->buttonClip = &clip;
    step();  // the click sound takes its instance before the first frame
  }

  int clicks() const { return source->oneShotCount(); }

  // The sound manager is handed this clip's address, so the clip has to be a member that outlives
  // SetUp.
  audio::AudioClip clip{"click", 0.1f};
  audio::AudioSource* source = nullptr;
};

// One row: the stored sound switch and master volume going in, then what must hold after the menu
// has started.
struct SoundCase {
  const char* name;
  const char* stored;  // nullptr: missing
  float masterVolume;
  const char* storedAfter;
  float volumeAfter;
  int clicks;
  bool menuEventLogged;
};

class MainMenuSoundTest : public MenusTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(MainMenuSoundTest, StartAppliesTheSoundSwitchThenMasterVolume) {
  const SoundCase& c = GetParam();
  // A null entry leaves the key absent, which is a different case from storing an empty string.
  if (c.stored) Prefs::SetString("sound", c.stored);
  Prefs::SetFloat("MasterVolume", c.masterVolume);
  // No row uses 0.3 as its master volume, so finding 0.3 afterwards shows that the menu left the
  // volume alone.
  audio::AudioListener::setVolume(0.3f);
  // Time starts frozen so that the check for 1 below proves the menu restored it, even in the row
  // with an unknown switch.
  engine::Time::setTimeScale(0);
  GameObject::Create("menu")->AddComponent<HX_MainMenu>();
  step();  // the sound manager starts first: it was made first
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(Prefs::GetString("sound", "<missing>"), c.storedAfter);
  EXPECT_FLOAT_EQ(audio::AudioListener::volume(), c.volumeAfter);
  EXPECT_EQ(clicks(), c.clicks);
  EXPECT_EQ(analytics::Analytics::count("ENTER_IN_MAIN_MENU"), c.menuEventLogged ? 1 : 0);
}

// In the "off" row the final volume is 0.7, not 0, because the master volume is applied after the
// switch. "loud" is neither on nor off: the stored text and the 0.3 volume stay, and there is no
// click and no analytics event.
INSTANTIATE_TEST_SUITE_P(Stored, MainMenuSoundTest,
                         ::testing::Values(SoundCase{"fresh", nullptr, 1.0f, "on", 1.0f, 1, true},
                                           SoundCase{"off", "off", 0.7f, "off", 0.7f, 1, true},
                                           SoundCase{"on", "on", 0.5f, "on", 0.5f, 1, true},
                                           SoundCase{"unknown", "loud", 0.5f, "loud", 0.3f, 0,
                                                     false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenusTest, SoundButtonsAndPlay) {
  auto* menu = GameObject::Create("menu")->AddComponent<HX_MainMenu>();
  step();
  menu->soundOff();
  EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 0);
  EXPECT_EQ(Prefs::GetString("sound"), "off");
  menu->soundOn();
  EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 1);
  // The target scene goes into "fakeScene" while the scene actually loaded is FakeLoading, so the
  // two checks below name different scenes.
  menu->PlayBtn();
  EXPECT_EQ(Prefs::GetString("fakeScene"), "PlayerSelection");
  step();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "FakeLoading");
}

TEST_F(MenusTest, RemoveAdsAndUnlockEverythingWriteOnlyTheMenuFlag) {
  auto* menu = GameObject::Create("menu")->AddComponent<HX_MainMenu>();
  // No step has run, so the menu's start-up click has not sounded and the single click counted
  // below belongs to this press.
  menu->UnlockEverything();
  EXPECT_EQ(Prefs::GetInt("removeads"), 1);
  // Keys are case-sensitive: this menu writes "removeads", while the coin actions tested below
  // write "RemoveAds".
  EXPECT_FALSE(Prefs::HasKey("RemoveAds"));
  EXPECT_EQ(clicks(), 1);
}

TEST_F(MenusTest, OpenLinkIsRecordedNeverRun) {
  auto* menu = GameObject::Create("menu")->AddComponent<HX_MainMenu>();
  menu->openLink("https://example.com/privacy");
  EXPECT_EQ(engine::Application::openedURLs().back(), "https://example.com/privacy");
}

// Two balances move separately. getCoins(300) adds 300 to both, giving 10300 and 300; unlockAll
// then adds 20000 to the currency but 5000 to "Coins", giving 30300 and 5300.
TEST_F(MenusTest, MainMenuCoinActions) {
  RecordingHandler* handler = addHandler();
  auto* actions = GameObject::Create("actions")->AddComponent<mainMenu>();
  actions->getCoins(300);
  EXPECT_EQ(VL_API::GetCurrency(), 10300);
  EXPECT_EQ(Prefs::GetInt("Coins"), 300);
  actions->unlockAll();
  EXPECT_EQ(VL_API::GetCurrency(), 30300);
  EXPECT_EQ(Prefs::GetInt("Coins"), 5300);
  EXPECT_EQ(Prefs::GetInt("RemoveAds"), 1);
  EXPECT_EQ(handler->count("Hide_SmallBanner1Event"), 1);
  actions->doubleRewardBtn();
  // The doubled reward arrives through the advert handler: once it pays, the currency goes from
  // 30300 to 31300.
  handler->pay();
  EXPECT_EQ(VL_API::GetCurrency(), 31300);
}

// Removing adverts takes both small banners down at once, from either button.
TEST_F(MenusTest, RemovingAdvertsHidesBothSmallBanners) {
  for (void (mainMenu::*press)() : {&mainMenu::removeADs, &mainMenu::unlockAll}) {
    // The reset separates the two presses, and a fresh handler is added after it so that its
    // counts cover one button only.
    engine::Engine::get().Reset();
    RecordingHandler* handler = addHandler();
    (GameObject::Create("actions")->AddComponent<mainMenu>()->*press)();
    EXPECT_EQ(Prefs::GetInt("RemoveAds"), 1);
    EXPECT_EQ(handler->count("Hide_SmallBanner1Event"), 1);
    EXPECT_EQ(handler->count("Hide_SmallBanner2Event"), 1);
  }
}

TEST_F(MenusTest, SpinPanelSwapsWithTheMenuAndRequestsAnInterstitialOnClose) {
  RecordingHandler* handler = addHandler();
  mainMenu* actions;
  {
    // The batch holds back the component's wake-up until the block ends, by which time its
    // references are assigned.
    engine::Batch batch;
    actions = GameObject::Create("actions")->AddComponent<mainMenu>();
    actions->ui = GameObject::Create("ui");
    actions->Camera = GameObject::Create("camera");
    actions->Spin_AndWin = GameObject::Create("wheel");
    actions->Spin_AndWin->SetActive(false);
  }
  actions->SpinAndWinEnable();
  EXPECT_TRUE(actions->Spin_AndWin->activeSelf());
  EXPECT_FALSE(actions->Camera->activeSelf());
  // The menu is hidden by scaling it to zero while its object is not what gets switched off,
  // unlike the camera; closing must therefore bring the scale back to one.
  EXPECT_EQ(actions->ui->transform().localScale(), math::Vector3::zero());
  actions->SpinAndWinDisable();
  EXPECT_FALSE(actions->Spin_AndWin->activeSelf());
  EXPECT_EQ(actions->ui->transform().localScale(), math::Vector3::one());
  EXPECT_EQ(handler->count("showWaitInterstitial"), 1);
  EXPECT_EQ(Prefs::GetInt("loadInterstitialAD"), 5);
}

// The actions get no ui, camera or wheel here, so both presses must also cope with unset
// references. Opening leaves the timer at 12 and closing moves it to 22.
TEST_F(MenusTest, ClosingTheSpinPanelNudgesTheAdvertTimer) {
  auto* timer = GameObject::Create("timer")->AddComponent<TimerScriptAD>();
  timer->myFloat = 12;
  auto* actions = GameObject::Create("actions")->AddComponent<mainMenu>();
  actions->SpinAndWinEnable();
  EXPECT_FLOAT_EQ(timer->myFloat, 12);
  actions->SpinAndWinDisable();
  EXPECT_FLOAT_EQ(timer->myFloat, 22);
}

// ---- mode selection ----

class ModeSelectionTest : public MenusTest {
 protected:
  // No step follows the creation of the screen, so a test can still change preferences, time or
  // handlers before the screen starts.
  void SetUp() override {
    MenusTest::SetUp();
    engine::Batch batch;
    select = GameObject::Create("modes")->AddComponent<HX_LevelSelection>();
    select->ModeSelection = GameObject::Create("panel");
    select->mode3Locked = GameObject::Create("lock3");
  }
  HX_LevelSelection* select = nullptr;
};

// One row: the mode pressed and the preferences expected from it. The -1 entries match the
// fallback passed when reading, so they mean that the key is absent.
struct ModeCase {
  int mode;
  const char* fakeScene;  // "" = none written
  int raceCondition;      // -1 = not written
  int adShowMore;         // -1 = not written
};

class PlayModeTest : public ModeSelectionTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PlayModeTest, WritesThenLoads) {
  const ModeCase& c = GetParam();
  select->playMode(c.mode);
  // The requested mode is stored even when the press is refused, as for the locked mode 3 and the
  // unknown mode 7.
  EXPECT_EQ(Prefs::GetInt("playMode"), c.mode);
  EXPECT_EQ(Prefs::GetString("fakeScene"), c.fakeScene);
  EXPECT_EQ(Prefs::GetInt("raceCondition", -1), c.raceCondition);
  EXPECT_EQ(Prefs::GetInt("adShowMore", -1), c.adShowMore);
  EXPECT_EQ(clicks(), 1);
  step();
  // A refused press loads nothing, so the active scene still has its empty name after the step.
  EXPECT_EQ(SceneManager::GetActiveScene().name(), c.fakeScene[0] ? "FakeLoading" : "");
}

INSTANTIATE_TEST_SUITE_P(Modes, PlayModeTest,
                         ::testing::Values(ModeCase{1, "Gameplay_1", 0, 5},
                                           ModeCase{2, "Gameplay_1 1", 1, 5},
                                           ModeCase{3, "", -1, -1},  // locked
                                           ModeCase{7, "", -1, -1}));

TEST_F(ModeSelectionTest, UnlockedModeThreeHandsTheSceneToTheInSceneLoader) {
  step();
  EXPECT_TRUE(select->mode3Locked->activeSelf());
  select->unlockMode(3);
  EXPECT_FALSE(select->mode3Locked->activeSelf());
  // A level other than 0 is set first so that the reset by playMode can be seen.
  HX_SaveData::Instance().CurrentLevel = 9;
  select->playMode(3);
  EXPECT_FALSE(select->ModeSelection->activeSelf());
  EXPECT_EQ(LoadScene::SceneName, "Gameplay_2");
  EXPECT_EQ(HX_SaveData::Instance().CurrentLevel, 0);
  // The stored "Mode" is not simply the number pressed: mode 3 stores 2, whereas mode 4 stores 4.
  EXPECT_EQ(Prefs::GetInt("Mode"), 2);
}

// Only the stored value 2 unlocks a mode; any other value keeps it locked.
TEST_F(ModeSelectionTest, LockedModesOpenOnlyForTheStoredValueTwo) {
  struct Case {
    int mode;
    const char* key;
    int stored;
    bool plays;
  };
  for (Case c : {Case{3, "UnlockMode3", 0, false}, Case{3, "UnlockMode3", 1, false},
                 Case{3, "UnlockMode3", 2, true}, Case{4, "UnlockMode4", 1, false},
                 Case{4, "UnlockMode4", 5, false}, Case{4, "UnlockMode4", 2, true}}) {
    std::string label = std::string(c.key) + "=" + std::to_string(c.stored);
    // An earlier row that played leaves the key, the scene name and a hidden panel behind; all
    // three are put back so each row is judged on its own press.
    Prefs::DeleteKey("Mode");
    LoadScene::SceneName.clear();
    select->ModeSelection->SetActive(true);
    Prefs::SetInt(c.key, c.stored);
    // The key was written directly, not through unlockMode, so the lock has to be refreshed before
    // it is checked.
    select->checkMode();
    if (c.mode == 3) {
      EXPECT_EQ(select->mode3Locked->activeSelf(), !c.plays) << label;
    }
    select->playMode(c.mode);
    EXPECT_EQ(Prefs::HasKey("Mode"), c.plays) << label;
    EXPECT_EQ(!LoadScene::SceneName.empty(), c.plays) << label;
    EXPECT_EQ(select->ModeSelection->activeSelf(), !c.plays) << label;
  }
}

TEST_F(ModeSelectionTest, BackGoesToTheCharacterSelectionThroughTheLoadingScene) {
  SceneManager::Register("CharacterSelection", [] {});
  select->BackBtn();
  EXPECT_EQ(clicks(), 1);
  EXPECT_EQ(Prefs::GetString("fakeScene"), "CharacterSelection");
  step();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "FakeLoading");
}

// An open, a locked and an unknown mode are pressed in turn, and each must ask for the sound
// exactly once.
TEST_F(ModeSelectionTest, EveryModePressPlaysTheMenuButtonSound) {
  auto* services =
      GameObject::Create("services")->AddComponent<testing_support::RecordingServices>();
  for (int mode : {1, 3, 7}) select->playMode(mode);
  EXPECT_EQ(services->calls, (std::vector<std::string>(3, "PlayMainButtonSound")));
}

// Unlocking mode 4 must not touch the lock shown for mode 3, which therefore stays visible.
TEST_F(ModeSelectionTest, UnlockModeFourOnlyWritesTheKey) {
  step();
  select->unlockMode(4);
  EXPECT_EQ(Prefs::GetInt("UnlockMode4"), 2);
  EXPECT_TRUE(select->mode3Locked->activeSelf());
  select->playMode(4);
  EXPECT_EQ(Prefs::GetInt("Mode"), 4);
}

// Arriving from a paused or slowed game, the screen runs at normal speed with its sound on.
TEST_F(ModeSelectionTest, StartShowsBannersRestoresTimeAndSoundAndLogs) {
  // The handler must be in place before the step, since the banners are requested while the screen
  // starts.
  RecordingHandler* handler = addHandler();
  audio::AudioListener::setPause(true);
  engine::Time::setTimeScale(0);
  step();
  EXPECT_EQ(engine::Time::timeScale(), 1);
  // Comparing the whole list fixes the order of the two requests and rules out further ones.
  EXPECT_EQ(handler->calls,
            (std::vector<std::string>{"Show_SmallBanner2", "ShowMediumBanner(BottomRight)"}));
  EXPECT_FALSE(audio::AudioListener::pause());
  EXPECT_EQ(analytics::Analytics::count("ENTER_IN_MODE_SELECTION"), 1);
  EXPECT_EQ(engine::Find<HX_LevelSelection>(), select);
}

TEST_F(MenusTest, BackPanelHidesItsCanvasWhileShown) {
  GameObject* canvas = GameObject::Create("canvas");
  auto* panelObject = GameObject::Create("panel");
  // The panel is inactive while the component is added, so the canvas is assigned before the panel
  // is first shown.
  panelObject->SetActive(false);
  panelObject->AddComponent<BackPanel>()->canvas = canvas;
  panelObject->SetActive(true);
  EXPECT_FALSE(canvas->activeSelf());
  panelObject->SetActive(false);
  EXPECT_TRUE(canvas->activeSelf());
}

}  // namespace
