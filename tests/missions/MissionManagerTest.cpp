/*
 * Drives a MissionManager through offers, accepts, rejections, completions and failures, and
 * checks its state, screen objects, car, time scale and analytics events. The fixture builds a
 * small scene in which the car switcher and the race manager share one car. Tests raise the offer
 * and click accept, or call the manager directly, then move time on with step and runFor. A
 * concluded mission leaves missionConcluded set and, once its panel is up, the time scale at zero,
 * so a test that plays several missions clears both by hand or goes through OnNextMission. A
 * second fixture checks how the checkpoint marker scales, rises and turns.
 */
#include <gtest/gtest.h>

#include <string>

#include "gameplay/GameControllers.h"
#include "missions/Markers.h"
#include "missions/Missions.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/math/Color.h"
#include "platform/physics/Rigidbody.h"
#include "support/VehicleFixture.h"
#include "vehicles/CarSwitching.h"
#include "vehicles/RaceManager.h"

using engine::GameObject;
using engine::Time;
using math::Vector3;

namespace {

// A mission screen in miniature: the offer, the countdown and both results; three missions (a
// timed one with a reward, an untimed drift one, one without objectives); the player in a car
// that the race manager knows; the advert timer and the exit button.
class MissionManagerTest : public testing_support::VehicleFixture {
 protected:
  void SetUp() override {
    VehicleFixture::SetUp();
    // The recording handler goes in before the scene is built, so advert calls made while the
    // objects start up are recorded as well. The step after build() gives the new components a
    // frame before the test body touches them.
    ads = addHandler();
    build();
    step();
  }

  // The object starts switched off, so a test that later finds it active knows the manager
  // switched it on.
  static GameObject* hidden(const char* name) {
    GameObject* o = GameObject::Create(name);
    o->SetActive(false);
    return o;
  }

  static ui::Text* label(const char* name) {
    return GameObject::Create(name)->AddComponent<ui::Text>();
  }

  // Wires every reference by hand. The batch object lives until the method returns, so all
  // creation and wiring falls within its scope.
  void build() {
    engine::Batch batch;
    timer = GameObject::Create("ad timer")->AddComponent<TimerScriptAD>();
    exitButton = GameObject::Create("exit");
    // The exit button hangs on GameManager's uiElements, not on the mission manager's own
    // elements; accepting a mission hides it and rejecting one leaves it visible.
    GameObject::Create("game")->AddComponent<GameManager>()->uiElements.carExitBtn = exitButton;

    carController = GearboxOnlyCar(vehicle::Gearbox::TransmissionType::Automatic);
    car = &carController->gameObject();
    body = car->AddComponent<physics::Rigidbody>();
    // Without gravity the car stays at the height it is put at, so a test can compare its position
    // exactly with a spawn point such as (100, 0, 0).
    body->useGravity = false;
    auto* race = GameObject::Create("race")->AddComponent<VL_GameplayManager>();
    // The race manager is kept from bringing in a car of its own and is handed the one that the
    // switcher holds as obj1, so both agree on which car the player drives.
    race->spawnSelectedCar = false;
    race->currentPlayerCar = carController;
    auto* switcher = GameObject::Create("player")->AddComponent<controllerDetection>();
    switcher->obj1 = car;

    manager = GameObject::Create("missions")->AddComponent<MissionManager>();
    manager->detector = switcher;
    GameDialogues& ui = manager->GameElements;
    ui.ObjectivePanel = hidden("offer");
    ui.ObjectiveText = label("objective");
    ui.CoinRewardText = label("reward");
    // Two fields differ only in the case of their first letter: timerText is the fixed seconds
    // line on the offer, TimerText below is the running countdown.
    ui.timerText = label("offer seconds");
    ui.Timer = hidden("timer");
    ui.TimerText = label("countdown");
    ui.MissionCompleteText = hidden("complete text");
    ui.MissionComplete = hidden("complete panel");
    ui.MissionFailedText = hidden("failed text");
    ui.MissionFailed = hidden("failed panel");
    ui.MissionCompleteReward = label("complete reward");
    ui.MissionCompleteRewardCoinsObj = GameObject::Create("reward coins");
    ui.DoubleRewardBtn = GameObject::Create("double");
    manager->trafficCars = GameObject::Create("traffic");
    accept = GameObject::Create("accept")->AddComponent<ui::Button>();
    manager->AcceptButton = accept;

    struct Setup {
      const char* objectives;
      int minutes, seconds, reward;
      bool drift;
    };
    int n = 0;
    // The flags come from the numbers. Index 0 has 1 + 30 > 0 and so a clock, 90 seconds long;
    // index 1 has 0 + 0 and no clock; index 2 has 0 + 20 and twenty seconds. Only index 0 has a
    // reward above zero.
    for (Setup s : {Setup{"Deliver it", 1, 30, 500, false}, Setup{"Slide", 0, 0, 0, true},
                    Setup{"", 0, 20, 0, false}}) {
      MissionData mission;
      mission.MissionObject = hidden("route");
      mission.SpawnPoint = GameObject::Create("spawn");
      // The counter rises before it is multiplied, so the missions start at x = 100, 200 and 300.
      // The car's x therefore tells which mission moved it, and a car still at the origin was not
      // moved at all.
      mission.SpawnPoint->transform().setPosition({100.0f * ++n, 0, 0});
      mission.Objectives = s.objectives;
      mission.IsTimeBased = s.minutes + s.seconds > 0;
      mission.Minutes = s.minutes;
      mission.Seconds = s.seconds;
      mission.IsRewardBased = s.reward > 0;
      mission.CoinReward = s.reward;
      mission.IsDrift = s.drift;
      manager->Missions.push_back(mission);
    }
  }

