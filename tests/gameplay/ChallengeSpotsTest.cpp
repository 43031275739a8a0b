/*
 * Plays through the city's challenge spots without driving: tests hand a collider straight to a
 * spot's trigger handler, then answer the offer dialog through missionDone or missionCancel and
 * check what changed. The fixture builds one small scene with a hub, a dialog, a stunt course and
 * a car, and the mega-ramp fixture adds its manager, a level and a second collider on top. State
 * flows from spot to dialog and back to the spot that rang, while the hub keeps the shared flags,
 * scores and panels. Frames run only through step and runFor, so a check made before them sees
 * just the direct effect of a call.
 */
#include <gtest/gtest.h>

#include <string>

#include "gameplay/CarAids.h"
#include "gameplay/ChallengeSpots.h"
#include "gameplay/GameControllers.h"
#include "gameplay/MissionPanels.h"
#include "gameplay/PhoneCall.h"
#include "gameplay/Scenery.h"
#include "gameplay/WaterFailure.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/traffic/Traffic.h"
#include "platform/vehicle/CarController.h"
#include "shell/Currency.h"
#include "shell/GameplayStart.h"
#include "shell/Hooks.h"
#include "support/ShellFixture.h"

using engine::GameObject;
using math::Vector3;
using testing_support::RecordingHandler;

namespace {

// A city in miniature: the level hub with its loading panel, the offer dialog, a course with
// a start bar, two coin bars and a finish, and the player's car.
class ChallengeSpotsTest : public testing_support::ShellFixture {
 protected:
  // The base fixture must be up before anything is created, and the closing frame runs after build
  // so that the components made there have started when a test body begins.
  void SetUp() override {
    ShellFixture::SetUp();
    ads = addHandler();
    build();
    step();  // the hub takes its instance before its first frame
  }

  void build() {
    engine::Batch batch;
    hub = GameObject::Create("hub")->AddComponent<gameManager>();
    GameObject* loading = GameObject::Create("loading");
    loading->AddComponent<missionLoadingPanel>();
    // The panel starts hidden, so finding it active later proves that a level start opened it.
    loading->SetActive(false);
    hub->_ui_Elements.missionLoading = loading;
    marker = GameObject::Create("marker");
    hub->allLevelIndication = {marker};

    GameObject* dialog = GameObject::Create("dialog");
    call = dialog->AddComponent<phoneCallManager>();
    call->timerText = GameObject::Create("seconds", dialog)->AddComponent<ui::Text>();
    call->challengeName = GameObject::Create("name", dialog)->AddComponent<ui::Text>();
    call->driftMode = GameObject::Create("drift icon", dialog);
    call->stuntMode = GameObject::Create("stunt icon", dialog);
    dialog->SetActive(false);

    course = GameObject::Create("course");
    // The burst is deliberately the wrong size and off centre, 10 by 10 at (5, 5, 0). A copy found
    // at local zero with a size of 800 by 600 must therefore have been fitted to the screen by the
    // coin bar.
    GameObject* spark = GameObject::Create("burst");
    spark->AddComponent<ui::Rect>()->size = {10, 10};
    spark->transform().setPosition({5, 5, 0});
    burst = engine::CopyAsTemplate(*spark, "burst");
    screen = GameObject::Create("screen");
    screen->AddComponent<ui::Rect>()->size = {800, 600};
    screen->transform().setPosition({400, 300, 0});
    for (auto*& coin : coins) {
      coin = GameObject::Create("coin bar", course)->AddComponent<triggerBar>();
      coin->coinGet = true;
      coin->particle = burst;
      coin->parentObject = screen;
    }
    finish = GameObject::Create("finish", course)->AddComponent<triggerBar>();
    finish->stunt = true;
    finish->LevelIndicator = marker;
    spawn = GameObject::Create("course start");
    spawn->transform().setPosition({50, 0, -100});
    start = GameObject::Create("start bar")->AddComponent<triggerBar>();
    start->starting = true;
    start->phoneCall = call;
    start->challengeName = "Stunt Course";
    start->challengeObj = course;
    start->spawnPoint = spawn;
    start->LevelIndicator = marker;
    // The hub's list holds the start bar's object, not the course behind it; tests that add a
    // rival course push another start bar's object here.
    hub->_stuntLevels.allStunts = {&start->gameObject()};
    // The course is closed only after its bars are built beneath it. Tests read its active flag to
    // tell whether an offer was taken.
    course->SetActive(false);

    car = GameObject::Create("car");
    // The layer and the waterEffect component together identify the player's car to the bars. With
    // either one missing the car is ignored, so both must stay.
    car->layer = waterEffect::kPlayerCarLayer;
    car->AddComponent<waterEffect>();
    body = car->AddComponent<physics::Rigidbody>();
    // Without gravity the car neither falls nor gains speed while frames run, so exact position
    // and velocity checks hold.
    body->useGravity = false;
    carBox = car->AddComponent<physics::BoxCollider>();
  }

