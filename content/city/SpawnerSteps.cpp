#include <string>
#include <vector>

#include "content/city/Spawners.h"
#include "platform/character/Character.h"
#include "platform/character/Items.h"
#include "platform/character/Navigation.h"
#include "platform/engine/Registry.h"
#include "world/vSpawnerSettings.h"

using engine::GameObject;
using math::Vector3;
using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

vSpawnerSettings* zone(std::string& failure) {
  auto* spawner = engine::Find<vSpawnerSettings>();
  if (!spawner) failure = "this scene has no spawner zone";
  return spawner;
}

// The zone's living characters; empty when one stands off the navigation mesh.
bool living(vSpawnerSettings& spawner, int& count, std::string& failure) {
  auto* surface = engine::Find<character::NavMeshSurface>();
  count = 0;
  for (const vFsmAI& entry : spawner.PoolingSpawnedList) {
    auto* life = entry.AIPrefab ? entry.AIPrefab->GetComponent<character::Health>() : nullptr;
    if (!life || life->dead()) continue;
    ++count;
    Vector3 on;
    const Vector3 at = life->transform().position();
    if (surface && !surface->SamplePosition(at, 0.5f, on)) {
      failure = life->gameObject().name + " at " + steps::Show(at.x) + ", " + steps::Show(at.z) +
                " is off the navigation mesh";
      return false;
    }
  }
  return true;
}

// The live count the zone keeps agrees with its living characters, and is COUNT.
bool spawnedIs(vSpawnerSettings& spawner, int want, std::string& failure) {
  int alive = 0;
  if (!living(spawner, alive, failure)) return false;
  if (spawner.spawned == want && alive == want) return true;
  failure = "the zone counts " + std::to_string(spawner.spawned) + " spawned and " +
            std::to_string(alive) + " are alive, expected " + std::to_string(want);
  return false;
}

bool expectSpawned(Play&, const Args& a, std::string& failure) {
  vSpawnerSettings* spawner = zone(failure);
  return spawner && spawnedIs(*spawner, static_cast<int>(a.integer(0)), failure);
}

bool waitUntilSpawned(Play& play, const Args& a, std::string& failure) {
  vSpawnerSettings* spawner = zone(failure);
  if (!spawner) return false;
  const int want = static_cast<int>(a.integer(0));
  play.runFrames(a.number(1), [&] { return !spawner || spawner->spawned == want; });
  if (!spawner) {
    failure = "the spawner zone is gone";
    return false;
  }
  return spawnedIs(*spawner, want, failure);
}

// The player's items of the zone's loot kind named ITEM.
bool expectItems(Play&, const Args& a, std::string& failure) {
  vSpawnerSettings* spawner = zone(failure);
  auto* bag = engine::FindIncludingDisabled<character::ItemManager>();
  if (!spawner) return false;
  if (!bag) {
    failure = "the player carries no item bag";
    return false;
  }
  for (const vLootType& loot : spawner->table) {
    if (loot.item.name != a.text(0)) continue;
    const int count = bag->count(loot.item.id);
    if (count == a.integer(1)) return true;
    failure =
        "the player has " + std::to_string(count) + " " + a.text(0) + ", expected " + a.text(1);
    return false;
  }
  failure = "the zone drops no " + a.text(0);
  return false;
}

}  // namespace

std::vector<steps::Step> SpawnerSteps() {
  return {
      {"expect-spawned",
       {{"COUNT", Kind::Integer}},
       "the spawner zone has COUNT characters alive, each on the navigation mesh",
       expectSpawned},
      {"wait-until-spawned",
       {{"COUNT", Kind::Integer}, {"SECONDS", Kind::Seconds}},
       "run until the spawner zone has COUNT characters alive, at most SECONDS",
       waitUntilSpawned},
      {"expect-items",
       {{"ITEM", Kind::Text}, {"COUNT", Kind::Integer}},
       "the player's bag holds COUNT of the zone's loot ITEM",
       expectItems},
  };
}

}  // namespace content
