#include "content/Builders.h"
#include "content/city/CityBuilders.h"
#include "platform/character/AICharacter.h"
#include "platform/character/Character.h"
#include "platform/character/Items.h"
#include "platform/character/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "world/vSpawnerSettings.h"

using engine::GameObject;
using math::Vector3;

namespace content {
namespace {

// The east road, past the mission booth: the player meets the zone driving out of the centre.
constexpr Vector3 kZone{160, 0, 0};
constexpr int kMedkit = 1;

// A raider: an AI character a car kills by driving into it at speed.
GameObject* Raider() {
  GameObject* raider = GameObject::CreateTemplate("Raider");
  raider->tag = "Enemy";
  auto* capsule = raider->AddComponent<physics::CapsuleCollider>();
  capsule->setTrigger(true);
  capsule->setRadius(0.4f);
  capsule->setHeight(1.8f);
  capsule->setCenter({0, 0.9f, 0});
  raider->AddComponent<render::Renderer>();
  raider->AddComponent<character::NavAgent>()->speed = 1.2f;
  raider->AddComponent<character::AIMotor>();
  raider->AddComponent<character::Health>();
  return raider;
}

// What a raider drops: a bag the player's car or the walking player picks up.
GameObject* LootBag() {
  GameObject* bag = GameObject::CreateTemplate("RaiderLoot");
  auto* box = bag->AddComponent<physics::BoxCollider>();
  box->setTrigger(true);
  box->setSize({1.5f, 1.5f, 1.5f});
  bag->AddComponent<render::Renderer>();
  bag->AddComponent<character::ItemCollection>();
  return bag;
}

}  // namespace

// The raider zone on the east road: while the player is within 60 m a countdown runs on the HUD,
// then a wave of two raiders stands on the pavements; each wave wiped out brings the next
// countdown, three waves in all. A dead raider drops a medkit. The zone follows the camera
// anchor, which is where the player is on foot and in the car alike (the walking character
// stays behind, hidden, while the player drives).
void Spawners(City& city) {
  if (city.cameraAnchor) city.cameraAnchor->tag = "PlayerView";
  GameObject* raider = Raider();
  GameObject* bag = LootBag();
  engine::Batch batch;
  GameObject* zone = Point("RaiderZone", kZone, city.root);
  Point("ZoneRoad", {kZone.x - 35, 0, 0}, city.root);  // on the way in, inside the zone
  auto* spawner = zone->AddComponent<vSpawnerSettings>();
  spawner->SpawnPosition = vPositionType::Automatic;
  spawner->AutomaticPositionSpawnRadius = 12;
  spawner->TypeSpawn = vSpawnerType::WavesSpawner;
  spawner->WavesSpawnerAmount = 3;
  spawner->MaxSpawn = 2;
  spawner->minutes = 0;
  spawner->seconds = 5;
  spawner->AIPrefab = {{raider, 1}};
  spawner->AIDetectPlayerRadius = 60;
  spawner->GenerateAIOnRadiusAreaSpawner = true;
  spawner->TagPlayer = "PlayerView";
  spawner->TextTime = AddLabel(city.hud, "ZoneCountdown", "");
  spawner->TextWave = AddLabel(city.hud, "ZoneWave", "");
  spawner->EnableLootsystem = true;
  spawner->collectionObject = bag;
  spawner->table = {{{kMedkit, "Medkit", true, {}}, 1, 1, 1.0f}};
}

}  // namespace content
