#include "gameplay/ChallengeSpots.h"
#include "content/Builders.h"
#include "content/city/CityBuilders.h"
#include "gameplay/CarAids.h"
#include "gameplay/GameControllers.h"
#include "gameplay/MissionPanels.h"
#include "gameplay/PhoneCall.h"
#include "gameplay/WaterFailure.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/traffic/Traffic.h"
#include "vehicles/DriftScoring.h"

using engine::GameObject;
using math::Quaternion;
using math::Vector3;

namespace content {
namespace {

// The finish of a course shows the stunt result: the level object's half of the finish.
class StuntResultOnFinish : public engine::Component {
 public:
  void OnTriggerEnter(physics::Collider& other) override {
    if (!waterEffect::IsPlayerCar(other.gameObject())) return;
    if (gameManager* hub = gameManager::instance.get()) hub->leveCompleted(true);
  }
};

// The end of a drift level: the level's drift score goes to the result panel and the car leaves
// its drift handling.
class DriftResultOnFinish : public engine::Component {
 public:
  void OnTriggerEnter(physics::Collider& other) override {
    if (!waterEffect::IsPlayerCar(other.gameObject())) return;
    gameManager* hub = gameManager::instance.get();
    if (!hub) return;
    auto* car = other.gameObject().GetComponent<vehicle::CarController>();
    if (auto* drift = other.gameObject().GetComponent<VL_PlayerManager>()) {
      hub->pointsGet = static_cast<int>(drift->SubTotalPoints());
      hub->coinsGet = static_cast<int>(drift->SubTotalCoins());
    }
    hub->driftLevel = false;
    hub->ifAnyLevelEnd();
    hub->leveCompleted(false);
    if (car) car->SetBehavior(0);
  }
};

phoneCallManager* OfferDialog(GameObject* canvas) {
  GameObject* dialog = Node("PhoneCall", canvas);
  auto* call = dialog->AddComponent<phoneCallManager>();
  call->challengeName = AddLabel(dialog, "ChallengeName", "");
  call->timerText = AddLabel(dialog, "OfferSeconds", "");
  call->driftMode = Node("DriftIcon", dialog);
  call->stuntMode = Node("StuntIcon", dialog);
  AddButton(dialog, "AcceptOffer", "Accept", Call(call, &phoneCallManager::missionDone));
  AddButton(dialog, "RejectOffer", "Decline", Call(call, &phoneCallManager::missionCancel));
  dialog->SetActive(false);
  return call;
}

void MissionLoading(gameManager& hub, City& city) {
  GameObject* panel = Node("MissionLoading", city.panels);
  AddLabel(panel, "MissionLoadingTitle", "Loading mission");
  auto* loading = panel->AddComponent<missionLoadingPanel>();
  loading->fillBar = AddBar(panel, "MissionLoadingBar");
  loading->map = Node("Minimap", city.hud);
  panel->SetActive(false);
  hub._ui_Elements.missionLoading = panel;
}

void StuntResult(gameManager& hub, City& city) {
  ResultPanel result =
      LevelResult(city, hub, "StuntResult", "Stunt complete", "Stunt", "StuntDone");
  hub._ui_Elements.stuntChallenge = result.panel;
  hub._ui_Elements.Stuntcoins = result.coins;
  hub._ui_Elements.Stuntpoints = result.points;
}

// A stunt course: the start west of the parked hatchback, away from the lanes the parked cars
// drive off along, and the course itself on an open lane east of the city with three coin bars
// and the finish.
constexpr Vector3 kStart{-70, 1, 0};  // a gate across the west of the city
constexpr Vector3 kCourseBar{10, 4, 1};

void StuntCourse(gameManager& hub, phoneCallManager& call, City& city) {
  GameObject* burst = engine::CopyAsTemplate(*Node("CoinBurst"), "CoinBurst");
  GameObject* marker = Point("StuntMarker", kStart, city.root);
  hub.allLevelIndication.emplace_back(marker);

  GameObject* course = Node("StuntCourse", city.root);
  GameObject* spawn = Point("StuntCourseStart", {60, 0.2f, -120}, course);
  spawn->transform().setRotation(Quaternion::Euler(0, 0, 0));
  int n = 0;
  for (float z : {-95.0f, -75.0f, -55.0f}) {
    auto* coin = Trigger("CoinBar" + std::to_string(++n), {60, 1, z}, kCourseBar, course)
                     ->AddComponent<triggerBar>();
    coin->coinGet = true;
    coin->particle = burst;
    coin->parentObject = city.hud;
  }
  GameObject* finish = Trigger("FinishBar", {60, 1, -35}, kCourseBar, course);
  auto* end = finish->AddComponent<triggerBar>();
  end->stunt = true;
  end->LevelIndicator = marker;
  finish->AddComponent<StuntResultOnFinish>();

  auto* start = Trigger("StuntStart", kStart, {4, 4, 160}, city.root)->AddComponent<triggerBar>();
  start->starting = true;
  start->phoneCall = &call;
  start->challengeName = "Stunt Course";
  start->challengeObj = course;
  start->spawnPoint = spawn;
  start->LevelIndicator = marker;
  hub._stuntLevels.allStunts.emplace_back(&start->gameObject());
  course->SetActive(false);
}

// The speed road: a straight lane south along the west of the city, beyond the stunt gate and
// clear of the water lane and the mission lanes, with a gold pickup, a star and a speed camera
// across it. The two road markers lead a driver there round the north end of the gate.
constexpr float kSpeedRoadX = -150;
constexpr Vector3 kSpotGate{30, 4, 2};

void SpeedPanels(gameManager& hub, City& city) {
  UI_Elements& ui = hub._ui_Elements;
  ui.SpeedAchievedPanel = Panel(city.panels, "SpeedAchieved", "Speed captured");
  ui.speedCheckTextCong = AddLabel(ui.SpeedAchievedPanel.get(), "SpeedCaptured", "");
  AddButton(ui.SpeedAchievedPanel.get(), "SpeedAchievedOk", "OK",
            Call(&hub, &gameManager::CloseSpeedAchievedPanel));
  GameObject* tooSlow = Panel(city.panels, "SpeedCheck", "Speed check");
  ui.speedCheckObject = tooSlow;
  ui.speedCheckText = AddLabel(tooSlow, "SpeedTooLow", "");
  AddButton(tooSlow, "SpeedCheckOk", "OK", [tooSlow] { tooSlow->SetActive(false); });
}

void SpeedCamera(gameManager& hub, City& city) {
  Point("NorthRoad", {-8, 0, 120}, city.root);
  Point("SpeedRoadStart", {kSpeedRoadX, 0, 120}, city.root);
  auto* camera = Trigger("SpeedCamera", {kSpeedRoadX, 1, -50}, {40, 4, 2}, city.root)
                     ->AddComponent<cameraDetector>();
  camera->speed = 50;
  camera->colors = {math::Color::red()};
  camera->manager = &hub;
}

void Pickups(gameManager& hub, City& city) {
  goldCollection& gold = hub.gold;
  gold.goldText = AddLabel(city.hud, "GoldFound", "");
  gold.goldParticles = Node("GoldParticles", city.hud);
  gold.goldParticles->SetActive(false);
  struct Pickup {
    const char* name;
    Vector3 at;
    bool star;
  };
  for (const Pickup& p : {Pickup{"GoldOnSpeedRoad", {kSpeedRoadX, 1, 90}, false},
                          Pickup{"GoldOffTheRoad", {-120, 1, 220}, false},
                          Pickup{"StarOnSpeedRoad", {kSpeedRoadX, 1, 60}, true}}) {
    GameObject* object = Trigger(p.name, p.at, kSpotGate, city.root);
    auto* pickup = object->AddComponent<getGold>();
    pickup->isStar = p.star;
    pickup->coinSound = object->AddComponent<audio::AudioSource>();
    if (!p.star) ++gold.totalGold;
  }
}

void DriftResult(gameManager& hub, City& city) {
  ResultPanel result =
      LevelResult(city, hub, "DriftResult", "Drift complete", "DriftResult", "DriftDone");
  hub._ui_Elements.driftChallenge = result.panel;
  hub._ui_Elements.coins = result.coins;
  hub._ui_Elements.points = result.points;
}

// A drift zone north of the speed road: its level is an open yard it puts the car in, with a
// gate and the level's finish past it at the yard's far end.
void DriftZone(gameManager& hub, phoneCallManager& call, City& city) {
  GameObject* marker = Point("DriftZoneMarker", {kSpeedRoadX, 0, 200}, city.root);
  hub.allLevelIndication.emplace_back(marker);
  GameObject* level = Node("DriftYard", city.root);
  // The yard runs east, where the ground goes on; north of it the map ends.
  GameObject* spawn = Point("DriftYardStart", {kSpeedRoadX + 40, 0.2f, 230}, level);
  spawn->transform().setRotation(Quaternion::Euler(0, 90, 0));
  Point("DriftYardGate", {kSpeedRoadX + 170, 0, 230}, level);
  Trigger("DriftYardFinish", {kSpeedRoadX + 200, 1, 230}, {20, 4, 20}, level)
      ->AddComponent<DriftResultOnFinish>();
  level->SetActive(false);
  hub._driftLevels.allLevels.emplace_back(level);
  auto* zone = Trigger("DriftZone", {kSpeedRoadX, 1, 200}, {20, 4, 20}, city.root)
                   ->AddComponent<driftLevels>();
  zone->levelObject = level;
  zone->spawnPoint = spawn;
  zone->LevelIndicator = marker;
  zone->phoneCall = &call;
  zone->challengeName = "Drift Yard";
  if (GameObject* loading = hub._ui_Elements.missionLoading.get()) {
    zone->newPlayer = loading->GetComponent<missionLoadingPanel>();
  }
}

// A traffic car standing at the side of the speed road, for a near miss on the way down.
void StandingTraffic(City& city) {
  engine::LayerMask::SetLayerName(traffic::kTrafficCarLayer, "Traffic");
  GameObject* car = Node("StandingTraffic", city.root);
  car->layer = traffic::kTrafficCarLayer;
  car->transform().setPosition({kSpeedRoadX + 6, 0.8f, -10});
  car->AddComponent<physics::BoxCollider>()->setSize({1.8f, 1.4f, 4.2f});
}

// The spring jump button with its counter, among the in-car controls; the rocket button starts
// hidden.
void SpringJump(City& city) {
  GameObject* owner = Node("SpringJumper", city.carControls ? city.carControls : city.hud);
  auto* jumper = owner->AddComponent<SpringJumper>();
  jumper->springJumpButton = Node("SpringJump", owner)->AddComponent<ui::Button>();
  jumper->jumpCounterText = AddLabel(owner, "JumpCounter", "");
  jumper->rocketButton = Node("Rocket", owner)->AddComponent<ui::Button>();
  jumper->rocketButton->caption = "Rocket";
  jumper->rocketEffectparticals = Node("RocketFlames", owner);
  jumper->rocketEffectparticals->SetActive(false);
  jumper->jumpEffect = engine::CopyAsTemplate(*Node("JumpBurst"), "JumpBurst");
}

}  // namespace

ResultPanel LevelResult(City& city, gameManager& hub, const std::string& name,
                        const std::string& title, const std::string& labels,
                        const std::string& button, std::function<void()> then) {
  GameObject* panel = Panel(city.panels, name, title);
  ResultPanel result{panel, AddLabel(panel, labels + "Coins", "0"),
                     AddLabel(panel, labels + "Points", "0")};
  AddButton(panel, button, "Continue", [&hub, panel, then = std::move(then)] {
    hub.doneComplete();
    panel->SetActive(false);
    if (then) then();
  });
  return result;
}

void ChallengeSpots(City& city) {
  gameManager* hub = city.levelHub;
  if (!hub) return;
  phoneCallManager* call = OfferDialog(city.panels);
  city.offerDialog = call;
  MissionLoading(*hub, city);
  StuntResult(*hub, city);
  StuntCourse(*hub, *call, city);
  SpeedPanels(*hub, city);
  SpeedCamera(*hub, city);
  Pickups(*hub, city);
  DriftResult(*hub, city);
  DriftZone(*hub, *call, city);
  StandingTraffic(city);
  SpringJump(city);
}

}  // namespace content