  // Raises the offer for the current mission index. The panel is switched on by hand and
  // CallitOnEnable is called directly, which fills in the labels and puts the manager in the
  // "offered" state.
  void offer() {
    manager->GameElements.ObjectivePanel->SetActive(true);
    manager->CallitOnEnable();
  }

  // Completes the current mission and lets its result panel come up.
  void complete() {
    manager->CompleteMission();
    // The extra tenth of a second carries the run past the end of the wait instead of stopping
    // right on it. The game is frozen when this returns, so a caller that needs scaled time
    // afterwards must restore the time scale first.
    runFor(MissionManager::kResultWait + 0.1f);
  }

  // Returns name and mission index pairs in the order they were logged. Filtering on the parameter
  // name keeps events of other kinds out, so tests can compare the whole list and notice an extra
  // or misplaced mission event.
  static std::vector<std::pair<std::string, int>> missionEvents() {
    std::vector<std::pair<std::string, int>> seen;
    for (const auto& e : analytics::Analytics::events()) {
      if (e.parameter == "mission_index") seen.emplace_back(e.name, e.value);
    }
    return seen;
  }

  std::string countdown() const { return manager->GameElements.TimerText->text; }
  // Compares with the exact red, so a label in any other shade counts as not red.
  bool red() const { return manager->GameElements.TimerText->color == math::Color::red(); }

