#include <string>

#include "content/Builders.h"
#include "content/city/CityBuilders.h"
#include "content/vehicles/VehicleContent.h"
#include "gameplay/SideActivities.h"
#include "gameplay/WaterFailure.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/AIDriver.h"
#include "shell/GameplayStart.h"

using engine::GameObject;
using engine::Ref;
using math::Quaternion;
using math::Vector3;

namespace content {
namespace {

// The traffic car waits on the open ground west of the start, clear of the roads the other
// activities use; the races run out and back on a lane at the south edge of the city, where the
// start puts both cars.
constexpr Vector3 kChallenger{-50, 0.75f, -15};
constexpr float kLaneZ = -265;
constexpr float kOpponentKmh = 35;
constexpr float kOfferTimeScale = 0.3f;  // the challenge slows the world until it is answered
constexpr float kEast = 90, kWest = 270;

// Around the traffic car: the player's car driving up is challenged, once per drive-by and
// never while a race runs or the offer is already up.
class RaceChallenge : public engine::Component {
 public:
  Ref<OnlineMode> race;
  Ref<GameObject> trafficCar;

  void OnTriggerEnter(physics::Collider& other) override {
    GameObject& car = other.gameObject();
    if (!race || !waterEffect::IsPlayerCar(car) || race->racing()) return;
    if (race->racePanel && race->racePanel->activeSelf()) return;
    race->myCar = &car;
    race->trafficCar = trafficCar;
    race->raceRequested = true;
    engine::Time::setTimeScale(kOfferTimeScale);
    if (race->racePanel) race->racePanel->SetActive(true);
  }
};

GameObject* OpponentTemplate() {
  GameObject* car = engine::CopyAsTemplate(*CarTemplate("Hatchback"), "RaceOpponent");
  auto* driver = GameObject::Create("AI", car)->AddComponent<vehicle::AIDriver>();
  driver->targetSpeed = kOpponentKmh;
  return car;
}

// The traffic west of the start: one standing car, and the challenge around it.
GameObject* RaceTraffic(City& city, OnlineMode& race) {
  GameObject* traffic = Node("RaceTraffic", city.root);
  GameObject* car = StaticBox("RaceChallenger", kChallenger, {4.5f, 1.5f, 2}, traffic);
  // A car standing, not scenery: the people's navigation mesh is not cut round it.
  car->AddComponent<physics::Rigidbody>()->isKinematic = true;
  car->AddComponent<SpawnAiCar>()->aiCar = OpponentTemplate();
  auto* challenge =
      Trigger("RaceChallenge", kChallenger, {14, 4, 14}, traffic)->AddComponent<RaceChallenge>();
  challenge->race = &race;
  challenge->trafficCar = car;
  return traffic;
}

struct Route {
  const char* name;
  float startX, finishX, heading;
  float waypointsX[3];
};

// A race: both starts side by side, the waypoints on the opponent's lane, and the finish under
// the route's arrows so it only counts while its race runs.
raceCar Race(const Route& route, City& city, GameObject* complete, GameObject* fail) {
  GameObject* root = Node(route.name, city.root);
  // The player on the right of the lane, the opponent on the left.
  const float lane = kLaneZ + (route.heading == kWest ? 3.0f : -3.0f);
  const float other = 2 * kLaneZ - lane;
  const Quaternion facing = Quaternion::Euler(0, route.heading, 0);
  raceCar race;
  race.myCarSpawnPoint = Point(std::string(route.name) + "Start", {route.startX, 0, lane}, root);
  race.myCarSpawnPoint->transform().setRotation(facing);
  race.trigerCarSpawnpoint =
      Point(std::string(route.name) + "OpponentStart", {route.startX, 0, other}, root);
  race.trigerCarSpawnpoint->transform().setRotation(facing);
  race.wayPoints = Node(std::string(route.name) + "Waypoints", root);
  for (float x : route.waypointsX) Point("Waypoint", {x, 0, other}, race.wayPoints.get());
  race.directionalArrows = Node(std::string(route.name) + "Arrows", root);
  // Centred on the player's lane, so a drive at it passes the opponent braking on the other.
  GameObject* finish = Trigger(std::string(route.name) + "Finish", {route.finishX, 1, lane},
                               {4, 6, 20}, race.directionalArrows.get());
  auto* end = finish->AddComponent<OnlineModeLevelComplete>();
  end->missionComplete = complete;
  end->missionFail = fail;
  race.levelCom = end;
  race.directionalArrows->SetActive(false);
  return race;
}

// The result panels the races share: the win closes through the finish that was won, the loss
// has already ended its race.
void ResultPanels(City& city, OnlineMode& race, GameObject*& complete, GameObject*& fail) {
  complete = Panel(city.panels, "RaceWon", "You won the race!");
  AddButton(complete, "RaceWonContinue", "Continue", [race = Ref(&race)] {
    if (race && race->currentRaceCar.levelCom) race->currentRaceCar.levelCom->HandleMissionEnd();
  });
  fail = Panel(city.panels, "RaceLost", "The traffic car got there first");
  AddButton(fail, "RaceLostContinue", "Continue", [fail = Ref(fail)] {
    if (fail) fail->SetActive(false);
  });
}

void StreetRace(City& city) {
  auto* race = Node("StreetRace")->AddComponent<OnlineMode>();
  race->callMyNumber = city.countdown;
  race->trafficContainer = RaceTraffic(city, *race);
  GameObject* panel = Panel(city.panels, "RaceOffer", "Race me to the end of the road?");
  race->racePanel = panel;
  race->yesButton = AddButton(panel, "RaceYes", "Race", [] {});
  race->noButton = AddButton(panel, "RaceNo", "No", [] {});
  GameObject *complete = nullptr, *fail = nullptr;
  ResultPanels(city, *race, complete, fail);
  race->cars = {Race({"RaceWest", 140, -10, kWest, {100, 40, -30}}, city, complete, fail),
                Race({"RaceEast", -40, 110, kEast, {0, 60, 130}}, city, complete, fail)};
}

// The dog waits by the player's start; a button on the on-foot HUD throws its ball.
void Dog(City& city) {
  GameObject* object = Node("Dog", city.root);
  object->transform().setPosition(city.player->transform().position() + Vector3{2, 1, 2});
  auto* dog = object->AddComponent<dogController>();
  dog->player = city.player;
  dog->playerAnim = city.player->AddComponent<ui::Animator>();
  dog->dogAnimator = object->AddComponent<ui::Animator>();
  dog->walkSpeedThreshold = 3;  // between the character's walk and run
  dog->dogSound = object->AddComponent<audio::AudioSource>();
  GameObject* ball = GameObject::CreateTemplate("Ball");
  ball->AddComponent<physics::SphereCollider>()->setRadius(0.15f);
  auto* body = ball->AddComponent<physics::Rigidbody>();
  body->mass = 0.5f;  // the throw sends it some 20 m/s, well ahead of the dog
  body->drag = 1.5f;  // it rolls to a stop a few metres off
  dog->ballPrefab = ball;
  GameObject* hud = Canvas("DogHud");
  hud->transform().SetParent(&city.footControls->transform());
  AddButton(hud, "ThrowBall", "Throw", Call(dog, &dogController::ballThrowing));
}

}  // namespace

void SideActivities(City& city) {
  StreetRace(city);
  Dog(city);
}

}  // namespace content
