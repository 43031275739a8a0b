#include <limits>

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
// The guard post at the east road's end, past the raider zone.
constexpr Vector3 kPost{250, 0, 0};
// The pick-up field on the east road's south pavement, short of the mission booth.
constexpr Vector3 kFieldNear{50, 0, -12}, kFieldFar{65, 0, -12};
constexpr int kMedkit = 1, kAmmo = 2, kGem = 3;

// An enemy: an AI character a car kills by driving into it at speed, a gun by a shot, and that
// hurts the walking player it stands next to.
GameObject* Enemy(const char* name, character::Health* player) {
  GameObject* enemy = GameObject::CreateTemplate(name);
  enemy->tag = "Enemy";
  auto* capsule = enemy->AddComponent<physics::CapsuleCollider>();
  capsule->setTrigger(true);
  capsule->setRadius(0.4f);
  capsule->setHeight(1.8f);
  capsule->setCenter({0, 0.9f, 0});
  enemy->AddComponent<render::Renderer>();
  enemy->AddComponent<character::NavAgent>()->speed = 1.2f;
  enemy->AddComponent<character::Health>();
  enemy->AddComponent<character::AIMotor>()->target = player;
  return enemy;
}

// A trigger box the player's car or the walking player picks up.
GameObject* PickUp(const char* name, float size) {
  GameObject* pickUp = GameObject::CreateTemplate(name);
  auto* box = pickUp->AddComponent<physics::BoxCollider>();
  box->setTrigger(true);
  box->setSize({size, size, size});
  pickUp->AddComponent<render::Renderer>();
  pickUp->AddComponent<character::ItemCollection>();
  return pickUp;
}

// The walking player's life: only enemies hurt it (cars never ran the walker over, and still
// do not), and its end fails the level as the water does.
character::Health* PlayerLife(City& city) {
  auto* life = city.player->AddComponent<character::Health>();
  life->killSpeed = std::numeric_limits<float>::infinity();
  life->onDeath = [panel = engine::Ref<GameObject>(city.failedPanel)] {
    if (panel) panel->SetActive(true);
  };
  return life;
}

// While the player is within 60 m a countdown runs on the HUD, then a wave of two raiders
// stands on the pavements; each wave wiped out brings the next countdown, three waves in all.
// A dead raider drops a bag with a medkit, and ammunition half the time.
void RaiderCamp(City& city, character::Health* player) {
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
  spawner->AIPrefab = {{Enemy("Raider", player), 1}};
  spawner->AIDetectPlayerRadius = 60;
  spawner->GenerateAIOnRadiusAreaSpawner = true;
  spawner->TagPlayer = "PlayerView";
  spawner->TextTime = AddLabel(city.hud, "ZoneCountdown", "");
  spawner->TextWave = AddLabel(city.hud, "ZoneWave", "");
  spawner->EnableLootsystem = true;
  spawner->collectionObject = PickUp("RaiderLoot", 1.5f);
  spawner->table = {{{.id = kMedkit, .name = "Medkit"}, 1, 1, 1.0f},
                    {{.id = kAmmo, .name = "Ammo", .stackable = false}, 2, 4, 0.5f}};
}

// Three guards at their posts, made once and revived where the spawner puts them 10 s after
// the last of them fell, while the player is away from the post.
void GuardPost(City& city, character::Health* player) {
  GameObject* post = Point("GuardPost", kPost, city.root);
  auto* spawner = post->AddComponent<vSpawnerSettings>();
  spawner->SpawnPosition = vPositionType::Manual;
  spawner->UsePoolingsystem = vGenerationSystem::Object_Pooling_Beta;
  spawner->MaxSpawn = 3;
  spawner->minutes = 0;
  spawner->AIPrefab = {{Enemy("Guard", player), 1}};
  spawner->AIDetectPlayerRadius = 50;
  spawner->TagPlayer = "PlayerView";
  for (Vector3 at : {Vector3{-8, 0, 11}, Vector3{4, 0, 11}, Vector3{-2, 0, -13}}) {
    spawner->TransfornManualPositionSpawn.emplace_back(Point("GuardPoint", kPost + at, post));
  }
  Point("GuardRoad", kPost - Vector3{25, 0, 0}, city.root);  // on the road short of the post
}

// Gems on the pavement in two zones, two near and five further on, each zone laid again once
// all of its gems are picked up and the player has gone.
void PickUpField(City& city) {
  GameObject* field = Point("GemField", kFieldNear, city.root);
  auto* spawner = field->AddComponent<vSpawnerSettings>();
  spawner->SpawnPosition = vPositionType::MultipleZones;
  spawner->SpawnType = vTypeSpawner::Vantor_Item;
  spawner->UsePoolingsystem = vGenerationSystem::Object_Pooling_Beta;
  spawner->minutes = 0;
  spawner->seconds = 10;
  spawner->AIDetectPlayerRadius = 40;
  spawner->DisableAIOnRadiusDetection = false;  // gems lie in the open, seen from afar
  spawner->TagPlayer = "PlayerView";
  GameObject* gem = PickUp("Gem", 1);
  gem->GetComponent<character::ItemCollection>()->items = {{kGem, 1}};
  spawner->table = {{{.id = kGem, .name = "Gem", .dropObject = gem}, 1, 1, 1.0f}};
  const struct {
    const char* name;
    Vector3 at;
    float radius;
    int most;
  } zones[] = {{"GemsNear", kFieldNear, 2, 2}, {"GemsFar", kFieldFar, 5, 5}};
  for (const auto& z : zones) {
    spawner->ZoneToSpawn.push_back(
        {z.name, Point(z.name, z.at, city.root), z.radius, true, z.most});
  }
  Point("GemRoad", {kFieldNear.x - 45, 0, -4}, city.root);  // on the road, out of the field's area
}

}  // namespace

// The spawners of the east road: the raider camp, the guard post and the pick-up field, with
// the player's items and life. They follow the camera anchor, which is where the player is on
// foot and in the car alike (the walking character stays behind, hidden, while the player
// drives).
void Spawners(City& city) {
  if (city.cameraAnchor) city.cameraAnchor->tag = "PlayerView";
  character::Health* player = PlayerLife(city);
  engine::Batch batch;
  RaiderCamp(city, player);
  GuardPost(city, player);
  PickUpField(city);
}

}  // namespace content
