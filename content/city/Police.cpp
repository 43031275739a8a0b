#include <string>

#include "content/Builders.h"
#include "content/city/CityBuilders.h"
#include "content/vehicles/VehicleContent.h"
#include "platform/character/Character.h"
#include "platform/engine/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/render/Particles.h"
#include "platform/traffic/Traffic.h"
#include "platform/vehicle/AIDriver.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/SceneRegistry.h"
#include "vehicles/CarSwitching.h"
#include "world/PoliceStars.h"
#include "world/PursuitUnits.h"

using engine::GameObject;
using engine::Ref;
using math::Vector3;

namespace content {
namespace {

constexpr float kPursuitKmh = 70;
constexpr float kFollowMetres = 6;
// Four knocks (a ram, a spike strip) empty a fresh bar.
constexpr float kWearPerHit = 0.25f;

// Where the pursuit cars wait, hidden, until a star calls them.
constexpr Vector3 kPoliceYard{160, 0.3f, -160};

GameObject* PoliceCarTemplate() {
  GameObject* car = engine::CopyAsTemplate(*CarTemplate("Hatchback"), "PoliceCar");
  car->tag = "Police";
  auto* driver = GameObject::Create("AI", car)->AddComponent<vehicle::AIDriver>();
  driver->targetSpeed = kPursuitKmh;
  driver->followDistance = kFollowMetres;
  return car;
}

std::vector<Ref<GameObject>> PursuitGroup(const GameObject& tpl, int first, int count,
                                          GameObject* parent) {
  std::vector<Ref<GameObject>> group;
  for (int i = first; i < first + count; ++i) {
    auto* car = vehicle::VehicleSpawner::SpawnVehicle(
        tpl, kPoliceYard + Vector3{static_cast<float>(i) * 6, 0, 0}, {}, false, true, true);
    GameObject& object = car->gameObject();
    object.name = "PoliceCar" + std::to_string(i + 1);
    object.transform().SetParent(&parent->transform());
    object.SetActive(false);
    group.emplace_back(&object);
  }
  return group;
}

// The wanted HUD: five star icons and the button that opens the fine, shown while wanted.
GameObject* WantedHud(City& city, PoliceStarsManage& police) {
  GameObject* wanted = Node("WantedLevel", city.hud);
  for (int i = 1; i <= PoliceStarsManage::kIcons; ++i) {
    GameObject* star = &AddLabel(wanted, "Star" + std::to_string(i), "*")->gameObject();
    star->SetActive(false);
    police.stars.emplace_back(star);
  }
  wanted->SetActive(false);
  return wanted;
}

void FinePanel(City& city, PoliceStarsManage& police, GameObject* wanted) {
  GameObject* fine = Panel(city.panels, "FinePanel", "Police fine");
  AddLabel(fine, "FinePrice", std::to_string(PoliceStarsManage::kFine) + " coins");
  AddButton(fine, "PayFine", "Pay", Call(&police, &PoliceStarsManage::cancel));
  AddButton(fine, "PayFineByVideo", "Watch to pay",
            Call(&police, &PoliceStarsManage::watcvideoforfine));
  AddButton(fine, "FineLater", "Later", [fine = Ref(fine)] {
    if (fine) fine->SetActive(false);
  });
  police.finePanel = fine;
  GameObject* notice = Panel(city.panels, "FineNotEnoughCoins", "Not enough coins for the fine");
  AddButton(notice, "FineNotEnoughOk", "OK", [notice = Ref(notice)] {
    if (notice) notice->SetActive(false);
  });
  police.notenoughCoins = notice;
  AddButton(wanted, "OpenFine", [fine = Ref(fine)] {
    if (fine) fine->SetActive(true);
  });
}

// The wear bar on every car the player can get into, on the HUD's bar, with three smoke
// emitters at the exhaust.
void WearBars(City& city) {
  ui::Image* bar = AddBar(city.hud, "WearBar");
  bar->fillAmount = 1;
  for (carEngineEnable* marker : engine::FindObjectsOfType<carEngineEnable>(true)) {
    if (!marker->motxCarEngine) continue;
    GameObject& car = marker->motxCarEngine->gameObject();
    if (car.GetComponent<ParticalsEmissionReduction>()) continue;
    auto* wear = car.AddComponent<ParticalsEmissionReduction>();
    wear->Player = true;
    wear->hSliderValue_1 = kWearPerHit;
    wear->filler = bar;
    for (int i = 1; i <= 3; ++i) {
      GameObject* smoke = Node("Smoke" + std::to_string(i), &car);
      smoke->transform().setLocalPosition({0, 0.4f, -2.2f});
      smoke->AddComponent<render::ParticleSystem>()->startColor = {0.3f, 0.3f, 0.3f, 0};
      wear->ps.emplace_back(smoke->GetComponent<render::ParticleSystem>());
    }
  }
}

// What a caller's death lays over the dialogue canvas for a moment: the reward it brings.
GameObject* RewardPopUp() {
  GameObject* popUp = GameObject::CreateTemplate("RewardPopUp");
  popUp->AddComponent<ui::Rect>();
  AddLabel(popUp, "RewardPopUpText",
           "+" + std::to_string(PoliceCaller::kStuntCoins) + " coins  +" +
               std::to_string(PoliceCaller::kStuntPoints) + " points");
  return popUp;
}

// A pedestrian standing on the road south of the sports car who calls the police when run
// over.
void Witness(const std::string& name, Vector3 at, int stars, GameObject* popUp,
             GameObject* parent) {
  GameObject* person = Node(name, parent);
  person->transform().setPosition(at);
  person->tag = "Human";
  // A capsule the car's body passes through; standing, a witness needs no walker.
  auto* capsule = person->AddComponent<physics::CapsuleCollider>();
  capsule->setTrigger(true);
  capsule->setRadius(0.35f);
  capsule->setHeight(1.8f);
  capsule->setCenter({0, 0.9f, 0});
  auto* caller = person->AddComponent<PoliceCaller>();
  caller->stars = stars;
  caller->particle = popUp;
  person->AddComponent<character::Health>()->onDeath = Call(caller, &PoliceCaller::IsDead);
}

}  // namespace

// The wanted level with its HUD and fine, two pursuit groups and the helicopter waiting hidden,
// the wear bar on the player's cars, and two witnesses on the road south of the sports car:
// the first brings one star, the second two more.
void Police(City& city) {
  GameObject* root = Node("Police");
  auto* police = root->AddComponent<PoliceStarsManage>();
  city.police = police;
  police->_TrafficSpawner = city.traffic;
  police->playerTransform = city.player;
  police->cars = city.cars;
  police->Coins = city.coins;
  police->Missions = city.missionBooth;
  GameObject* music = Node("PursuitMusic", root);
  music->SetActive(false);
  police->susMusic = music;

  GameObject* tpl = PoliceCarTemplate();
  police->policeCarPrefabs = PursuitGroup(*tpl, 0, 2, root);
  police->policeCarPrefabs_1 = PursuitGroup(*tpl, 2, 2, root);
  GameObject* heli = Node("PoliceHelicopter", root);
  heli->transform().setPosition(kPoliceYard + Vector3{0, 30, 0});
  police->policeHelicopter = heli->AddComponent<HeliChase>();
  heli->SetActive(false);

  GameObject* wanted = WantedHud(city, *police);
  police->Stars = wanted;
  FinePanel(city, *police, wanted);
  WearBars(city);

  GameObject* civilians = Node("Civilians", city.root);
  police->civilians = civilians;
  city.civilians = civilians;
  city.rewardPopUp = RewardPopUp();
  Witness("Witness1", {10, 0, -70}, 1, city.rewardPopUp, civilians);
  Point("ChaseRoadMiddle", {10, 0, -100}, city.root);
  Witness("Witness2", {10, 0, -150}, 2, city.rewardPopUp, civilians);
  Point("ChaseRoadEnd", {10, 0, -200}, city.root);
}

}  // namespace content
