/*
 * Drives the two gameplay controllers, gameManager (the level hub) and GameManager (control sets,
 * pause and exits), through hand-built scenes and checks what they leave behind. A shared base
 * fixture registers the loading scene, and two derived ones build the objects that each controller
 * is wired to. Small fakes implement the interfaces that the controllers call and keep a trace in
 * a field. The tests act through the controller's public members, run frames with step() or
 * runFor() where a result needs time, then read object states, preferences, advert counts or
 * analytics.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/GameControllers.h"
#include "gameplay/Scenery.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/vehicle/SceneRegistry.h"
#include "support/ShellFixture.h"

using engine::GameObject;
using engine::Ref;
using engine::SceneManager;
using engine::Time;
using math::Vector3;
using store::Prefs;

namespace {

// Pass false for an object the code under test should switch on; one that already starts active
// would pass such a check even if nothing happened.
GameObject* shown(const char* name, bool active = true) {
  auto* o = GameObject::Create(name);
  o->SetActive(active);
  return o;
}

class GameControllersTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The scene exits load this name, so it has to be registered; the builder is empty because the
    // tests need nothing in that scene.
    for (const char* name : {"FakeLoading"}) SceneManager::Register(name, [] {});
  }
};

// ---- level hub ----

class LevelHubTest : public GameControllersTest {
 protected:
  void SetUp() override {
    GameControllersTest::SetUp();
    engine::Batch batch;
    hub = GameObject::Create("hub")->AddComponent<gameManager>();
    UI_Elements& ui = hub->_ui_Elements;
    ui.timerObj = shown("timer", false);
    ui.timerText = GameObject::Create("timer text")->AddComponent<ui::Text>();
    ui.timerRed = shown("timer red", false);
    ui.timeOverObj = shown("time over", false);
    ui.stuntChallenge = shown("stunt result", false);
    ui.driftChallenge = shown("drift result", false);
    for (auto* label : {&ui.coins, &ui.points, &ui.Stuntcoins, &ui.Stuntpoints}) {
      *label = GameObject::Create("label")->AddComponent<ui::Text>();
    }
    ui.SpeedAchievedPanel = shown("speed panel");
    hub->allLevelIndication = {shown("marker 1"), shown("marker 2")};
    hub->_driftLevels.allLevels = {shown("drift level", true)};
    hub->_stuntLevels.allStunts = {shown("stunt start")};
    hub->trafficContainer = shown("traffic", false);
    hub->playerCar = GameObject::Create("car");
    carBody = hub->playerCar->AddComponent<physics::Rigidbody>();
    carBody->useGravity = false;
    timer = GameObject::Create("ad timer")->AddComponent<TimerScriptAD>();
    // Starts at 10 so that the change to 20 made by level starts, ends and result panels can be
    // read.
    timer->myFloat = 10;
  }

  // A snapshot of the three groups a level shows or hides, compared as a whole. {false, true,
  // false} means that the drift level alone is on.
  struct LevelObjects {
    bool markers, drift, stunts;
    bool operator==(const LevelObjects&) const = default;
  };
  LevelObjects levelObjects() const {
    // The markers count as shown when both are active, so false proves that at least one is off,
    // not both.
    return {hub->allLevelIndication[0]->activeSelf() && hub->allLevelIndication[1]->activeSelf(),
            hub->_driftLevels.allLevels[0]->activeSelf(),
            hub->_stuntLevels.allStunts[0]->activeSelf()};
  }
  std::string timerText() const { return hub->_ui_Elements.timerText->text; }
  bool timerRed() const { return hub->_ui_Elements.timerRed->activeSelf(); }

  gameManager* hub = nullptr;
  physics::Rigidbody* carBody = nullptr;
  TimerScriptAD* timer = nullptr;
};

// startTimer() writes the first text itself: 03:00 is read with no frame in between.
TEST_F(LevelHubTest, TimerCountsDownInMinutesAndSecondsTurningRedUnderThirty) {
  step();
  EXPECT_EQ(gameManager::instance.get(), hub);
  step(10);
  EXPECT_FALSE(hub->timerStart) << "idle until started";
  hub->startTimer();
  EXPECT_TRUE(hub->_ui_Elements.timerObj->activeSelf());
  EXPECT_EQ(timerText(), "03:00");
  EXPECT_EQ(hub->_ui_Elements.timerText->color, math::Color::white());
  EXPECT_FALSE(timerRed());
  struct Case {
    float left;  // before one frame
    const char* text;
    bool red;
  };
  // The text drops the fraction after the frame's time is taken off. At 60 frames a second 29.52
  // becomes about 29.50 and shows 00:29, where rounding would give 00:30; 9.9 becomes about 9.88
  // and shows 00:09.
  for (Case c : {Case{61.5f, "01:01", false}, Case{30.5f, "00:30", false},
                 Case{29.52f, "00:29", true}, Case{9.9f, "00:09", true}}) {
    hub->currentTime = c.left;
    step();
    EXPECT_EQ(timerText(), c.text) << c.left;
    EXPECT_EQ(timerRed(), c.red) << c.left;
    EXPECT_EQ(hub->_ui_Elements.timerText->color,
              c.red ? math::Color::red() : math::Color::white());
  }
  // The last row left about 9.88 s, so 10.5 s runs past the end. The time must then be exactly 0,
  // which means that the overshoot is cut off and not kept as a negative value.
  runFor(10.5f);
  EXPECT_EQ(timerText(), "00:00");
  EXPECT_EQ(hub->currentTime, 0);
  EXPECT_FALSE(hub->timerStart);
  EXPECT_FALSE(hub->_ui_Elements.timerObj->activeSelf());
  EXPECT_TRUE(hub->_ui_Elements.timeOverObj->activeSelf());
}

// The hurry colour starts below 30 seconds: a timer at exactly 30 is still white.
TEST_F(LevelHubTest, TheTimerTurnsRedOnlyBelowThirtySeconds) {
  struct Case {
    float left;
    const char* text;
    bool red;
  } cases[] = {{30, "00:30", false}, {29.99f, "00:29", true}};
  for (const Case& c : cases) {
    hub->totalTime = c.left;
    // Loads totalTime and shows it at once. That is what lets the limit be tested at exactly 30,
    // since a single frame would already take the time below it.
    hub->startTimer();
    EXPECT_EQ(timerText(), c.text) << c.left;
    EXPECT_EQ(timerRed(), c.red) << c.left;
    EXPECT_EQ(hub->_ui_Elements.timerText->color, c.red ? math::Color::red() : math::Color::white())
        << c.left;
  }
}

// The mega-ramp levels as the time-over reset sees them.
struct FakeMegaRamp : engine::Component, MegaRampLevels {
  Ref<physics::Rigidbody> car;
  Ref<GameObject> spawn, level;
  std::vector<GameObject*> hidden;
  // Starts true so that a call to clearRampStarted() leaves a trace.
  bool rampStarted = true;

  physics::Rigidbody* playerCarBody() override { return car.get(); }
  void clearRampStarted() override { rampStarted = false; }
  GameObject* completionSpawnPoint() override { return spawn.get(); }
  GameObject* currentLevel() override { return level.get(); }
  std::vector<GameObject*> hiddenObjects() override { return hidden; }
};

// The markers are off and the drift level on beforehand, so the reset has to move both. The hub is
// not in a mega-ramp level, which is why the 40 points survive and the traffic stays hidden.
TEST_F(LevelHubTest, TimeOverResetsTheLevelObjectsAndStops) {
  hub->_driftLevels.allLevels[0]->SetActive(true);
  for (auto& m : hub->allLevelIndication) m->SetActive(false);
  hub->pointsGet = 40;
  hub->startTimer();
  hub->TimeOver(true);
  EXPECT_EQ(levelObjects(), (LevelObjects{true, false, true}));
  EXPECT_FALSE(hub->timerStart);
  EXPECT_EQ(hub->pointsGet, 40) << "only a mega-ramp level loses its score";
  EXPECT_FALSE(hub->trafficContainer->activeSelf());
}

// The expected state is the one from before the call: markers turned off here, the other two on
// from SetUp(). The flag governs the reset, not the panel, which still appears.
TEST_F(LevelHubTest, TimeOverWithoutFlagLeavesTheLevelObjects) {
  for (auto& m : hub->allLevelIndication) m->SetActive(false);
  hub->TimeOver(false);
  EXPECT_EQ(levelObjects(), (LevelObjects{false, true, true}));
  EXPECT_TRUE(hub->_ui_Elements.timeOverObj->activeSelf());
}

// The car starts kinematic, the prop hidden, the ramp level shown and the score above zero, so
// these checks cannot pass unless TimeOver() acts. The hub is not handed the fake; it has to reach
// it through the MegaRampLevels interface.
TEST_F(LevelHubTest, TimeOverInAMegaRampLevelPutsTheCarBackAtTheSpawnPoint) {
  render::Material world("open world"), ramp("mega ramp");
  auto* sky = GameObject::Create("sky")->AddComponent<changeSkyBox>();
  sky->skyboxes = {&world, &ramp};
  auto* ramps = GameObject::Create("mega ramps")->AddComponent<FakeMegaRamp>();
  ramps->car = carBody;
  carBody->isKinematic = true;
  ramps->spawn = GameObject::Create("spawn");
  ramps->spawn->transform().setPosition({10, 2, 30});
  ramps->spawn->transform().setEulerAngles({0, 90, 0});
  ramps->level = shown("ramp level");
  GameObject* hiddenProp = shown("prop", false);
  ramps->hidden = {hiddenProp};
  step();
  // Called before the time-over, so that finding &world in the render settings afterwards is a
  // switch back.
  sky->megaRampSkyBox();
  hub->megaRamp = true;
  hub->pointsGet = 40;
  hub->coinsGet = 25;
  hub->TimeOver(true);
  EXPECT_EQ(hub->pointsGet, 0);
  EXPECT_EQ(hub->coinsGet, 0);
  EXPECT_TRUE(hub->trafficContainer->activeSelf());
  EXPECT_FALSE(carBody->isKinematic);
  EXPECT_FALSE(ramps->rampStarted);
  EXPECT_EQ(carBody->transform().position(), (Vector3{10, 2, 30}));
  EXPECT_NEAR(carBody->transform().eulerAngles().y, 90, 0.01f);
  EXPECT_TRUE(hiddenProp->activeSelf());
  EXPECT_FALSE(ramps->level->activeSelf());
  EXPECT_EQ(render::RenderSettings::skybox.get(), &world);
  EXPECT_TRUE(hub->megaRamp) << "stays set after a time-over";
}

// The scene has no MegaRampLevels here, so there is no spawn point or level to work with. The hub
// must skip those steps and still do its own part: zero the score and show the traffic.
TEST_F(LevelHubTest, MegaRampTimeOverWithoutItsManagerStillClearsTheScore) {
  hub->megaRamp = true;
  hub->coinsGet = 25;
  hub->TimeOver(true);
  EXPECT_EQ(hub->coinsGet, 0);
  EXPECT_TRUE(hub->trafficContainer->activeSelf());
}

TEST_F(LevelHubTest, LevelStartAndEndShowTheRightObjectsAndNudgeTheAdTimer) {
  struct Case {
    const char* name;
    void (*call)(gameManager&);
    LevelObjects after;
  };
  const Case cases[] = {
      {"any start", [](gameManager& g) { g.ifAnyLevelStart(); }, {false, true, false}},
      {"stunt start", [](gameManager& g) { g.ifStuntLevelStart(); }, {false, true, true}},
      {"end", [](gameManager& g) { g.ifAnyLevelEnd(); }, {true, false, true}}};
  // All three groups are on before the call, so a false in the row is something the call hid. The
  // two kinds of start differ in the last field: a stunt start keeps its start objects.
  for (const Case& c : cases) {
    for (auto& m : hub->allLevelIndication) m->SetActive(true);
    hub->_driftLevels.allLevels[0]->SetActive(true);
    hub->_stuntLevels.allStunts[0]->SetActive(true);
    // Set back for each row; otherwise a later row would begin from the value the one before it
    // left.
    timer->myFloat = 10;
    c.call(*hub);
    EXPECT_EQ(levelObjects(), c.after) << c.name;
    EXPECT_EQ(timer->myFloat, 20) << c.name;
  }
  // One event after three calls: two of them must not report a finished mission.
  EXPECT_EQ(analytics::Analytics::count("Mission_Is_Complete"), 1);
}

TEST_F(LevelHubTest, LevelEndStopsTheTimer) {
  hub->startTimer();
  hub->ifAnyLevelEnd();
  // Compared exactly after a second of frames, in which a running timer would have lost about 1 s.
  float left = hub->currentTime;
  runFor(1);
  EXPECT_EQ(hub->currentTime, left);
}

// The flag picks both panel and tally: true shows the stunt panel with the stunt totals, false the
// drift panel with coinsGet and pointsGet. The totals differ so that a mix-up shows, and the
// second call must also hide the panel that the first one opened.
TEST_F(LevelHubTest, ResultPanelsShowTheTallyAndBrakeTheCar) {
  // Three rounds of 5 coins and 2 points add up to the 15 and 6 read below.
  for (int bar = 0; bar < 3; ++bar) {
    hub->stuntLevelsCoins += 5;
    hub->stuntLevelsPoints += 2;
  }
  hub->coinsGet = 120;
  hub->pointsGet = 300;
  hub->leveCompleted(true);
  const UI_Elements& ui = hub->_ui_Elements;
  EXPECT_TRUE(ui.stuntChallenge->activeSelf());
  EXPECT_FALSE(ui.driftChallenge->activeSelf());
  EXPECT_EQ(ui.Stuntcoins->text, "15");
  EXPECT_EQ(ui.Stuntpoints->text, "6");
  EXPECT_EQ(carBody->drag, 5);
  EXPECT_EQ(timer->myFloat, 20);
  hub->leveCompleted(false);
  EXPECT_FALSE(ui.stuntChallenge->activeSelf());
  EXPECT_TRUE(ui.driftChallenge->activeSelf());
  EXPECT_EQ(ui.coins->text, "120");
  EXPECT_EQ(ui.points->text, "300");
}

TEST_F(LevelHubTest, DoneReleasesTheCarAndAsksForAnInterstitial) {
  auto* ads = addHandler();
  // Brakes the car to a drag of 5 first, so the 0.01 after doneComplete() is a real release.
  hub->leveCompleted(true);
  hub->doneComplete();
  EXPECT_FLOAT_EQ(carBody->drag, 0.01f);
  EXPECT_EQ(ads->count("showWaitInterstitial"), 1);
  EXPECT_EQ(Prefs::GetInt("loadInterstitialAD", 0), 5);
}

TEST_F(LevelHubTest, RewardedVideoSwapsTheArrowsAndDisablesItsButton) {
  UI_Elements& ui = hub->_ui_Elements;
  ui.arrow_Failed = shown("arrow failed");
  ui.arrow_Text = shown("arrow text", false);
  ui.watchVideoBtn = GameObject::Create("watch")->AddComponent<ui::Button>();
  hub->watchVideo();  // no advert service: nothing happens
  EXPECT_TRUE(ui.arrow_Failed->activeSelf());
  auto* ads = addHandler();
  hub->watchVideo();
  EXPECT_EQ(ads->count("ShowRewardedVideo"), 1);
  EXPECT_TRUE(ui.arrow_Failed->activeSelf()) << "nothing before the video is watched";
  // Plays the part of a video watched to the end. The reward hangs on this and not on the request,
  // so the arrows may not swap earlier.
  ads->pay();
  EXPECT_FALSE(ui.arrow_Failed->activeSelf());
  EXPECT_TRUE(ui.arrow_Text->activeSelf());
  EXPECT_FALSE(ui.watchVideoBtn->interactable);
}

// The game runs at 0.2 speed while the panel is open; closing it has to set the scale to 1, or
// play would go on in slow motion.
TEST_F(LevelHubTest, ClosingTheSpeedPanelRestoresTimeScale) {
  auto* ads = addHandler();
  Time::setTimeScale(0.2f);
  hub->CloseSpeedAchievedPanel();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(hub->_ui_Elements.SpeedAchievedPanel->activeSelf());
  EXPECT_EQ(ads->count("showWaitInterstitial"), 1);
  EXPECT_EQ(Prefs::GetInt("loadInterstitialAD", 0), 5);
}

struct FakePedal : engine::Component, DashboardButton {
  bool pressing = true;
  void setPressing(bool p) override { pressing = p; }
};

TEST_F(LevelHubTest, StopControllerButtonsReleasesEveryPedal) {
  auto* gas = GameObject::Create("gas")->AddComponent<FakePedal>();
  auto* brake = GameObject::Create("brake")->AddComponent<FakePedal>();
  // The empty slot sits between two pedals: the loop has to skip it and go on, since stopping
  // there would leave the brake pressed.
  hub->dashboardButtons = {gas, nullptr, brake};
  hub->stopControllerBtn();
  EXPECT_FALSE(gas->pressing);
  EXPECT_FALSE(brake->pressing);
}

struct FakeSoundtrack : engine::Component, GameplaySoundtrack {
  // A count and not a flag, so that starting the music twice would show.
  int played = 0;
  void PlayGamePlaySound() override { ++played; }
};

// SetUp() built the hub before this music existed, so the hub cannot have found it at creation and
// has to look it up when the first frame runs.
TEST_F(LevelHubTest, StartsTheGameplayMusicBeforeItsFirstFrame) {
  auto* music = GameObject::Create("music")->AddComponent<FakeSoundtrack>();
  step();
  EXPECT_EQ(music->played, 1);
}

// ---- control sets, pause and exits ----

// A car's exit-point marker.
struct FakeExitMarker : engine::Component, CarExitPoint {
  Ref<GameObject> point;
  GameObject* exitPoint() const override { return point.get(); }
};

class PlayerControlTest : public GameControllersTest {
 protected:
  void SetUp() override {
    GameControllersTest::SetUp();
    engine::Batch batch;
    manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
    onFoot = {shown("foot controls"), shown("foot camera"), shown("character")};
    // No character belongs to the car set, so its third field is null and a switch in either
    // direction has to cope with that.
    inCar = {shown("car controls"), shown("car camera"), nullptr};
    manager->allControllers = {onFoot, inCar};
    manager->uiElements.pausePanel = shown("pause", false);
    auto* dialogs = GameObject::Create("dialogs")->AddComponent<ui::Canvas>();
    dialogs->setEnabled(false);
    manager->uiElements._DialoguePopup = dialogs;
    manager->IsBusted = shown("busted", false);
  }

  // Not the opposite of allHidden(): a half-switched set fails both. A set without a character is
  // judged by its controls and camera alone.
  static bool allShown(const AllControllers& set) {
    return set.Controller->activeSelf() && set.Camera->activeSelf() &&
           (!set.playerPosition || set.playerPosition->activeSelf());
  }
  static bool allHidden(const AllControllers& set) {
    return !set.Controller->activeSelf() && !set.Camera->activeSelf() &&
           (!set.playerPosition || !set.playerPosition->activeSelf());
  }

  GameManager* manager = nullptr;
  AllControllers onFoot, inCar;
};

// Both sets start on, so the first switch has to hide one as well as keep the other.
// setTrafficController() leaves neither shown.
TEST_F(PlayerControlTest, SwitchingControlSetsShowsOnlyTheChosenOne) {
  step();
  EXPECT_EQ(GameManager::instance.get(), manager);
  manager->setController(inCar);
  EXPECT_TRUE(allShown(inCar));
  EXPECT_TRUE(allHidden(onFoot));
  manager->setController(onFoot);
  EXPECT_TRUE(allShown(onFoot));
  EXPECT_TRUE(allHidden(inCar));
  manager->setTrafficController();
  EXPECT_TRUE(allHidden(onFoot));
  EXPECT_TRUE(allHidden(inCar));
}

// Goes on foot with no vehicle camera, with one that targets a car, and with that one switched
// off. The character moves in the second case alone, so the car is found through an active
// camera's target.
TEST_F(PlayerControlTest, LeavingACarPutsTheCharacterAtItsExitPoint) {
  onFoot.playerPosition->transform().setPosition({1, 0, 1});
  manager->setController(onFoot);
  EXPECT_EQ(onFoot.playerPosition->transform().position(), (Vector3{1, 0, 1}))
      << "no vehicle camera: the character stays";

  GameObject* car = GameObject::Create("car");
  auto* controller = car->AddComponent<vehicle::CarController>();
  auto* marker = GameObject::Create("marker", car)->AddComponent<FakeExitMarker>();
  marker->point = GameObject::Create("exit", car);
  car->transform().setPosition({20, 0, 5});
  // The exit is a child of the car. With the car unturned at (20, 0, 5), a local offset of (-2, 0,
  // 0) lies at (18, 0, 5) in the world.
  marker->point->transform().setLocalPosition({-2, 0, 0});
  auto* camera = GameObject::Create("vehicle camera")->AddComponent<vehicle::VehicleCamera>();
  camera->cameraTarget = controller;
  manager->setController(inCar);
  manager->setController(onFoot);
  EXPECT_EQ(onFoot.playerPosition->transform().position(), (Vector3{18, 0, 5}));

  // Moved off the exit point again; otherwise a wrong move would put the character where it
  // already stands and go unseen.
  onFoot.playerPosition->transform().setPosition({1, 0, 1});
  camera->gameObject().SetActive(false);
  manager->setController(onFoot);
  EXPECT_EQ(onFoot.playerPosition->transform().position(), (Vector3{1, 0, 1}))
      << "an inactive vehicle camera moves nobody";
}

TEST_F(PlayerControlTest, PauseStopsTimeAndResumeRestartsIt) {
  manager->pauseGame();
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(manager->uiElements._DialoguePopup->enabled());
  EXPECT_TRUE(manager->uiElements.pausePanel->activeSelf());
  manager->resume();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(manager->uiElements.pausePanel->activeSelf());
}

TEST_F(PlayerControlTest, SceneExitsRestoreTimeScaleAndGoThroughTheLoadingScene) {
  auto* hub = GameObject::Create("hub")->AddComponent<gameManager>();
  struct Case {
    const char* name;
    std::function<void()> exit;
    const char* target;
  };
  // No frame runs between the cases, so the three exits act on the same live scene and the loading
  // scene is looked for after the step below. Each exit overwrites fakeScene with its own target.
  for (const Case& c : {Case{"restart", [&] { manager->restart(); }, "GamePlay"},
                        Case{"main menu", [&] { manager->mainMenu(); }, "MainMenu"},
                        Case{"level restart", [&] { hub->restart(); }, "Gameplay_1"}}) {
    Time::setTimeScale(0);
    c.exit();
    EXPECT_EQ(Time::timeScale(), 1) << c.name;
    EXPECT_EQ(Prefs::GetString("fakeScene"), c.target) << c.name;
  }
  step();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "FakeLoading");
}

// The sequence counts game time. 1 s runs before the pause, the 10 s under it count for nothing,
// and 2.1 s more make 3.1 s, by when the panel is up.
TEST_F(PlayerControlTest, BustedSequenceIsHeldByPauseAndEndsInAReload) {
  // The panel outlives the reload here, so the test can see the restart take it down.
  Ref<GameObject> busted = manager->IsBusted.get();
  engine::DontDestroyOnLoad(busted.get());
  step();
  manager->RestartScene();
  EXPECT_TRUE(manager->uiElements._DialoguePopup->enabled());
  runFor(1);
  manager->pauseGame();
  runFor(10);
  EXPECT_FALSE(manager->IsBusted->activeSelf()) << "held while paused";
  manager->uiElements.pausePanel->SetActive(false);
  Time::setTimeScale(1);
  manager->gameObject().SetActive(false);  // a bust cannot be cancelled
  runFor(2.1f);
  EXPECT_TRUE(manager->IsBusted->activeSelf());
  Time::setTimeScale(0.5f);
  // At half speed 7.7 s of frames are 3.85 s of game time, plus the part of the 2.1 s that ran
  // after the panel came up: still short of 4. The next 0.3 s adds 0.15 and takes it past.
  runFor(7.7f);
  EXPECT_TRUE(Prefs::GetString("fakeScene").empty()) << "4 s of game time after the panel";
  runFor(0.3f);
  EXPECT_EQ(Prefs::GetString("fakeScene"), "GamePlay");
  EXPECT_EQ(Time::timeScale(), 1);
  step();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "FakeLoading");
  // Stops the test if the panel did not survive the load, since the next line reads through the
  // Ref.
  ASSERT_TRUE(busted);
  EXPECT_FALSE(busted->activeSelf());
}

// The handler is added after the manager was built, so the request has to come with the first
// frame and not at creation.
TEST_F(PlayerControlTest, AsksForAnInterstitialBeforeItsFirstFrame) {
  auto* ads = addHandler();
  step();
  EXPECT_EQ(ads->count("LoadInterstitialAd"), 1);
}

}  // namespace