  testing_support::RecordingHandler* ads = nullptr;
  TimerScriptAD* timer = nullptr;
  GameObject* exitButton = nullptr;
  vehicle::CarController* carController = nullptr;
  GameObject* car = nullptr;
  physics::Rigidbody* body = nullptr;
  MissionManager* manager = nullptr;
  ui::Button* accept = nullptr;
};

TEST_F(MissionManagerTest, TheOfferShowsTheObjectiveRewardAndAFixedSixSeconds) {
  offer();
  EXPECT_EQ(manager->GameElements.ObjectiveText->text, "Deliver it");
  EXPECT_EQ(manager->GameElements.CoinRewardText->text, "500");
  runFor(2);  // the label does not count down
  EXPECT_EQ(manager->GameElements.timerText->text, "6 seconds");
  EXPECT_EQ(manager->state(), "offered");
}

TEST_F(MissionManagerTest, AcceptingPutsTheCarAtTheStartAndStartsTheMission) {
  // The car is given speed first, so the zero velocity checked below must come from accepting; a
  // car still rolling would leave its start position.
  body->setVelocity({0, 0, 30});
  offer();
  accept->Click();
  EXPECT_EQ(manager->state(), "running");
  EXPECT_EQ(car->transform().position(), (Vector3{100, 0, 0}));
  EXPECT_EQ(body->velocity(), Vector3{});
  EXPECT_FALSE(manager->GameElements.ObjectivePanel->activeSelf());
  EXPECT_TRUE(manager->GameElements.Timer->activeSelf());
  EXPECT_FALSE(manager->trafficCars->activeSelf());
  EXPECT_FALSE(exitButton->activeSelf());
  // Accepting also flags the advert timer as being in a mission, sets its value to 50 and asks for
  // exactly one interstitial.
  EXPECT_TRUE(timer->isMission);
  EXPECT_EQ(timer->myFloat, 50);
  EXPECT_EQ(ads->count("showWaitInterstitial"), 1);
  EXPECT_EQ(missionEvents(), (std::vector<std::pair<std::string, int>>{{"MissionAccepted", 0}}));
}

// The countdown runs on unscaled time: slow motion elsewhere does not stretch it.
TEST_F(MissionManagerTest, TheCountdownTurnsRedAtFifteenSecondsAndFailsAtZeroInSlowMotion) {
  manager->OnAcceptMission();
  // At this scale 74.5 real seconds are only 14.9 scaled ones. A countdown on scaled time would
  // still read 01:15 where the second case expects 00:15.
  Time::setTimeScale(0.2f);
  struct Case {
    float at;  // unscaled seconds since the accept
    const char* label;
    bool red;
    const char* state;
  };
  float elapsed = 0;
  // The mission lasts 90 seconds. At 74.5 there are 15.5 left, cut down to 00:15 and not yet red;
  // at 75.1 there are 14.9 left, shown as 00:14 in red; at 90.1 the time is over and the label
  // stops at 00:00 instead of going negative.
  for (Case c : {Case{0, "01:30", false, "running"}, Case{74.5f, "00:15", false, "running"},
                 Case{75.1f, "00:14", true, "running"}, Case{90.1f, "00:00", true, "failed"}}) {
    // The case times count from the accept, so only the difference is run: 0, 74.5, 0.6 and then
    // 15 seconds.
    runFor(c.at - elapsed);
    elapsed = c.at;
    EXPECT_EQ(countdown(), c.label) << "at " << c.at;
    EXPECT_EQ(red(), c.red) << "at " << c.at;
    EXPECT_EQ(manager->state(), c.state) << "at " << c.at;
  }
  EXPECT_TRUE(manager->GameElements.MissionFailedText->activeSelf());
  EXPECT_TRUE(manager->trafficCars->activeSelf());
  // A failed mission no longer holds the advert timer.
  EXPECT_FALSE(timer->isMission);
}

TEST_F(MissionManagerTest, TheResultPanelComesTwoScaledSecondsLaterAndFreezesTheGame) {
  struct Case {
    const char* name;
    void (*end)(MissionManager&);
    const char* text;
    const char* panel;
  };
  // The two endings take different routes: completion is a direct call, while failure comes from
  // leaving a hundredth of a second on the clock so that the next frame uses it up.
  for (Case c : {Case{"complete", [](MissionManager& m) { m.CompleteMission(); }, "complete text",
                      "complete panel"},
                 Case{"fail", [](MissionManager& m) { m.missionTime = 0.01f; }, "failed text",
                      "failed panel"}}) {
    // The case before left its result latched and the game frozen. Without these two resets the
    // second ending would be ignored and its wait, which runs on scaled time, would not pass.
    manager->missionConcluded = false;
    Time::setTimeScale(1);
    manager->OnAcceptMission();
    c.end(*manager);
    step(2);
    // Find returns active objects only, so finding the text proves it is showing. The pointer is
    // kept because the same lookup could not return it once it is hidden again.
    GameObject* text = GameObject::Find(c.text);
    ASSERT_NE(text, nullptr) << c.name;
    // Stops short of the two seconds; the 0.3 seconds further down then cross them.
    runFor(1.8f);
    EXPECT_FALSE(GameObject::Find(c.panel)) << c.name << ": the panel waits two seconds";
    runFor(0.3f);
    EXPECT_TRUE(GameObject::Find(c.panel)) << c.name;
    EXPECT_FALSE(text->activeSelf()) << c.name;
    EXPECT_EQ(Time::timeScale(), 0) << c.name;
    // Hides both panels so that the next case starts with neither of them showing.
    manager->GameElements.MissionComplete->SetActive(false);
    manager->GameElements.MissionFailed->SetActive(false);
  }
}

TEST_F(MissionManagerTest, ASecondResultIsIgnoredUntilTheNextMission) {
  manager->OnAcceptMission();
  complete();
  manager->CompleteMission();
  // Forces the failure path as well: an expired clock with its timer switched back on would fail
  // the mission if the first result did not block it.
  manager->missionTime = 0;
  manager->isTimerEnabled = true;
  runFor(3);
  EXPECT_EQ(manager->state(), "completed");
  EXPECT_FALSE(manager->GameElements.MissionFailed->activeSelf());
  EXPECT_FALSE(manager->GameElements.MissionFailedText->activeSelf());
  EXPECT_EQ(manager->GameElements.MissionCompleteReward->text, "500");
  EXPECT_FALSE(timer->isMission);
}

// A rejection leaves the index at 2, so the second offer and the accept lead to the third
// mission's start at x = 300, and both events carry the same index.
TEST_F(MissionManagerTest, RejectingOffersTheSameMissionAgain) {
  manager->currentMissionIndex = 2;
  offer();
  manager->OnRejectMission();
  EXPECT_EQ(manager->state(), "idle");
  EXPECT_EQ(manager->currentMissionIndex, 2);
  EXPECT_TRUE(exitButton->activeSelf());
  offer();
  manager->OnAcceptMission();
  EXPECT_EQ(car->transform().position(), (Vector3{300, 0, 0}));
  EXPECT_EQ(missionEvents(), (std::vector<std::pair<std::string, int>>{{"MissionRejected", 2},
                                                                       {"MissionAccepted", 2}}));
}

// Index 2 is the last of three, so the next one is 0. OnNextMission also unfreezes the game and
// logs the new index, but does not start the mission: the state stays idle until an accept.
TEST_F(MissionManagerTest, NextMissionAfterTheLastWrapsToTheFirst) {
  manager->currentMissionIndex = 2;
  manager->OnAcceptMission();
  complete();
  manager->OnNextMission();
  EXPECT_EQ(manager->currentMissionIndex, 0);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(manager->state(), "idle");
  EXPECT_EQ(missionEvents(),
            (std::vector<std::pair<std::string, int>>{
                {"MissionAccepted", 2}, {"MissionCompleted", 2}, {"MissionNumberStart", 0}}));
}

// A mission without a reward hides the reward line and the double-reward button; the next
// rewarded mission shows both again.
TEST_F(MissionManagerTest, AMissionWithoutObjectivesOrRewardShowsNeither) {
  // With an empty objectives text no offer comes up, so the mission is completed straight away
  // without an accept.
  manager->ActivateMission(2);
  EXPECT_FALSE(manager->GameElements.ObjectivePanel->activeSelf());
  complete();
  EXPECT_FALSE(manager->GameElements.MissionCompleteRewardCoinsObj->activeSelf());
  EXPECT_FALSE(manager->GameElements.DoubleRewardBtn->activeSelf());

  manager->OnNextMission();
  ASSERT_EQ(manager->currentMissionIndex, 0);
  manager->OnAcceptMission();
  complete();
  EXPECT_TRUE(manager->GameElements.MissionCompleteRewardCoinsObj->activeSelf());
  EXPECT_TRUE(manager->GameElements.DoubleRewardBtn->activeSelf());
  EXPECT_EQ(manager->GameElements.MissionCompleteReward->text, "500");
}

// Once red, the countdown stays red for the missions after it: nothing turns it back.
TEST_F(MissionManagerTest, TheNextMissionsCountdownKeepsTheRed) {
  manager->OnAcceptMission();
  // Ten seconds is below the red limit, so one frame is enough to colour the label.
  manager->missionTime = 10;
  step();
  ASSERT_TRUE(red());
  complete();
  manager->OnNextMission();
  // OnNextMission moved on to index 1, which has no clock. Index 2 has twenty seconds, above the
  // red limit, so a red label here can only be left over from the first mission.
  manager->currentMissionIndex = 2;
  manager->OnAcceptMission();
  EXPECT_EQ(countdown(), "00:20");
  EXPECT_TRUE(red());
}

// Index 1 is the drift mission. Behaviour 1 is set by the accept, and completing the mission
// brings the car back to 0.
TEST_F(MissionManagerTest, ADriftMissionSwitchesTheCarToDriftHandlingUntilItEnds) {
  manager->currentMissionIndex = 1;
  manager->OnAcceptMission();
  EXPECT_EQ(carController->behavior(), 1);
  complete();
  EXPECT_EQ(carController->behavior(), 0);
}

TEST_F(MissionManagerTest, AnIndexOutsideTheMissionsLogsAndDoesNothing) {
  // These are the nearest invalid values on either side of the valid range 0 to 2.
  for (int index : {-1, 3}) {
    manager->ActivateMission(index);
    EXPECT_EQ(manager->state(), "idle") << index;
    EXPECT_EQ(car->transform().position(), Vector3{}) << index;
  }
}

// The first manager keeps the Instance slot. The step lets the destruction take effect before the
// object is looked up by name.
TEST_F(MissionManagerTest, ASecondManagerDestroysItsOwnObject) {
  GameObject* second = GameObject::Create("second");
  second->AddComponent<MissionManager>();
  step();
  EXPECT_EQ(MissionManager::Instance.get(), manager);
  EXPECT_EQ(GameObject::Find("second"), nullptr);
}

// ---- the checkpoint marker ----

class CheckpointScalerTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    target = GameObject::Create("target");
    marker = GameObject::Create("marker")->AddComponent<CheckpointScaler>();
    marker->target = target;
    step();
  }

  GameObject* target = nullptr;
  CheckpointScaler* marker = nullptr;
};

