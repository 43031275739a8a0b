/*
 * Tests two side activities on simulated bodies: a street race against one opponent, and a dog
 * that fetches a thrown ball. OnlineMode takes the player's car and the challenging traffic car,
 * sets the racers on their start points, holds them through a countdown and then waits for the
 * finish trigger, where OnlineModeLevelComplete decides the result by who arrived first. The dog
 * goes from Follow to Fetch to Return and back to Follow, and a new throw has to wait until it is
 * home.
 */
#include "gameplay/SideActivities.h"

#include <gtest/gtest.h>

#include <string>

#include "gameplay/GameControllers.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "shell/GameplayStart.h"
#include "support/ShellFixture.h"

using engine::GameObject;
using engine::Ref;
using math::Quaternion;
using math::Vector3;
using physics::Rigidbody;

namespace {

// Without gravity a body stays where it is put, and the drag of 0.5 is the figure the race tests
// expect back after a car has braked.
GameObject* body(const std::string& name, Vector3 at, bool asTemplate = false) {
  GameObject* o = asTemplate ? GameObject::CreateTemplate(name) : GameObject::Create(name);
  o->transform().setPosition(at);
  o->AddComponent<physics::BoxCollider>()->setSize({2, 1, 4});
  auto* rb = o->AddComponent<Rigidbody>();
  rb->useGravity = false;
  rb->drag = 0.5f;
  return o;
}

GameObject* point(const std::string& name, Vector3 at, float yaw = 0) {
  GameObject* o = GameObject::Create(name);
  o->transform().setPosition(at);
  o->transform().setRotation(Quaternion::Euler(0, yaw, 0));
  return o;
}

// A race manager with three races side by side (race i on the lane x = 100 i), the player's
// car, a challenging traffic car in its container and the level hub.
class StreetRaceTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    hub = GameObject::Create("Hub")->AddComponent<gameManager>();
    auto* countdown = GameObject::Create("Countdown")->AddComponent<StartView>();
    traffic = GameObject::Create("Traffic");
    GameObject* challenger = body("TrafficCar", {0, 0, -50});
    challenger->transform().SetParent(&traffic->transform());
    // The opponent is not this traffic car but a copy of the template it carries here.
    challenger->AddComponent<SpawnAiCar>()->aiCar = body("Opponent", {}, true);
    race = GameObject::Create("Race")->AddComponent<OnlineMode>();
    race->racePanel = GameObject::Create("RacePanel");
    race->trafficContainer = traffic.get();
    race->callMyNumber = countdown;
    for (int i = 0; i < 3; ++i) {
      const float x = 100.0f * i;
      raceCar r;
      // Turned 10 degrees, so a test can tell that the car takes over the heading of the start
      // point as well as its place.
      r.myCarSpawnPoint = point("Start" + std::to_string(i), {x, 0, 0}, 10);
      r.trigerCarSpawnpoint = point("OpponentStart" + std::to_string(i), {x + 5, 0, 0});
      r.directionalArrows = point("Arrows" + std::to_string(i), {x, 0, 0});
      r.directionalArrows->SetActive(false);
      r.wayPoints = point("Waypoints" + std::to_string(i), {x, 0, 100});
      GameObject* finish = point("Finish" + std::to_string(i), {x, 0, 200});
      auto* box = finish->AddComponent<physics::BoxCollider>();
      // Centred on the lane, it reaches 20 to either side: enough for the opponent's lane 5 to the
      // right, and well short of the next race 100 away.
      box->setSize({40, 6, 4});
      box->setTrigger(true);
      auto* end = finish->AddComponent<OnlineModeLevelComplete>();
      end->missionComplete = GameObject::Create("Complete" + std::to_string(i));
      end->missionFail = GameObject::Create("Fail" + std::to_string(i));
      end->missionComplete->SetActive(false);
      end->missionFail->SetActive(false);
      r.levelCom = end;
      // The entry is copied in, but its members refer to scene objects, so a raceCar copied out by
      // a test still shows the live finish and arrows.
      race->cars.push_back(r);
    }
    myCar = body("MyCar", {0, 0, -40});
    step();
  }

  // The challenge as the content makes it: both cars set, the panel shown.
  void offer() {
    race->myCar = myCar.get();
    race->trafficCar = &traffic->transform().GetChild(0)->gameObject();
    race->racePanel->SetActive(true);
  }
  void startRace() {
    offer();
    race->startRace();
    step();
  }
  // Puts a car on the finish of `r` for a physics step.
  void arrive(GameObject& car, const raceCar& r) {
    // Placed there directly, so the result depends on the order of the arrive() calls and not on
    // driving.
    car.transform().setPosition(r.levelCom->transform().position());
    step(2);
  }
  Rigidbody* rb(const Ref<GameObject>& o) { return o->GetComponent<Rigidbody>(); }

  Ref<gameManager> hub;
  Ref<GameObject> traffic;
  Ref<OnlineMode> race;
  Ref<GameObject> myCar;
};

