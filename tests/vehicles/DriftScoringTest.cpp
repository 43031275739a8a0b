/*
 * Checks how sliding earns points and coins, and how the race and the HUD use them. Score is fed
 * time steps by hand: sliding raises a timer, gripping lowers it, running points and coins grow
 * once the timer is high enough, and they move into the totals when it drops. Tests write the
 * scorer's fields directly to start from a chosen state. A second group builds a HUD and a race
 * manager, which spawns a scoring car, pays its coins at the finish and handles pausing. Settings
 * and event handlers are shared, so a case that changes them puts them back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Animator.h"
#include "platform/vehicle/SceneRegistry.h"
#include "shell/Currency.h"
#include "shell/SettingsAssets.h"
#include "support/VehicleFixture.h"
#include "vehicles/DriftScoring.h"
#include "vehicles/RaceManager.h"

using engine::Batch;
using engine::GameObject;
using engine::Time;
using store::Prefs;

namespace {

// Tolerances below rest on this: at 200 points and 10 coins a second, one step is worth 20 points
// and 1 coin.
constexpr float kDt = 0.1f;

struct Car {
  vehicle::CarController* controller;
  physics::Rigidbody* body;
  VL_PlayerManager* scorer;
};

// A car moving at `kmh` with its controller off, so only the scorer acts.
Car makeCar(float kmh = 60) {
  Car car{};
  {
    Batch batch;
    GameObject* root = GameObject::Create("Car");
    car.body = root->AddComponent<physics::Rigidbody>();
    car.body->useGravity = false;
    car.controller = root->AddComponent<vehicle::CarController>();
    car.scorer = root->AddComponent<VL_PlayerManager>();
    car.controller->setEnabled(false);
  }
  // Km/h to m/s: 60 becomes about 16.7.
  car.body->setVelocity({kmh / 3.6f, 0, 0});
  return car;
}

// Slides for `seconds` in steps of kDt.
void slide(VL_PlayerManager& scorer, float seconds, bool sliding = true) {
  // The small margin stops an extra step when the summed 0.1s fall just short of the wanted time.
  // Score is called directly, so no frames run.
  for (float t = 0; t < seconds - 1e-4f; t += kDt) scorer.Score(kDt, sliding);
}

class DriftScoringTest : public testing_support::VehicleFixture {};

TEST_F(DriftScoringTest, TheMultiplierStepsOnlyAtItsThresholds) {
  // A step of 0 means keep the present multiplier: 1000 points give 2, 2500 give 0 so the 2 stays,
  // and 3001 give 3.
  struct Case {
    float points;
    int step;
  } cases[] = {{0, 1},    {999, 1},   {1000, 2},  {2500, 0},   {3001, 3},  {4999, 0}, {5000, 4},
               {9999, 0}, {10000, 5}, {19999, 0}, {20000, 10}, {25000, 0}, {30000, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(VL_PlayerManager::MultiplierStep(c.points), c.step) << c.points;
  }
}

TEST_F(DriftScoringTest, ADriftPaysAfterOneSecondAndIsBankedWhenTheTimerFalls) {
  Car car = makeCar();
  int banked = 0;
  struct Counter {
    int* n;
    void hit(VL_PlayerManager&) { ++*n; }
  } counter{&banked};
  // The event keeps a handler bound to this local object, so the same pair has to be removed
  // before the test ends.
  VL_PlayerManager::OnDriftScoreAchieved.add<&Counter::hit>(&counter);
  slide(*car.scorer, 1.0f);
  // Ten float steps may end just under one second or reach it, which decides whether the tenth
  // pays its 20 points.
  EXPECT_LE(car.scorer->currentDriftPoints, 20.01f);  // building: at most the last step paid
  slide(*car.scorer, 1.0f);
  EXPECT_NEAR(car.scorer->currentDriftPoints, 200, 20.01);  // 200 a second at 1 X
  EXPECT_NEAR(car.scorer->currentDriftCoins, 10, 1.01);
  EXPECT_FLOAT_EQ(car.scorer->totalDriftTime, 2.0f);
  slide(*car.scorer, 5.0f);
  // Seven seconds of sliding in all, yet the timer stops at 2.5, which limits how long a finished
  // drift takes to fade.
  EXPECT_FLOAT_EQ(car.scorer->totalDriftTime, 2.5f);  // the clamp
  float points = car.scorer->currentDriftPoints;

  // The timer falls from 2.5 to about 1.1, so nothing is banked; the next 0.2 seconds take it to
  // about 0.9, and the points move to the total.
  slide(*car.scorer, 1.4f, false);  // fading: still at or above one second
  EXPECT_EQ(banked, 0);
  EXPECT_EQ(car.scorer->currentDriftPoints, points);
  slide(*car.scorer, 0.2f, false);
  EXPECT_EQ(banked, 1);
  EXPECT_FLOAT_EQ(car.scorer->totalDriftPoints, points);
  EXPECT_EQ(car.scorer->currentDriftPoints, 0);
  EXPECT_GT(car.scorer->totalDriftCoins, 0);
  VL_PlayerManager::OnDriftScoreAchieved.remove<&Counter::hit>(&counter);
}

// The slide timer's edges: a drift pays from exactly `driftTime` on, and is banked only once the
// timer is below it (at exactly `driftTime` it is still fading).
TEST_F(DriftScoringTest, TheSlideTimersBoundaries) {
  // These times are exact in binary, so the sums meet the limit without rounding. 0.5 + 0.5 = 1
  // pays and 1.5 - 0.5 = 1 still fades, while 0.25 + 0.5 and 1.5 - 0.75 both give 0.75 and bank,
  // even though the first is a slide.
  struct Case {
    const char* what;
    float timer, dt;
    bool sliding;
    bool pays, banks;
  } cases[] = {{"pays at exactly the drift time", 0.5f, 0.5f, true, true, false},
               {"no pay (and banked) just below it", 0.25f, 0.5f, true, false, true},
               {"still fading at exactly the drift time", 1.5f, 0.5f, false, false, false},
               {"banked just below it", 1.5f, 0.75f, false, false, true}};
  for (const Case& c : cases) {
    Car car = makeCar();
    car.scorer->totalDriftTime = c.timer;
    // Seeded so that both outcomes show: pay lifts it above 100, banking moves it into the total.
    car.scorer->currentDriftPoints = 100;
    car.scorer->Score(c.dt, c.sliding);
    EXPECT_EQ(car.scorer->currentDriftPoints > 100, c.pays) << c.what;
    EXPECT_EQ(car.scorer->totalDriftPoints > 0, c.banks) << c.what;
  }
}

// The drift distance counts only the metres slid while scoring; the distance driven counts all.
TEST_F(DriftScoringTest, TheDriftDistanceCountsOnlyScoringSlides) {
  struct Case {
    const char* what;
    float kmh;
    bool sliding;
    float driftMetres;
  } cases[] = {{"sliding", 60, true, 10}, {"gripping", 60, false, 0}, {"too slow", 24, true, 0}};
  for (const Case& c : cases) {
    Car car = makeCar(c.kmh);
    car.scorer->Score(kDt, c.sliding);  // from where it stands
    car.controller->transform().setPosition({10, 0, 0});
    // The timer is at most 0.2 here, below the time needed for points, so the distance counts
    // before the drift starts to pay.
    car.scorer->Score(kDt, c.sliding);
    EXPECT_FLOAT_EQ(car.scorer->totalDriftDistance, c.driftMetres) << c.what;
    // Driven distance is in kilometres, drift distance in metres: the same 10 metres read 0.01
    // here.
    EXPECT_FLOAT_EQ(car.scorer->newdistance, 0.01f) << c.what;
  }
}

TEST_F(DriftScoringTest, NoScoreBelowTheDriftSpeedOrAfterTheRace) {
  Car slow = makeCar(24);
  slide(*slow.scorer, 3);
  EXPECT_EQ(slow.scorer->currentDriftPoints, 0);
  // Below the drift speed a slide does not even raise the timer, so speeding up later starts from
  // zero.
  EXPECT_EQ(slow.scorer->totalDriftTime, 0);
  Car done = makeCar();
  done.scorer->canScore = false;
  slide(*done.scorer, 3);
  EXPECT_EQ(done.scorer->currentDriftPoints, 0);
}

TEST_F(DriftScoringTest, TheCoinRateIsAWholeDivisionByTheMultiplier) {
  struct Case {
    // The rate is 10 / mp with the fraction dropped: 10 / 3 gives 3, and 4 and 5 both give 2.
    int mp;
    float coinsPerSecond;
  } cases[] = {{1, 10}, {2, 5}, {3, 3}, {4, 2}, {5, 2}, {10, 1}};
  for (const Case& c : cases) {
    Car car = makeCar();
    // Already past the one-second build-up, so the single step of one second below pays in full
    // and its coins equal the rate.
    car.scorer->totalDriftTime = 2;
    car.scorer->currentMP = c.mp;
    car.scorer->currentDriftPoints = 25000;  // a multiplier the steps leave alone
    car.scorer->Score(1, true);
    EXPECT_FLOAT_EQ(car.scorer->currentDriftCoins, c.coinsPerSecond) << c.mp << " X";
  }
}

physics::Collision sideHit(float speed) {
  physics::Collision c;
  c.relativeVelocity = {speed, 0, 0};
  c.contacts.push_back({{}, {1, 0, 0}, 0});
  return c;
}

TEST_F(DriftScoringTest, AHardSideHitWipesTheRunningPointsButKeepsTheCoins) {
  Car car = makeCar();
  slide(*car.scorer, 2);
  float coins = car.scorer->currentDriftCoins;
  ASSERT_GT(coins, 0);
  // 4.9 is too soft and the 6 further down is hard enough, so the limit lies between them.
  physics::Collision soft = sideHit(4.9f);
  car.scorer->OnCollisionEnter(soft);
  EXPECT_GT(car.scorer->currentDriftPoints, 0);
  physics::Collision fromBelow;
  // Far faster than the hard hit, but along the vertical, which does not count as a side hit.
  fromBelow.relativeVelocity = {0, 30, 0};
  fromBelow.contacts.push_back({{}, {0, 1, 0}, 0});
  car.scorer->OnCollisionEnter(fromBelow);
  EXPECT_GT(car.scorer->currentDriftPoints, 0);

  physics::Collision hard = sideHit(6);
  car.scorer->OnCollisionEnter(hard);
  EXPECT_EQ(car.scorer->currentDriftPoints, 0);
  // The timer goes too, so the next drift has to build up for a second again.
  EXPECT_EQ(car.scorer->totalDriftTime, 0);
  EXPECT_EQ(car.scorer->currentDriftCoins, coins);
  // The kept coins are banked with the next drift.
  slide(*car.scorer, 2);
  // Two seconds without sliding take the timer from 2 to about 0, passing the one-second mark
  // where banking happens.
  slide(*car.scorer, 2, false);
  EXPECT_GT(car.scorer->totalDriftCoins, coins);
}

TEST_F(DriftScoringTest, HitsFromIgnoredLayersDoNotWipe) {
  // Bit 12 matches the cone's layer. The speed of 30 below would wipe the points if the layer were
  // not ignored.
  VL_Settings::Instance()->ignoreLayers = engine::LayerMask::Bit(12);
  GameObject* cone = GameObject::Create("Cone");
  cone->layer = 12;
  Car car = makeCar();
  slide(*car.scorer, 2);
  physics::Collision hit = sideHit(30);
  hit.gameObject = cone;
  car.scorer->OnCollisionEnter(hit);
  EXPECT_GT(car.scorer->currentDriftPoints, 0);
  // The settings object is shared; left set, the mask would make later tests ignore hits on that
  // layer.
  VL_Settings::Instance()->ignoreLayers = 0;
}

TEST_F(DriftScoringTest, TheScorerAddsItsBumper) {
  Car car = makeCar();
  // The bumper is there as soon as the car is built, with no frame stepped.
  engine::Transform* bumper = car.controller->transform().Find("Drift Assister");
  ASSERT_NE(bumper, nullptr);
  EXPECT_EQ(bumper->localPosition(), (math::Vector3{0, 0.2f, 2.5f}));
  EXPECT_EQ(bumper->gameObject().GetComponent<physics::BoxCollider>()->size(),
            (math::Vector3{2, 0.5f, 0.5f}));
}

TEST_F(DriftScoringTest, TheScorerSettlesTheCarOnTheGroundAndLiftsItsTyreForces) {
  // A wheel mounted below the car's origin, and one above it (an origin at the car's floor): either
  // way the wheel ends its radius and half its suspension travel above the ground.
  for (float mountHeight : {-0.5f, 0.5f}) {
    engine::Engine::get().Reset();
    GameObject* ground = GameObject::Create("Ground");
    // The ground box is 1 thick, so with its centre at -0.5 its top lies at 0.
    ground->transform().setPosition({0, -0.5f, 0});
    ground->AddComponent<physics::BoxCollider>()->setSize({50, 1, 50});
    GameObject* root;
    physics::WheelCollider* physicsWheel;
    {
      Batch batch;
      root = GameObject::Create("Car");
      root->transform().setPosition({3, 5, 4});
      GameObject* wheel = GameObject::Create("Wheel", root);
      wheel->transform().setLocalPosition({0.8f, mountHeight, 1.2f});
      physicsWheel = wheel->AddComponent<physics::WheelCollider>();
      physicsWheel->radius = 0.3f;
      physicsWheel->suspensionDistance = 0.2f;
      wheel->AddComponent<vehicle::WheelCollider>();
      root->AddComponent<vehicle::CarController>()->setEnabled(false);
      root->AddComponent<VL_PlayerManager>();
    }
    // 0.3 radius + 0.2 / 2 travel = 0.4 for both mounts. The car's origin therefore ends at 0.9
    // with the low mount and at -0.1, below the ground, with the high one.
    EXPECT_NEAR(physicsWheel->transform().position().y, 0.3f + 0.1f, 1e-4) << mountHeight;
    EXPECT_EQ(root->transform().position().x, 3);
    EXPECT_FLOAT_EQ(physicsWheel->forceAppPointDistance, 0.1f);
  }
}

TEST_F(DriftScoringTest, TheTimerLabelReadsMinutesSecondsAndHundredths) {
  // A negative time gives an empty label. 65.5 is one minute, 5 seconds and 50 hundredths; the
  // fractions are exact in binary, so none is lost to rounding.
  struct Case {
    float t;
    const char* text;
  } cases[] = {{-1, ""}, {0, "00:00:00"}, {65.5f, "01:05:50"}, {125.25f, "02:05:25"}};
  for (const Case& c : cases) EXPECT_EQ(VL_UICanvasManager::TimerText(c.t), c.text) << c.t;
}

// ---- the race manager and the HUD ----

class Receiver : public engine::Component, public engine::MessageReceiver {
 public:
  // Names are joined in the order of arrival, so a comparison checks order and repeats as well.
  std::string heard;
  void OnMessage(std::string_view name) override { heard += std::string(name) + ";"; }
};

struct Hud {
  VL_UICanvasManager* hud;
  ui::Text* points;
  ui::Text* award;
  ui::Text* mp;
  Receiver* counter;
};

Hud makeHud() {
  Batch batch;
  GameObject* canvas = GameObject::Create("PlayerCanvas");
  auto* hud = canvas->AddComponent<VL_UICanvasManager>();
  hud->gamePlayPanel = GameObject::Create("GamePlay", canvas);
  hud->gameOverPanel = GameObject::Create("GameOver", canvas);
  hud->totalPointsPanel = GameObject::Create("TotalPoints", canvas);
  hud->totalPointsPanel->AddComponent<ui::Animator>();
  hud->totalPointsPanel->SetActive(false);
  auto* points = GameObject::Create("Points", canvas)->AddComponent<ui::Text>();
  auto* award = GameObject::Create("Award", hud->gameOverPanel.get())->AddComponent<ui::Text>();
  hud->totalPointsText = {points};
  hud->totalAwardText = {award};
  hud->currentMP = GameObject::Create("MP", canvas)->AddComponent<ui::Text>();
  auto* counter = GameObject::Create("Counter", hud->gameOverPanel.get())->AddComponent<Receiver>();
  hud->gameOverPanel->SetActive(false);
  return {hud, points, award, hud->currentMP.get(), counter};
}

VL_GameplayManager* makeRace(GameObject* carTemplate) {
  auto catalogue = std::make_unique<VL_PlayerCars>();
  catalogue->playerCars = {{carTemplate, 0}};
  // The store takes ownership. This comes before the race manager is built, so the catalogue is
  // there when it looks for a car.
  store::Resources::Add("VL_PlayerCars", std::move(catalogue));
  Batch batch;
  auto* race = GameObject::Create("RaceManager")->AddComponent<VL_GameplayManager>();
  GameObject* start = GameObject::Create("Start");
  start->transform().setPosition({5, 0, 7});
  race->spawnPoints = {start};
  return race;
}

GameObject* scoringTemplate() {
  GameObject* tpl = GameObject::CreateTemplate("Racer");
  tpl->AddComponent<physics::Rigidbody>()->useGravity = false;
  tpl->AddComponent<vehicle::CarController>();
  tpl->AddComponent<VL_PlayerManager>();
  return tpl;
}

TEST_F(DriftScoringTest, TheRaceSpawnsTheSelectedCarAndPaysTheTruncatedCoins) {
  Hud hud = makeHud();
  Prefs::SetInt("SelectedPlayerCarIndex", 7);  // beyond the catalogue: the first car
  VL_GameplayManager* race = makeRace(scoringTemplate());
  step();
  ASSERT_TRUE(race->currentPlayerCar);
  EXPECT_EQ(race->currentPlayerCar->transform().position(), (math::Vector3{5, 0, 7}));
  auto* scorer = race->currentPlayerCar->GetComponent<VL_PlayerManager>();
  EXPECT_EQ(hud.hud->player.get(), scorer);

  int before = VL_API::GetCurrency();
  scorer->totalDriftCoins = 10;
  // The running drift counts at the finish as well: 10 + 2.9 = 12.9, paid as 12 but shown on the
  // award label as 13, since the label rounds.
  scorer->currentDriftCoins = 2.9f;
  scorer->totalDriftPoints = 1234.4f;
  race->FinishRace();
  EXPECT_EQ(VL_API::GetCurrency(), before + 12);
  EXPECT_FALSE(race->currentPlayerCar->canControl);
  EXPECT_FALSE(scorer->canScore);
  EXPECT_TRUE(engine::Debug::contains("Race Completed"));
  EXPECT_TRUE(hud.hud->gameOverPanel->activeSelf());
  EXPECT_FALSE(hud.hud->gamePlayPanel->activeSelf());
  EXPECT_EQ(hud.points->text, "1234");
  EXPECT_EQ(hud.award->text, "13 $");
  EXPECT_EQ(hud.counter->heard, "Animate;GetNumber;");
}

TEST_F(DriftScoringTest, TheHudAnnouncesEachBankedDrift) {
  Hud hud = makeHud();
  Car car = makeCar();
  hud.hud->player = car.scorer;
  car.scorer->totalDriftPoints = 500;
  car.scorer->currentDriftPoints = 250;
  car.scorer->Score(kDt, false);  // the timer is below one second: banked
  EXPECT_TRUE(hud.hud->totalPointsPanel->activeSelf());
  EXPECT_EQ(hud.hud->totalPointsPanel->GetComponent<ui::Animator>()->playCount(), 1);
  EXPECT_EQ(hud.points->text, "750");
  car.scorer->currentDriftPoints = 1500;
  car.scorer->currentMP = 2;
  step();
  EXPECT_EQ(hud.mp->text, "2 X");
}

// The coins label shows what is banked; the running drift's coins are not the player's yet.
TEST_F(DriftScoringTest, TheHudsCoinsAreTheBankedCoins) {
  Hud hud = makeHud();
  auto* coins = GameObject::Create("Coins")->AddComponent<ui::Text>();
  hud.hud->currentCoins = coins;
  Car car = makeCar();
  car.controller->setEnabled(false);
  hud.hud->player = car.scorer;
  car.scorer->totalDriftCoins = 7;
  car.scorer->currentDriftCoins = 3;
  step();
  EXPECT_EQ(coins->text, "7");
}

TEST_F(DriftScoringTest, PausingSlowsOnlyOfflineAndLeavingResetsTheTimeScale) {
  struct Case {
    bool offline;
    float pausedScale;
  } cases[] = {{false, 1}, {true, 0}};
  for (const Case& c : cases) {
    engine::Engine::get().Reset();
    Hud hud = makeHud();
    hud.hud->optionsPanel = GameObject::Create("Options");
    auto* race = GameObject::Create("RaceManager")->AddComponent<VL_GameplayManager>();
    race->offlineMode = c.offline;
    race->Pause();
    EXPECT_TRUE(race->paused());
    EXPECT_EQ(Time::timeScale(), c.pausedScale) << c.offline;
    // The pause event goes out in every mode: the options panel opens online too.
    EXPECT_TRUE(hud.hud->optionsPanel->activeSelf()) << c.offline;
    // Pause works as a switch: this second call resumes.
    race->Pause();
    EXPECT_EQ(Time::timeScale(), 1) << c.offline;
    EXPECT_FALSE(hud.hud->optionsPanel->activeSelf()) << c.offline;
    // Paused again, so that leaving offline has to raise the scale from 0 back to 1.
    race->Pause();
    race->Quit();
    EXPECT_EQ(Time::timeScale(), 1) << c.offline;
    EXPECT_EQ(Prefs::GetString("fakeScene"), "MainMenu");
  }
}

// The catch takes the walking character (tagged "Player") and the car the player drives (the
// registry's player vehicle, whatever its tag); any other object falls on.
TEST_F(DriftScoringTest, OutOfBoundsPutsThePlayerOrTheDrivenCarBackAtTheStart) {
  struct Case {
    const char* name;
    const char* tag;
    bool driven;
    bool caught;
  } cases[] = {{"walker", "Player", false, true},
               {"driven car", "Untagged", true, true},
               {"other car", "Untagged", false, false}};
  for (const Case& c : cases) {
    engine::Engine::get().Reset();
    VL_GameplayManager* race = makeRace(scoringTemplate());
    GameObject::Create("Registry")->AddComponent<vehicle::SceneManager>();
    GameObject* car = GameObject::Create("Car");
    car->tag = c.tag;
    car->transform().setPosition({100, 3, 100});
    auto* body = car->AddComponent<physics::Rigidbody>();
    auto* controller = car->AddComponent<vehicle::CarController>();
    // The collider is on a child, so the catch has to find the car above it.
    GameObject* shell = GameObject::Create("Body", car);
    auto* box = shell->AddComponent<physics::BoxCollider>();
    step();
    controller->setEnabled(false);
    if (c.driven) vehicle::SceneManager::Instance()->activePlayerVehicle = controller;
    // Moving, so that being caught also has to stop it; otherwise it would drive on from the
    // start.
    body->setVelocity({10, 0, 0});
    auto* bounds = GameObject::Create("Edge")->AddComponent<VL_CheckOutOfBounds>();
    bounds->OnTriggerEnter(*box);
    math::Vector3 start = race->spawnPoints[0]->transform().position();
    EXPECT_EQ(car->transform().position() == start, c.caught) << c.name;
    EXPECT_EQ(body->velocity() == math::Vector3{}, c.caught) << c.name;
  }
}

// A crash that wipes more than 10 running points plays one of the crash clips on a sound of its
// own under the car; a smaller wipe is silent.
TEST_F(DriftScoringTest, AWipedDriftOfMoreThanTenPointsSoundsTheCrash) {
  audio::AudioClip crash("Crash", 0.8f);
  // The settings hold a pointer to this local clip, so the list is cleared before the clip goes
  // out of scope.
  VL_Settings::Instance()->crashedAudioClips = {&crash};
  struct Case {
    float points;
    bool sounds;
  } cases[] = {{10, false}, {10.5f, true}};
  for (const Case& c : cases) {
    Car car = makeCar();
    car.scorer->currentDriftPoints = c.points;
    physics::Collision hard = sideHit(30);
    car.scorer->OnCollisionEnter(hard);
    // The path names a child of a child of the car, so the sound moves with it.
    engine::Transform* sound = car.controller->transform().Find("All Audio Sources/Crashed SFX");
    ASSERT_EQ(sound != nullptr, c.sounds) << c.points;
    if (!sound) continue;
    auto* source = sound->gameObject().GetComponent<audio::AudioSource>();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->clip.get(), &crash);
    EXPECT_FLOAT_EQ(source->volume, 0.75f);
    EXPECT_FALSE(source->loop);
    EXPECT_TRUE(source->isPlaying());
  }
  VL_Settings::Instance()->crashedAudioClips.clear();
}

}  // namespace