  // Calls the handler directly, so one call is one pass and the car need not be anywhere near the
  // bar. It also works on bars whose course is closed.
  void drive(triggerBar* bar) { bar->OnTriggerEnter(*carBox); }
  std::string seconds() const { return call->timerText->text; }
  // Reads the dialog's own active flag, which is set by a ring and cleared by either answer or by
  // the countdown running out.
  bool ringing() const { return call->gameObject().activeSelf(); }

  RecordingHandler* ads = nullptr;
  gameManager* hub = nullptr;
  phoneCallManager* call = nullptr;
  GameObject* marker = nullptr;
  GameObject* course = nullptr;
  GameObject* burst = nullptr;
  GameObject* screen = nullptr;
  GameObject* spawn = nullptr;
  triggerBar* coins[2] = {};
  triggerBar* finish = nullptr;
  triggerBar* start = nullptr;
  GameObject* car = nullptr;
  physics::Rigidbody* body = nullptr;
  physics::BoxCollider* carBox = nullptr;
};

// No frame runs between the ring and the checks, so the ring itself must fill in the name, choose
// the icon, remember the bar and write the full six seconds.
TEST_F(ChallengeSpotsTest, TheStartBarRingsTheOfferWithItsNameAndTheStuntIcon) {
  drive(start);
  ASSERT_TRUE(ringing());
  EXPECT_EQ(call->challengeName->text, "Stunt Course");
  EXPECT_TRUE(call->stuntMode->activeSelf());
  EXPECT_FALSE(call->driftMode->activeSelf());
  EXPECT_EQ(call->triggerObject.get(), &start->gameObject());
  EXPECT_EQ(seconds(), "6 seconds");
}

// The label counts whole seconds down from the moment the dialog shows, and the offer takes
// itself once six seconds have gone.
TEST_F(ChallengeSpotsTest, TheOfferCountsDownAndAcceptsItselfAfterSixSeconds) {
  drive(start);
  struct Case {
    float after;  // seconds since the ring
    const char* label;
    bool ringing;
  };
  // The cases give times since the ring, but runFor takes a duration, so each round runs only the
  // difference: 0.5, 1, 4 and then 0.6 seconds. The label drops the fraction: after 1.5 seconds
  // 4.5 remain and it reads 4, and after 5.5 the half second left reads 0 while the dialog still
  // rings.
  float elapsed = 0;
  for (Case c : {Case{0.5f, "5 seconds", true}, Case{1.5f, "4 seconds", true},
                 Case{5.5f, "0 seconds", true}, Case{6.1f, "0 seconds", false}}) {
    runFor(c.after - elapsed);
    elapsed = c.after;
    EXPECT_EQ(seconds(), c.label) << "after " << c.after << " s";
    EXPECT_EQ(ringing(), c.ringing) << "after " << c.after << " s";
  }
  // Running out of time must end the same way as pressing accept: the offer is answered, the
  // course is open and its start bar is hidden.
  EXPECT_TRUE(call->answered());
  EXPECT_TRUE(course->activeSelf());
  EXPECT_FALSE(start->gameObject().activeSelf());
}

// The start bar nudges the advert timer when it rings and again when its course starts; the
// start is a stunt start: the countdown holds the car, and the other courses' spots stay.
TEST_F(ChallengeSpotsTest, TheStartBarNudgesTheTimerAndStartsAStuntLevel) {
  auto* timer = GameObject::Create("ad timer")->AddComponent<TimerScriptAD>();
  auto* countdown = GameObject::Create("countdown")->AddComponent<StartView>();
  GameObject* otherCourse = GameObject::Create("other start bar");
  // The second start bar joins the same hub list, so a start that cleared the whole list would
  // hide it and fail the last check.
  hub->_stuntLevels.allStunts.push_back(otherCourse);
  step();
  timer->myFloat = 13;
  drive(start);
  EXPECT_FLOAT_EQ(timer->myFloat, 23);
  // The timer is put back to 13 so that the two nudges are measured apart. Each must bring it to
  // 23; without the reset, a missing second nudge would go unnoticed.
  timer->myFloat = 13;
  call->missionDone();
  EXPECT_FLOAT_EQ(timer->myFloat, 23);
  EXPECT_EQ(countdown->player.get(), car);
  EXPECT_TRUE(otherCourse->activeSelf());
}

TEST_F(ChallengeSpotsTest, TakingTheOfferMovesTheCarToTheCourseStartAtRest) {
  // The car is given speed first, so the zero velocity at the end shows that it was stopped and
  // not merely that it never moved.
  body->setVelocity({0, 0, 20});
  drive(start);
  step();
  call->missionDone();
  EXPECT_EQ(car->transform().position(), (Vector3{50, 0, -100}));
  EXPECT_EQ(body->velocity(), Vector3{});
  EXPECT_TRUE(hub->_ui_Elements.missionLoading->activeSelf());
  EXPECT_EQ(missionLoadingPanel::instance->player.get(), car);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_FALSE(ringing());
}

// The panel is reached through the hub's reference and GetComponent, so the check does not depend
// on the panel being active.
TEST_F(ChallengeSpotsTest, AStartHandsTheCarToTheLoadingPanelWhileItIsHidden) {
  GameObject* loading = hub->_ui_Elements.missionLoading.get();
  loading->SetActive(true);  // shown once, then closed
  loading->SetActive(false);
  drive(start);
  // Starts the course on the bar itself, bypassing the dialog. The drive has to come first,
  // because readyToGo takes no argument and the bar learns of the car from the collider that
  // entered it.
  start->readyToGo();
  EXPECT_EQ(loading->GetComponent<missionLoadingPanel>()->player.get(), car);
}

TEST_F(ChallengeSpotsTest, DecliningAsksForAnInterstitialAndTheNextEntryRingsAgain) {
  drive(start);
  step();
  call->missionCancel();
  EXPECT_FALSE(ringing());
  EXPECT_EQ(ads->count("showWaitInterstitial"), 1);
  EXPECT_EQ(store::Prefs::GetInt("loadInterstitialAD"), 5);
  EXPECT_FALSE(course->activeSelf());
  EXPECT_TRUE(start->gameObject().activeSelf());
  // Seven seconds is past the six-second limit, so a countdown left running after the decline
  // would open the course here.
  runFor(7);  // a declined offer never accepts itself
  EXPECT_FALSE(course->activeSelf());

  // A second entry must start afresh, with the full six seconds on the label and the answered
  // state cleared, or the old answer would carry over into the new offer.
  drive(start);
  EXPECT_TRUE(ringing());
  EXPECT_EQ(seconds(), "6 seconds");
  EXPECT_FALSE(call->answered());
}

TEST_F(ChallengeSpotsTest, CoinBarsPayOnEveryPassAndTheFinishShowsTheTally) {
  drive(start);
  call->missionDone();
  // The balance is read after the course has started, so only what the coin bars pay is compared.
  int before = VL_API::GetCurrency();
  drive(coins[0]);
  drive(coins[1]);
  drive(coins[1]);  // a coin bar pays on every pass
  // Three passes over two bars give 3000, which is 1000 a pass. The same three passes make 15
  // coins and 6 points, or 5 and 2 each, and leave three bursts on the screen object.
  EXPECT_EQ(VL_API::GetCurrency(), before + 3000);
  EXPECT_EQ(hub->stuntLevelsCoins, 15);
  EXPECT_EQ(hub->stuntLevelsPoints, 6);
  EXPECT_EQ(screen->transform().childCount(), 3);
  // Each burst is stretched over the screen.
  engine::Transform* first = screen->transform().GetChild(0);
  EXPECT_EQ(first->localPosition(), math::Vector3::zero());
  EXPECT_EQ(first->gameObject().GetComponent<ui::Rect>()->size, (math::Vector2{800, 600}));

  drive(finish);
  EXPECT_EQ(analytics::Analytics::count("Mission_Is_Complete"), 1);
  EXPECT_TRUE(marker->activeSelf());
  // The start bar comes back and closes its course, and the bursts the bars made go with it.
  EXPECT_TRUE(start->gameObject().activeSelf());
  EXPECT_FALSE(course->activeSelf());
  // A frame runs before the children are counted, which leaves room for the bursts to be removed
  // at the end of the frame and not at once.
  step();
  EXPECT_EQ(screen->transform().childCount(), 0);
}

TEST_F(ChallengeSpotsTest, BarsIgnoreAnythingButThePlayersCar) {
  struct Case {
    const char* name;
    int layer;
    bool marked;
  };
  // Between them the cases cover neither mark, the component alone and the layer alone. A bar that
  // tested just one of the two would ring or pay in one of these rounds.
  for (Case c : {Case{"a traffic car", 0, false}, Case{"a marked car off the layer", 0, true},
                 Case{"an unmarked car on the layer", waterEffect::kPlayerCarLayer, false}}) {
    GameObject* other = GameObject::Create(c.name);
    other->layer = c.layer;
    if (c.marked) other->AddComponent<waterEffect>();
    auto* box = other->AddComponent<physics::BoxCollider>();
    int before = VL_API::GetCurrency();
    start->OnTriggerEnter(*box);
    coins[0]->OnTriggerEnter(*box);
    EXPECT_FALSE(ringing()) << c.name;
    EXPECT_EQ(VL_API::GetCurrency(), before) << c.name;
  }
}

// A camera set to 120 km/h: what each passing speed shows and pays.
TEST_F(ChallengeSpotsTest, TheSpeedCameraCapturesFromItsThresholdUp) {
  UI_Elements& ui = hub->_ui_Elements;
  ui.SpeedAchievedPanel = GameObject::Create("achieved");
  ui.speedCheckTextCong = ui.SpeedAchievedPanel->AddComponent<ui::Text>();
  ui.speedCheckObject = GameObject::Create("too slow");
  ui.speedCheckText = ui.speedCheckObject->AddComponent<ui::Text>();
  auto* camera = GameObject::Create("camera")->AddComponent<cameraDetector>();
  camera->speed = 120;
  // With a single colour in the list, whichever entry the camera uses for the too-slow label is
  // red, which the check after the loop relies on.
  camera->colors = {math::Color::red()};
  camera->manager = hub;
  struct Case {
    float kmh;
    bool captured;
    const char* text;
  };
  // The labels drop the fraction instead of rounding: 119.9 reads 119 and 150.7 reads 150. The
  // middle case sits on the threshold itself and counts as captured.
  for (Case c : {Case{119.9f, false, "Too Low Speed Captured: 119 km/h"},
                 Case{120.0f, true,
                      "Congratulations! You've captured an incredible speed of: "
                      "<color=#00FF00>120 km/h</color>"},
                 Case{150.7f, true,
                      "Congratulations! You've captured an incredible speed of: "
                      "<color=#00FF00>150 km/h</color>"}}) {
    // A capture slows time to 0.2 and opens a panel, so both are undone before each case;
    // otherwise a slow pass after a capture would inherit its results.
    engine::Time::setTimeScale(1);
    ui.SpeedAchievedPanel->SetActive(false);
    ui.speedCheckObject->SetActive(false);
    int currency = VL_API::GetCurrency();
    int coinsBalance = HX_SaveData::Instance().Coins();
    // A hair over the mark so the km/h reading does not round below it.
    body->setVelocity({0, 0, c.kmh / 3.6f + 1e-5f});
    camera->OnTriggerEnter(*carBox);
    // The same amount goes to two separate balances, the currency and the saved coins, and a pass
    // that is too slow must leave both as they were.
    int paid = c.captured ? cameraDetector::kCapturePay : 0;
    EXPECT_EQ(VL_API::GetCurrency(), currency + paid) << c.kmh;
    EXPECT_EQ(HX_SaveData::Instance().Coins(), coinsBalance + paid) << c.kmh;
    EXPECT_EQ(ui.SpeedAchievedPanel->activeSelf(), c.captured) << c.kmh;
    EXPECT_EQ(ui.speedCheckObject->activeSelf(), !c.captured) << c.kmh;
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.captured ? 0.2f : 1.0f) << c.kmh;
    const ui::Text* shown = c.captured ? ui.speedCheckTextCong.get() : ui.speedCheckText.get();
    EXPECT_EQ(shown->text, c.text) << c.kmh;
  }
  EXPECT_EQ(ui.speedCheckText->color.r, 1);
  EXPECT_EQ(ui.speedCheckText->color.g, 0);
  // The last case was a capture, so time still runs at 0.2 here and closing the panel is what must
  // bring it back to 1.
  hub->CloseSpeedAchievedPanel();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

// Each speed threshold at exactly its value: a camera captures from its speed up, a near miss
// needs more than the traffic package's minimum.
TEST_F(ChallengeSpotsTest, SpeedThresholdsAtExactlyTheirValue) {
  UI_Elements& ui = hub->_ui_Elements;
  ui.SpeedAchievedPanel = GameObject::Create("achieved");
  ui.SpeedAchievedPanel->SetActive(false);
  ui.speedCheckObject = GameObject::Create("too slow");
  auto* camera = GameObject::Create("camera")->AddComponent<cameraDetector>();
  camera->speed = 72;  // 20 m/s reads exactly 72 km/h
  camera->manager = hub;
  auto* controller = car->AddComponent<vehicle::CarController>();
  auto* detector = car->AddComponent<NearMissDetector>();
  // Bit 12 has to match the layer given to the traffic car below. If they differed, the detector
  // would not look at that car and the expected zero near misses would prove nothing about speed.
  detector->trafficCarsLayer = engine::LayerMask::Bit(12);
  step();
  controller->setEnabled(false);  // the speed stays what the case sets
  struct Case {
    const char* what;
    bool camera;  // else a near miss
    float kmh;
    bool counts;
  } cases[] = {
      {"a camera passed at exactly its speed", true, 72, true},
      {"a traffic car passed at exactly the minimum speed", false,
       traffic::Settings::Instance().minimumNearMissSpeed, false},
  };
  for (const Case& c : cases) {
    if (c.camera) {
      body->setVelocity({0, 0, 20});
      // The threshold is only tested if the reading is exactly 72, which is 20 times 3.6, so a
      // reading that is off by any rounding stops the test here.
      ASSERT_EQ(CarKmh(*car), c.kmh) << c.what;
      camera->OnTriggerEnter(*carBox);
      EXPECT_EQ(ui.SpeedAchievedPanel->activeSelf(), c.counts) << c.what;
      continue;
    }
    GameObject* other = GameObject::Create("traffic car");
    other->layer = 12;
    other->transform().setPosition({-5, 0, 0});
    other->AddComponent<physics::BoxCollider>()->setSize({1, 1, 4});
    // Two speeds are set on purpose: the controller's holds the figure under test, while the
    // body's 10 m/s carries the car past the traffic car.
    controller->speed = c.kmh;
    body->setVelocity({0, 0, 10});
    runFor(2);  // well past it
    EXPECT_EQ(detector->nearMisses() == 1, c.counts) << c.what;
  }
}

// Gold and stars share one component and differ by isStar. Gold raises the hub's counter a single
// time even if shown again, while a star plays its sound on each pass and leaves that counter
// alone.
TEST_F(ChallengeSpotsTest, GoldCountsOnceAndStarsWorkOnEveryPass) {
  hub->gold.totalGold = 3;
  hub->gold.goldText = GameObject::Create("gold label")->AddComponent<ui::Text>();
  hub->gold.goldParticles = GameObject::Create("gold particles");
  hub->gold.goldParticles->SetActive(false);
  auto* gold = GameObject::Create("gold")->AddComponent<getGold>();
  gold->coinSound = gold->gameObject().AddComponent<audio::AudioSource>();
  int currency = VL_API::GetCurrency();
  gold->OnTriggerEnter(*carBox);
  EXPECT_FALSE(gold->gameObject().activeSelf());
  gold->gameObject().SetActive(true);  // shown again, it still counts only once
  gold->OnTriggerEnter(*carBox);
  EXPECT_EQ(hub->gold.goldGet, 1);
  // The label has two spaces before the count, and the comparison is exact.
  EXPECT_EQ(hub->gold.goldText->text, "Gold Found  1/3");
  EXPECT_TRUE(hub->gold.goldParticles->activeSelf());
  EXPECT_EQ(gold->coinSound->playCount(), 1);
  EXPECT_EQ(VL_API::GetCurrency(), currency) << "gold is counted, not paid";

  auto* star = GameObject::Create("star")->AddComponent<getGold>();
  star->isStar = true;
  star->coinSound = star->gameObject().AddComponent<audio::AudioSource>();
  for (int pass = 0; pass < 2; ++pass) {
    // A star hides itself when taken, so it is shown again before each pass; otherwise the second
    // round's hidden check would pass without the star doing anything.
    star->gameObject().SetActive(true);
    star->OnTriggerEnter(*carBox);
    EXPECT_FALSE(star->gameObject().activeSelf());
  }
  EXPECT_EQ(star->coinSound->playCount(), 2);
  EXPECT_EQ(hub->gold.goldGet, 1);
}

// A mega-ramp spot with one level, and the car's collider that the ramp looks for.
class MegaRampTest : public ChallengeSpotsTest {
 protected:
  void SetUp() override {
    ChallengeSpotsTest::SetUp();
    manager = GameObject::Create("mega stunts")->AddComponent<megaStuntManager>();
    manager->callPanel = call;
    manager->challengeName = "Mega Ramp";
    level.level = GameObject::Create("ramp level");
    level.level->SetActive(false);
    level.levelSpawnPoint = GameObject::Create("ramp start");
    // The way in and the way back lie at different places, z 500 and x -30, so the car's position
    // alone tells whether the level was entered or left.
    level.levelSpawnPoint->transform().setPosition({0, 0, 500});
    level.completeSpawnPoint = GameObject::Create("ramp back");
    level.completeSpawnPoint->transform().setPosition({-30, 0, 0});
    // The level's objects are filled in before it joins the list. The fixture's own copy points to
    // the same objects, so tests can check them through it.
    manager->allLevels = {level};
    hidden = GameObject::Create("city props");
    manager->disableObjects = {hidden};
    spot = GameObject::Create("ramp spot")->AddComponent<megaRampDetector>();
    // The ramp looks for a collider on a child of the car, on a layer of its own. The car's main
    // box stays on the player layer for the other spots, so each kind of spot has its own collider
    // to react to.
    GameObject* rampCollider = GameObject::Create("ramp collider", car);
    rampCollider->layer = megaRampDetector::kRampCarLayer;
    rampCollider->AddComponent<waterEffect>();
    rampBox = rampCollider->AddComponent<physics::BoxCollider>();
    step();
  }