// Four races over three entries, so the last has to wrap round to entry 0. The x value tells them
// apart: in race 2 the player stands at 200 and the opponent at 205.
TEST_F(StreetRaceTest, RacesRunInTurnAfterASixSecondCountdown) {
  for (int expected : {0, 1, 2, 0}) {
    SCOPED_TRACE(expected);
    startRace();
    const raceCar& r = race->cars[expected];
    EXPECT_NEAR(myCar->transform().position().x, 100.0f * expected, 1e-3);
    EXPECT_NEAR(myCar->transform().eulerAngles().y, 10, 1e-2);
    EXPECT_TRUE(r.directionalArrows->activeSelf());
    ASSERT_TRUE(race->instantiatedAiCar);
    EXPECT_NEAR(race->instantiatedAiCar->transform().position().x, 100.0f * expected + 5, 1e-3);
    EXPECT_FALSE(traffic->activeSelf());
    EXPECT_FALSE(race->trafficCar->activeSelf());
    // startRace() has already run one frame, so this check comes at about 5.92 s and the next at
    // about 6.12 s, either side of the six. Being kinematic is what holds the cars until then.
    runFor(5.9f);
    EXPECT_TRUE(rb(myCar)->isKinematic);
    EXPECT_TRUE(rb(race->instantiatedAiCar)->isKinematic);
    runFor(0.2f);
    EXPECT_FALSE(rb(myCar)->isKinematic);
    EXPECT_FALSE(rb(race->instantiatedAiCar)->isKinematic);
    // A Ref of its own, so the object's end can be checked whatever levelend() does to the race's
    // field.
    Ref<GameObject> opponent = race->instantiatedAiCar;
    race->levelend();
    step();
    EXPECT_FALSE(opponent);
    EXPECT_TRUE(traffic->activeSelf());
    EXPECT_TRUE(race->trafficCar->activeSelf());  // back to challenge again
    EXPECT_FALSE(r.directionalArrows->activeSelf());
  }
  EXPECT_EQ(analytics::Analytics::count("Mission_Is_Complete"), 4);
}

