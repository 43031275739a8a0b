#include <cmath>

#include "content/Builders.h"
#include "content/city/CityBuilders.h"
#include "gameplay/ChallengeSpots.h"
#include "gameplay/GameControllers.h"
#include "gameplay/PhoneCall.h"
#include "gameplay/Scenery.h"
#include "gameplay/WaterFailure.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

using engine::GameObject;
using math::Quaternion;
using math::Vector3;

namespace content {
namespace {

// The city's two skies; the sky changer points at them.
class Skies : public engine::Component {
 public:
  render::Material city{"CitySky"};
  render::Material megaRamp{"MegaRampSky"};
};

// The level runs against the level timer from the moment it opens.
class TimedLevel : public engine::Component {
 public:
  void OnEnable() override {
    if (gameManager* hub = gameManager::instance.get()) hub->startTimer();
  }
};

// The finish ends the running level on the hub as well: the timer stops and goes, and the
// markers come back. Driving through it again before leaving ends nothing more.
class LevelEndOnFinish : public engine::Component {
 public:
  void OnTriggerEnter(physics::Collider& other) override {
    if (!waterEffect::IsPlayerCar(other.gameObject())) return;
    gameManager* hub = gameManager::instance.get();
    if (!hub || !hub->timerStart) return;
    hub->ifAnyLevelEnd();
    if (GameObject* timer = hub->_ui_Elements.timerObj.get()) timer->SetActive(false);
  }
};

void SkyChanger(GameObject* root) {
  GameObject* object = Node("SkyChanger", root);
  auto* skies = object->AddComponent<Skies>();
  object->AddComponent<changeSkyBox>()->skyboxes = {&skies->city, &skies->megaRamp};
  render::RenderSettings::skybox = &skies->city;
}

// The level lies on an open lane north-east of the city, clear of the mission lanes further
// south and the roads the other challenges use. The spot sits beside the road there.
constexpr float kLaneX = 170;
constexpr Vector3 kSpot{100, 1, 150};
constexpr float kRampDegrees = 12;
constexpr float kRampLength = 30;
constexpr float kRampStartZ = 135;

// A slab tilted up toward +z whose top starts at the ground at `kRampStartZ`.
void Ramp(GameObject* level) {
  const float angle = kRampDegrees * 3.14159265f / 180;
  const float thickness = 1;
  const float half = kRampLength / 2;
  Vector3 centre{kLaneX, half * std::sin(angle) - thickness / 2 * std::cos(angle),
                 kRampStartZ + half * std::cos(angle)};
  GameObject* ramp = StaticBox("MegaRamp", centre, {10, thickness, kRampLength}, level);
  ramp->transform().setRotation(Quaternion::Euler(-kRampDegrees, 0, 0));
}

GameObject* Result(megaRampENd& finish, megaStuntManager& manager, gameManager& hub, City& city) {
  ResultPanel result = LevelResult(city, hub, "MegaRampComplete", "Mega ramp complete", "MegaRamp",
                                   "MegaRampContinue", [manager = engine::Ref(&manager)] {
                                     if (manager) manager->leaveLevel();
                                   });
  finish.totalPoints = result.points;
  finish.totalCoins = result.coins;
  return result.panel;
}

// The level: the start at the foot of the ramp, the ramp, and the finish across the landing.
megaRampLevels Level(megaStuntManager& manager, gameManager& hub, City& city) {
  megaRampLevels level;
  GameObject* object = Node("MegaRampLevel", city.root);
  object->AddComponent<TimedLevel>();
  level.level = object;
  level.levelSpawnPoint = Point("MegaRampStart", {kLaneX, 0.2f, 100}, object);
  // A time-over or the result panel puts the car back short of the spot, facing it.
  level.completeSpawnPoint = Point("MegaRampBack", kSpot + Vector3{0, -0.8f, -30}, city.root);
  Ramp(object);
  GameObject* end = Trigger("MegaRampFinish", {kLaneX, 1, 225}, {40, 6, 20}, object);
  auto* finish = end->AddComponent<megaRampENd>();
  finish->points = 250;
  finish->coins = 1200;
  finish->levelComplete = Result(*finish, manager, hub, city);
  end->AddComponent<LevelEndOnFinish>();
  object->SetActive(false);
  return level;
}

}  // namespace

void MegaRamp(City& city) {
  gameManager* hub = city.levelHub;
  phoneCallManager* call = city.offerDialog;
  if (!hub || !call) return;
  SkyChanger(city.root);
  auto* manager = Node("MegaStuntManager")->AddComponent<megaStuntManager>();
  manager->callPanel = call;
  manager->challengeName = "Mega Ramp";
  manager->allLevels = {Level(*manager, *hub, city)};
  // Road works fence off the landing while the level is closed.
  manager->disableObjects = {StaticBox("RoadWorks", {kLaneX, 0.6f, 190}, {14, 1.2f, 1}, city.root)};
  GameObject* marker = Point("MegaRampMarker", kSpot, city.root);
  hub->allLevelIndication.emplace_back(marker);
  Trigger("MegaRampSpot", kSpot, {16, 4, 16}, city.root)->AddComponent<megaRampDetector>();
}

}  // namespace content