TEST_F(CheckpointScalerTest, ScaleAndHeightFollowTheDistance) {
  struct Case {
    float distance, scale, height;
  };
  // The outer distances pin the ends of both ranges: scale 0.5 to 2 and height 0 to 5. At 5.5 the
  // marker is halfway, so the scale is 0.5 + 1.5 / 2 = 1.25 and the height 5 / 2 = 2.5.
  for (Case c : {Case{0.5f, 0.5f, 0}, Case{5.5f, 1.25f, 2.5f}, Case{40, 2, 5}}) {
    // The target at the marker's own height, so the distance is the one along the ground.
    target->transform().setPosition({c.distance, marker->transform().position().y, 0});
    step();
    EXPECT_NEAR(marker->transform().localScale().x, c.scale, 1e-4) << c.distance;
    EXPECT_NEAR(marker->transform().position().y, c.height, 1e-4) << c.distance;
  }
}

TEST_F(CheckpointScalerTest, ItFacesTheTargetAlongTheGroundAndStopsWhenDisabled) {
  target->transform().setPosition({10, 7, 0});
  // Switching the marker off and on makes it face the target at once, as no frame runs before the
  // check. The target is 7 units up, yet forward.y stays 0 because the height difference is left
  // out of the direction.
  marker->gameObject().SetActive(false);
  marker->gameObject().SetActive(true);
  Vector3 forward = marker->transform().forward();
  EXPECT_NEAR(forward.x, 1, 1e-4);
  EXPECT_NEAR(forward.y, 0, 1e-4);
  EXPECT_TRUE(marker->IsInvoking("faceTarget"));
  // Disabling must cancel the scheduled call, or the marker would go on turning while hidden.
  marker->gameObject().SetActive(false);
  EXPECT_FALSE(marker->IsInvoking("faceTarget"));
}

}  // namespace