TEST_F(StreetRaceTest, WhoArrivesFirstDecidesThePanel) {
  // The player first: the complete panel, the car brakes, and the race ends on its button.
  startRace();
  runFor(6.5f);
  const raceCar first = race->cars[0];
  arrive(*myCar, first);
  EXPECT_TRUE(first.levelCom->missionComplete->activeSelf());
  EXPECT_FALSE(first.levelCom->missionFail->activeSelf());
  EXPECT_EQ(rb(myCar)->drag, OnlineModeLevelComplete::kBrakingDrag);
  // A win keeps the race open until HandleMissionEnd(), which hides the panel and gives the drag
  // back; the loss below closes it with no further call.
  EXPECT_TRUE(race->racing());
  first.levelCom->HandleMissionEnd();
  EXPECT_FALSE(race->racing());
  EXPECT_FALSE(first.levelCom->missionComplete->activeSelf());
  EXPECT_FLOAT_EQ(rb(myCar)->drag, 0.5f);

  // The opponent first: it brakes, and the player's arrival is a loss that ends the race at once.
  startRace();
  runFor(6.5f);
  const raceCar second = race->cars[1];
  arrive(*race->instantiatedAiCar, second);
  EXPECT_EQ(rb(race->instantiatedAiCar)->drag, OnlineModeLevelComplete::kBrakingDrag);
  // The opponent's arrival is remembered but does not end the race; the result waits for the
  // player.
  EXPECT_TRUE(race->racing());
  arrive(*myCar, second);
  EXPECT_TRUE(second.levelCom->missionFail->activeSelf());
  EXPECT_FALSE(second.levelCom->missionComplete->activeSelf());
  EXPECT_FALSE(race->racing());
  EXPECT_FALSE(race->instantiatedAiCar);
  EXPECT_FLOAT_EQ(rb(myCar)->drag, 0.5f);
}

// A finish the opponent reached in an earlier race is a fresh finish when its turn comes again.
TEST_F(StreetRaceTest, ALostFinishIsWonNextTimeRound) {
  // With one entry left, the next race uses the same finish again.
  race->cars.resize(1);
  const raceCar only = race->cars[0];
  startRace();
  runFor(6.5f);
  arrive(*race->instantiatedAiCar, only);
  arrive(*myCar, only);
  ASSERT_TRUE(only.levelCom->missionFail->activeSelf());
  // The loss leaves this panel up after the race has ended. It is taken down here so that the last
  // check reads the second race alone.
  only.levelCom->missionFail->SetActive(false);

  startRace();
  // The start itself must clear the flag, or the player's arrival below would count as a loss
  // again.
  EXPECT_FALSE(only.levelCom->opponentArrived());
  runFor(6.5f);
  arrive(*myCar, only);
  EXPECT_TRUE(only.levelCom->missionComplete->activeSelf());
  EXPECT_FALSE(only.levelCom->missionFail->activeSelf());
}

TEST_F(StreetRaceTest, DecliningRestoresTimeAndForgetsTheCars) {
  offer();
  // A held car and a slowed clock, both set by hand for declineRace() to undo.
  rb(myCar)->isKinematic = true;
  engine::Time::setTimeScale(0.3f);
  race->declineRace();
  EXPECT_FALSE(race->racePanel->activeSelf());
  // rb() goes through the fixture's own Ref, so the car can still be read once the race has
  // forgotten it.
  EXPECT_FALSE(rb(myCar)->isKinematic);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(race->myCar);
  EXPECT_FALSE(race->trafficCar);
  // With no cars the race still counts down, and then ends: nobody can finish it.
  race->startRace();
  runFor(5.9f);
  EXPECT_TRUE(race->racing());
  runFor(0.2f);
  EXPECT_FALSE(race->racing());
  EXPECT_FALSE(race->instantiatedAiCar);
}

TEST_F(StreetRaceTest, ARaceWhosePlayerCarIsGoneEnds) {
  startRace();
  runFor(6.5f);
  Ref<GameObject> opponent = race->instantiatedAiCar;
  engine::Destroy(myCar.get());  // the player got out
  // Nobody tells the race; within two frames it has to notice the missing car and clear up as
  // after a normal end, with the opponent removed and the traffic car back.
  step(2);
  EXPECT_FALSE(race->racing());
  EXPECT_FALSE(opponent);
  EXPECT_TRUE(race->trafficCar->activeSelf());
}