  void ring() { spot->OnTriggerEnter(*rampBox); }

  megaStuntManager* manager = nullptr;
  megaRampLevels level;
  GameObject* hidden = nullptr;
  megaRampDetector* spot = nullptr;
  physics::BoxCollider* rampBox = nullptr;
};

TEST_F(MegaRampTest, TheRingDampsTheCarInTheAirAndTakingItStartsTheLevel) {
  ring();
  ASSERT_TRUE(ringing());
  EXPECT_EQ(call->challengeName->text, "Mega Ramp");
  // The collider that rang sits on a child object, yet the manager must end up with the car
  // itself, since that is what gets moved and damped.
  EXPECT_EQ(manager->player.get(), car);
  // The damping is checked while the offer is still open, so it has to begin with the ring and not
  // with the answer.
  step();
  EXPECT_FLOAT_EQ(body->drag, megaStuntManager::kAirDrag) << "a car with no wheels down";

  call->missionDone();
  EXPECT_TRUE(level.level->activeSelf());
  EXPECT_EQ(car->transform().position(), (Vector3{0, 0, 500}));
  EXPECT_TRUE(hub->megaRamp);
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_TRUE(spot->gameObject().activeSelf()) << "a mega-ramp spot stays in place";

  // A time-over inside the level undoes it and keeps the flag.
  hub->TimeOver(true);
  EXPECT_EQ(car->transform().position(), (Vector3{-30, 0, 0}));
  EXPECT_FALSE(level.level->activeSelf());
  EXPECT_TRUE(hidden->activeSelf());
  // The manager's flag and the hub's flag are separate: a time-over clears the first and leaves
  // the second set.
  EXPECT_FALSE(manager->megaRampStart);
  EXPECT_TRUE(hub->megaRamp);
}

// Leaving a finished level undoes what taking it did: the car goes back, the city props, the
// traffic and the open-world sky return, the level goes and the air damping stops.
TEST_F(MegaRampTest, LeavingTheLevelPutsTheCarAndTheCityBack) {
  render::Material world("open world"), ramp("mega ramp");
  auto* sky = GameObject::Create("sky")->AddComponent<changeSkyBox>();
  // The order matters: entering the ramp shows the second sky and leaving it brings back the
  // first.
  sky->skyboxes = {&world, &ramp};
  hub->trafficContainer = GameObject::Create("traffic");
  step();
  ring();
  call->missionDone();
  // These asserts confirm that taking the offer really changed the sky and the traffic, so their
  // return after leaveLevel means something.
  ASSERT_EQ(render::RenderSettings::skybox.get(), &ramp);
  ASSERT_FALSE(hub->trafficContainer->activeSelf());
  body->setVelocity({0, 0, 20});
  step();
  ASSERT_FLOAT_EQ(body->drag, megaStuntManager::kAirDrag);

  manager->leaveLevel();
  EXPECT_EQ(car->transform().position(), (Vector3{-30, 0, 0}));
  EXPECT_EQ(body->velocity(), (Vector3{})) << "the car arrives at rest";
  EXPECT_FALSE(level.level->activeSelf());
  EXPECT_TRUE(hidden->activeSelf());
  EXPECT_TRUE(hub->trafficContainer->activeSelf());
  EXPECT_EQ(render::RenderSettings::skybox.get(), &world);
  EXPECT_FALSE(manager->megaRampStart);
  // No frame runs after leaveLevel, so the drag must be put back by the call itself.
  EXPECT_FLOAT_EQ(body->drag, megaStuntManager::kGroundDrag);
}

// The ramp rings only for the car's collider on the ramp layer that carries the car's marker.
TEST_F(MegaRampTest, OnlyTheMarkedColliderOnTheRampLayerRings) {
  struct Case {
    const char* what;
    int layer;
    bool marked;
  } cases[] = {{"the ramp layer without the marker", megaRampDetector::kRampCarLayer, false},
               {"the marker on the player car's layer", waterEffect::kPlayerCarLayer, true}};
  // Both parts are children of the real car, so belonging to the car is not enough. A refused
  // entry must also leave no trace: no offer, no start flag and no stored player.
  for (const Case& c : cases) {
    GameObject* part = GameObject::Create(c.what, car);
    part->layer = c.layer;
    if (c.marked) part->AddComponent<waterEffect>();
    spot->OnTriggerEnter(*part->AddComponent<physics::BoxCollider>());
    EXPECT_FALSE(ringing()) << c.what;
    EXPECT_FALSE(manager->megaRampStart) << c.what;
    EXPECT_FALSE(manager->player) << c.what;
  }
}

TEST_F(MegaRampTest, ADeclinedRingLeavesNoDampingOn) {
  ring();
  step();
  call->missionCancel();
  // Another frame runs after the decline, so damping that was still being applied frame by frame
  // would show up in the drag.
  step();
  EXPECT_FALSE(manager->megaRampStart);
  EXPECT_FLOAT_EQ(body->drag, megaStuntManager::kGroundDrag);
  EXPECT_FALSE(hub->megaRamp);
}

// Once the mega-ramp level is over, a later level's time-over must not zero its scores or move
// the car back to the ramp.
TEST_F(MegaRampTest, AfterTheLevelEndsALaterTimeOverLeavesTheCarAlone) {
  auto* finish = GameObject::Create("finish")->AddComponent<megaRampENd>();
  for (const char* end : {"the finish is reached", "another level starts"}) {
    ring();
    call->missionDone();
    ASSERT_TRUE(hub->megaRamp) << end;
    // The fifth character picks the ending: it is 'f' in "the finish is reached" and 'h' in
    // "another level starts". Rewording either text can change which branch runs.
    if (end[4] == 'f') {
      finish->OnTriggerEnter(*carBox);
    } else {
      drive(start);
      call->missionDone();
    }
    EXPECT_FALSE(hub->megaRamp) << end;
    // The place and the 40 coins match neither ramp point nor zero, so a time-over that still
    // treated the ramp as running would show in one of the two checks.
    car->transform().setPosition({7, 0, 7});
    hub->coinsGet = 40;
    hub->TimeOver(true);
    EXPECT_EQ(car->transform().position(), (Vector3{7, 0, 7})) << end;
    EXPECT_EQ(hub->coinsGet, 40) << end;
    // Closes the dialog by hand so that the next round's ring starts from a hidden one.
    call->gameObject().SetActive(false);
  }
}

TEST_F(MegaRampTest, TheFinishShowsItsTallyAndThePanelThreeSecondsLater) {
  auto* finish = GameObject::Create("finish")->AddComponent<megaRampENd>();
  finish->points = 250;
  finish->coins = 1200;
  finish->totalPoints = GameObject::Create("points")->AddComponent<ui::Text>();
  finish->totalCoins = GameObject::Create("coins")->AddComponent<ui::Text>();
  finish->levelComplete = GameObject::Create("complete");
  finish->levelComplete->SetActive(false);
  int before = VL_API::GetCurrency();
  finish->OnTriggerEnter(*carBox);
  EXPECT_EQ(finish->totalPoints->text, "250");
  EXPECT_EQ(finish->totalCoins->text, "1200");
  // The two runs bracket the delay: at 2.9 seconds the panel is still hidden and at 3.1 it is
  // showing. The totals, by contrast, are checked before any frame has run.
  runFor(2.9f);
  EXPECT_FALSE(finish->levelComplete->activeSelf());
  runFor(0.2f);
  EXPECT_TRUE(finish->levelComplete->activeSelf());
  EXPECT_EQ(VL_API::GetCurrency(), before) << "the finish pays nothing";
}

// A drift zone: taken, it opens its level in drift trim; declined, it leaves no drift flag.
TEST_F(ChallengeSpotsTest, ADriftZoneRingsWithTheDriftIconAndTakenOpensItsLevel) {
  auto* zone = GameObject::Create("drift zone")->AddComponent<driftLevels>();
  zone->phoneCall = call;
  zone->challengeName = "Drift Yard";
  zone->levelObject = GameObject::Create("drift level");
  zone->levelObject->SetActive(false);
  zone->spawnPoint = spawn;
  zone->LevelIndicator = marker;
  zone->newPlayer = hub->_ui_Elements.missionLoading->GetComponent<missionLoadingPanel>();
  // Declining comes first because taking the offer hides the zone. The second round then also
  // shows that a declined zone can ring again.
  for (bool take : {false, true}) {
    zone->OnTriggerEnter(*carBox);
    ASSERT_TRUE(ringing());
    EXPECT_TRUE(call->driftMode->activeSelf());
    EXPECT_FALSE(call->stuntMode->activeSelf());
    // The drift flag is already set when the offer rings, before any answer, which is why a
    // decline has to clear it.
    EXPECT_TRUE(hub->driftLevel);
    EXPECT_EQ(zone->newPlayer->player.get(), car);
    if (!take) {
      call->missionCancel();
      EXPECT_FALSE(hub->driftLevel) << "a declined drift offer";
      EXPECT_FALSE(zone->levelObject->activeSelf());
      continue;
    }
    call->missionDone();
    EXPECT_TRUE(zone->levelObject->activeSelf());
    EXPECT_EQ(car->transform().position(), (Vector3{50, 0, -100}));
    EXPECT_EQ(store::Prefs::GetInt("driftMode"), 1);
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_FALSE(zone->gameObject().activeSelf());
  }
}

}  // namespace