namespace {

// Only the player's pause holds the countdown: the pause panel, the race's offline pause. A slowed
// or frozen time scale (result dialog, fuel, damage, speed capture) does not.
TEST_F(MissionManagerTest, OnlyThePlayersPauseHoldsTheCountdown) {
  struct Case {
    const char* name;
    void (*pause)();
    void (*resume)();
    bool holds;
  } cases[] = {
      {"pause panel", [] { GameManager::instance->pauseGame(); },
       [] { GameManager::instance->resume(); }, true},
      {"race offline",
       [] {
         // Offline mode has to be set before Pause, since the same call made online does not hold
         // the countdown. Pause is a toggle, so the resume step calls it again.
         VL_GameplayManager::Instance()->offlineMode = true;
         VL_GameplayManager::Instance()->Pause();
       },
       [] { VL_GameplayManager::Instance()->Pause(); }, true},
      {"race online", [] { VL_GameplayManager::Instance()->Pause(); },
       [] { VL_GameplayManager::Instance()->Pause(); }, false},
      {"time scale 0", [] { Time::setTimeScale(0); }, [] { Time::setTimeScale(1); }, false},
      {"time scale 0.1", [] { Time::setTimeScale(0.1f); }, [] { Time::setTimeScale(1); }, false},
  };
  for (const Case& c : cases) {
    // Cases that do not hold end in a failure, which stays latched; it is cleared so that the next
    // accept starts a fresh 90 seconds. Offline mode is cleared too, or the online case would
    // inherit it.
    manager->missionConcluded = false;
    VL_GameplayManager::Instance()->offlineMode = false;
    manager->OnAcceptMission();
    c.pause();
    // Longer than the 90-second mission, so a countdown that is not held must have failed by the
    // end.
    runFor(100);
    EXPECT_EQ(manager->state(), c.holds ? "running" : "failed") << c.name;
    EXPECT_EQ(countdown(), c.holds ? "01:30" : "00:00") << c.name;
    c.resume();
    EXPECT_FALSE(manager->timerPaused) << c.name;
    if (c.holds) {
      // 90 - 1.5 leaves 88.5 seconds, shown as 01:28. Starting from the full time proves that none
      // of the 100 paused seconds was charged afterwards.
      runFor(1.5f);
      EXPECT_EQ(countdown(), "01:28") << c.name << ": it counts again once resumed";
    }
    // A failure's result panel may have frozen the game after the case's own resume step was
    // chosen, so the scale is restored for every case.
    Time::setTimeScale(1);
  }
}

TEST_F(MissionManagerTest, TheFrameAfterTheApplicationComesBackDoesNotCount) {
  manager->OnAcceptMission();
  engine::Application::Pause(true);
  engine::Application::Pause(false);
  // One frame of 600 seconds would use up the 90-second mission more than six times over if it
  // were counted.
  engine::Engine::get().Step(600);  // ten minutes away
  EXPECT_EQ(manager->state(), "running");
  EXPECT_EQ(countdown(), "01:30");
  runFor(1.5f);
  EXPECT_EQ(countdown(), "01:28");
}

// The countdown's and the results' boundaries.
TEST_F(MissionManagerTest, CountdownAndResultBoundaries) {
  manager->OnAcceptMission();
  struct Case {
    float before, step;  // seconds left, then one frame of that length
    // The limit itself is red: 15.5 - 0.5 is exactly 15, while 15.5 - 0.25 = 15.25 is still above
    // it. Both steps are exact in floating point, so no rounding blurs the boundary.
    bool red;
  } cases[] = {{15.5f, 0.5f, true}, {15.5f, 0.25f, false}};
  for (const Case& c : cases) {
    // The manager does not turn the label back from red, so each case has to start from white.
    manager->GameElements.TimerText->color = math::Color::white();
    manager->missionTime = c.before;
    engine::Engine::get().Step(c.step);
    EXPECT_EQ(red(), c.red) << c.before - c.step << " s left";
  }
  // A completion after a failure is ignored: the mission stays failed, no complete panel.
  manager->missionTime = 0.01f;
  step(2);
  ASSERT_EQ(manager->state(), "failed");
  complete();
  EXPECT_EQ(manager->state(), "failed");
  EXPECT_FALSE(manager->GameElements.MissionComplete->activeSelf());
  EXPECT_FALSE(manager->GameElements.MissionCompleteText->activeSelf());
}

// Accepting while the exit button's brake phase runs keeps the player at the wheel of the mission
// car, with the car's own drag.
TEST_F(MissionManagerTest, AcceptingDuringAGetOutKeepsThePlayerInTheCar) {
  controllerDetection* switcher = manager->detector.get();
  ASSERT_TRUE(switcher);
  switcher->controllerName = "Collectable";
  body->drag = 0.05f;
  offer();
  switcher->getOutBtn();
  switcher->getOutBtn();  // a second press schedules a second get-out
  // Half a second lets the get-out begin without finishing, so the accept arrives in the middle of
  // it.
  runFor(0.5f);
  accept->Click();
  // Gives both scheduled get-outs time to run if the accept had left them pending; the exit event
  // count of zero shows that neither went through.
  runFor(2);
  EXPECT_EQ(switcher->obj1.get(), car);
  EXPECT_EQ(analytics::Analytics::count("PLAYER_HAS_EXITED_THE_VEHICLE"), 0);
  EXPECT_FLOAT_EQ(body->drag, 0.05f);
  EXPECT_EQ(manager->state(), "running");
}

// On foot with no car in the scene to seat the player in, the offer stays up and nothing starts.
TEST_F(MissionManagerTest, AcceptingOnFootWithNoCarKeepsTheOffer) {
  // Both places that could supply a car are emptied, the switcher's and the race manager's.
  manager->detector->obj1 = nullptr;
  VL_GameplayManager::Instance()->currentPlayerCar = nullptr;
  // Differs from the 50 that a successful accept sets, so an unchanged 30 shows that the advert
  // timer was not touched.
  timer->myFloat = 30;
  offer();
  accept->Click();
  EXPECT_EQ(manager->state(), "offered");
  EXPECT_TRUE(manager->GameElements.ObjectivePanel->activeSelf());
  EXPECT_FALSE(timer->isMission);
  EXPECT_EQ(timer->myFloat, 30);
  EXPECT_EQ(analytics::Analytics::count("MissionAccepted"), 0);
}

}  // namespace