// The dog beside a player whose speed a test sets, and a ball that hangs where it is thrown.
class DogTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    handler = addHandler();
    player = body("Player", {0, 0, 0});
    GameObject* object = GameObject::Create("Dog");
    dog = object->AddComponent<dogController>();
    dog->player = player.get();
    dog->dogAnimator = object->AddComponent<ui::Animator>();
    dog->playerAnim = player->AddComponent<ui::Animator>();
    dog->ballPrefab = GameObject::CreateTemplate("Ball");
    step();
  }

  bool walking() const { return dog->dogAnimator->GetBool("IsWalking"); }
  bool running() const { return dog->dogAnimator->GetBool("IsRunning"); }

  testing_support::RecordingHandler* handler = nullptr;
  Ref<GameObject> player;
  Ref<dogController> dog;
};

TEST_F(DogTest, WalksOrRunsWithThePlayersSpeed) {
  struct Case {
    float speed;
    // Both limits are open: between 0 and 1 the dog walks, above 1 it runs, and at exactly 1
    // neither flag is set.
    bool walking, running;
  } cases[] = {{0, false, false}, {0.5f, true, false}, {1, false, false}, {1.5f, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    // The drag of 0.5 from body() would pull a speed of 1 just below 1 before the dog reads it,
    // and that row would then count as walking.
    player->GetComponent<Rigidbody>()->drag = 0;
    player->GetComponent<Rigidbody>()->setVelocity({0, 0, c.speed});
    step();
    EXPECT_EQ(walking(), c.walking);
    EXPECT_EQ(running(), c.running);
  }
  EXPECT_EQ(dog->mode(), dogController::Mode::Follow);
}

TEST_F(DogTest, FetchesTheBallAndComesBackBeforeTheNextThrow) {
  dog->ballThrowing();
  EXPECT_EQ(dog->playerAnim->triggerCount("BallThrow"), 1);
  EXPECT_EQ(handler->count("showWaitInterstitial"), 1);
  // The ball leaves the hand some time after the trigger, so the throw gets 0.7 s before the ball
  // is looked for.
  runFor(0.7f);
  ASSERT_TRUE(dog->thrownBall());
  EXPECT_EQ(dog->mode(), dogController::Mode::Fetch);
  // Pressed again while the dog is away: no second ball and no second advert.
  dog->ballThrowing();
  runFor(0.7f);
  EXPECT_EQ(dog->playerAnim->triggerCount("BallThrow"), 1);
  EXPECT_EQ(handler->count("showWaitInterstitial"), 1);

  // Waits for the mode and not for a fixed time, because the length of the trip depends on
  // distance and speed.
  ASSERT_TRUE(stepUntil([&] { return dog->mode() == dogController::Mode::Follow; }, "dog home"));
  EXPECT_FALSE(dog->thrownBall());
  EXPECT_EQ(analytics::Analytics::count("Dog_Collect_Ball"), 1);
  dog->ballThrowing();
  EXPECT_EQ(dog->playerAnim->triggerCount("BallThrow"), 2);
  EXPECT_EQ(handler->count("showWaitInterstitial"), 2);
}

TEST_F(DogTest, ABallTakenAwayWhileFetchedSendsTheDogHomeEmptyMouthed) {
  dog->fetchSpeed = 0.1f;  // still far from the ball when it goes
  dog->ballThrowing();
  runFor(0.7f);
  ASSERT_TRUE(dog->thrownBall());
  engine::Destroy(dog->thrownBall());
  // With its target gone the dog must not stay in Fetch. It goes home through Return as usual, but
  // no collected ball is reported.
  step(2);
  EXPECT_EQ(dog->mode(), dogController::Mode::Return);
  ASSERT_TRUE(stepUntil([&] { return dog->mode() == dogController::Mode::Follow; }, "dog home"));
  EXPECT_EQ(analytics::Analytics::count("Dog_Collect_Ball"), 0);
  // The broken-off trip must leave nothing behind that blocks the next throw, which the last two
  // lines try.
  EXPECT_FALSE(dog->adShow);
  dog->ballThrowing();
  EXPECT_EQ(dog->playerAnim->triggerCount("BallThrow"), 2);
}

}  // namespace
