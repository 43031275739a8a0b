/*
 * Scenario steps that check and play out what the spawners do: how many objects live, which wave
 * has started, what loot lies about and what the player carries. The spawn steps share a lookup by
 * object name, which yields a whole spawner or one zone, and a common test of whether a list entry
 * still lives. The item steps instead search the spawners' loot tables for a name and then count
 * by item id. Steps that let frames run hold the spawner through a Ref, as it may disappear
 * meanwhile.
 */
#include <string>
#include <vector>

#include "content/city/Spawners.h"
#include "content/vehicles/VehicleSteps.h"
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

// Used when a scenario leaves the optional SPAWNER argument out.
constexpr const char* kCamp = "RaiderZone";

// The spawn cycle on the object named NAME: a spawner, or one zone of a spawner.
vSpawnCycle* cycle(const std::string& name, std::string& failure) {
  GameObject* object = GameObject::Find(name);
  auto* found = object ? object->GetComponent<vSpawnCycle>() : nullptr;
  if (!found) failure = "no spawner or spawn zone is called " + name;
  return found;
}

// An object of a cycle's list is alive while it is not dead (characters) or used (pick-ups).
bool alive(const vFsmAI& entry) {
  // Entries whose object is gone count as dead. Health has the first word, so the pooling flag
  // matters only for objects without it, and an object with neither component is not alive.
  if (!entry.AIPrefab) return false;
  if (auto* life = entry.AIPrefab->GetComponent<character::Health>()) return !life->dead();
  auto* companion = entry.AIPrefab->GetComponent<vObjectPooling>();
  return companion && !companion->onDeadAI;
}

// The cycle's living objects; false when one stands off the navigation mesh.
bool living(vSpawnCycle& spawner, int& count, std::string& failure) {
  // A scene without a navigation surface skips the mesh check, and every living entry is simply
  // counted.
  auto* surface = engine::Find<character::NavMeshSurface>();
  count = 0;
  for (const vFsmAI& entry : spawner.spawnedList()) {
    if (!alive(entry)) continue;
    ++count;
    Vector3 on;
    const Vector3 at = entry.AIPrefab->transform().position();
    // Half a metre is the search distance given to the mesh lookup; the point it finds is not
    // used, only whether there is one. On a failure the count stops at the offending object and is
    // not the full total.
    if (surface && !surface->SamplePosition(at, 0.5f, on)) {
      failure = entry.AIPrefab->name + " at " + steps::Show(at.x) + ", " + steps::Show(at.z) +
                " is off the navigation mesh";
      return false;
    }
  }
  return true;
}

// The live count the cycle keeps agrees with its living objects, and is WANT.
bool spawnedIs(vSpawnCycle& spawner, int want, std::string& failure) {
  int count = 0;
  if (!living(spawner, count, failure)) return false;
  // Both numbers must match, because the spawner's own counter and the list could drift apart.
  // With a counter of 2 but one living entry, "expect-spawned 2" fails and the message shows both.
  if (spawner.spawned == want && count == want) return true;
  failure = spawner.gameObject().name + " counts " + std::to_string(spawner.spawned) +
            " spawned and " + std::to_string(count) + " are alive, expected " +
            std::to_string(want);
  return false;
}

bool expectSpawned(Play&, const Args& a, std::string& failure) {
  vSpawnCycle* spawner = cycle(a.has(1) ? a.text(1) : kCamp, failure);
  return spawner && spawnedIs(*spawner, static_cast<int>(a.integer(0)), failure);
}

// The wait watches only the spawner's counter. Its result is ignored on purpose: after success or
// timeout alike, spawnedIs makes the full check, so a timeout reports the actual numbers.
bool waitUntilSpawned(Play& play, const Args& a, std::string& failure) {
  engine::Ref<vSpawnCycle> spawner = cycle(a.has(2) ? a.text(2) : kCamp, failure);
  if (!spawner) return false;
  const int want = static_cast<int>(a.integer(0));
  play.runFrames(a.number(1), [&] { return !spawner || spawner->spawned == want; });
  if (!spawner) {
    failure = "the spawner is gone";
    return false;
  }
  return spawnedIs(*spawner, want, failure);
}

// The living object of the cycle nearest to a point, or null.
GameObject* nearestLiving(vSpawnCycle& spawner, Vector3 from) {
  GameObject* nearest = nullptr;
  // The starting 0 is never compared, because the first living entry is taken while nearest is
  // still null. On equal distances the earlier entry stays.
  float best = 0;
  for (const vFsmAI& entry : spawner.spawnedList()) {
    if (!alive(entry)) continue;
    const float d = Vector3::Distance(entry.AIPrefab->transform().position(), from);
    if (!nearest || d < best) nearest = entry.AIPrefab.get(), best = d;
  }
  return nearest;
}

// Runs the car over the cycle's living characters, nearest first, however they stand: one pass
// may take two standing together, or one.
bool runOver(Play& play, const Args& a, std::string& failure) {
  // An unknown name leaves the Ref empty, which skips the loop and keeps the lookup's message.
  engine::Ref<vSpawnCycle> spawner = cycle(a.text(0), failure);
  const double timeout = a.number(1, 60);
  for (int pass = 0; spawner && pass < 20; ++pass) {
    // The target is chosen anew on every pass, as the last one may have survived or taken a
    // neighbour with it. Distance is measured from the spawner, not from the car.
    GameObject* target = nearestLiving(*spawner, spawner->transform().position());
    if (!target) return true;
    // A drive that fails ends the step at once with the message it left.
    if (!DriveThrough(play, *target, timeout, failure)) return false;
  }
  // Text here comes from the failed lookup and must not be overwritten. Empty text means the
  // passes ran out or the spawner vanished on the way.
  if (!failure.empty()) return false;
  failure =
      spawner ? a.text(0) + " still has living characters after 20 passes" : "the spawner is gone";
  return false;
}

bool expectWave(Play&, const Args& a, std::string& failure) {
  vSpawnCycle* found = cycle(a.text(0), failure);
  // A cast of null gives null, so two cases meet below: nothing found, where the lookup's message
  // stands, and a zone found, which gets its own.
  auto* spawner = dynamic_cast<vSpawnerSettings*>(found);
  if (!spawner) {
    if (found) failure = a.text(0) + " is a zone, which has no waves";
    return false;
  }
  if (spawner->ControlWave == a.integer(1)) return true;
  failure = a.text(0) + " has started " + std::to_string(spawner->ControlWave) +
            " waves, expected " + a.text(1);
  return false;
}

// The item of that name in any spawner's table; null with a failure when none has it.
const character::ItemDefinition* item(const std::string& name, std::string& failure) {
  // The first match wins. The returned pointer leads into the spawner's own table, so it must not
  // be kept beyond that spawner or a change of the table.
  for (vSpawnerSettings* spawner : engine::All<vSpawnerSettings>()) {
    for (const vLootType& loot : spawner->table) {
      if (loot.item.name == name) return &loot.item;
    }
  }
  failure = "no spawner drops or lays " + name;
  return nullptr;
}

// The player's items of a spawner's loot or pick-up kind named ITEM.
bool expectItems(Play&, const Args& a, std::string& failure) {
  const character::ItemDefinition* wanted = item(a.text(0), failure);
  if (!wanted) return false;
  // Disabled objects are searched too, because the walking character is hidden while the player
  // drives.
  auto* carrier = engine::FindIncludingDisabled<character::ItemManager>();
  if (!carrier) {
    failure = "the player carries no item manager";
    return false;
  }
  const int count = carrier->count(wanted->id);
  // Without MAX the count must be exact: "Medkit 2" accepts only 2, while "Medkit 2 4" accepts 2,
  // 3 or 4.
  const long long most = a.has(2) ? a.integer(2) : a.integer(1);
  if (count >= a.integer(1) && count <= most) return true;
  failure = "the player has " + std::to_string(count) + " " + a.text(0) + ", expected " +
            a.text(1) + (a.has(2) ? " to " + a.text(2) : "");
  return false;
}

// How many of ITEM lie in the loot bags dropped by the dead, not yet picked up.
bool expectDropped(Play&, const Args& a, std::string& failure) {
  const character::ItemDefinition* wanted = item(a.text(0), failure);
  if (!wanted) return false;
  int count = 0;
  for (vSpawnerSettings* spawner : engine::All<vSpawnerSettings>()) {
    if (!spawner->EnableLootsystem || !spawner->collectionObject) continue;
    // Dropped bags are recognised by name as copies of the spawner's template: "RaiderLoot" is
    // looked for as "RaiderLoot(Clone)". This keeps out other item collections, such as gems laid
    // on the pavement.
    const std::string bag = spawner->collectionObject->name + "(Clone)";
    for (character::ItemCollection* dropped : engine::All<character::ItemCollection>()) {
      if (dropped->gameObject().name != bag) continue;
      for (const character::ItemReference& held : dropped->items) {
        // Amounts are added, not bags: two bags holding 2 and 3 of the item make 5.
        if (held.id == wanted->id) count += held.amount;
      }
    }
  }
  if (count == a.integer(1)) return true;
  failure = std::to_string(count) + " " + a.text(0) + " lie dropped, expected " + a.text(1);
  return false;
}

}  // namespace

// A third value of true marks an argument as optional; those are the ones the functions test with
// has() or read with a default.
std::vector<steps::Step> SpawnerSteps() {
  return {
      {"expect-spawned",
       {{"COUNT", Kind::Integer}, {"SPAWNER", Kind::Text, true}},
       "the spawner or spawn zone SPAWNER (default RaiderZone) has COUNT objects alive, each on "
       "the navigation mesh",
       expectSpawned},
      {"wait-until-spawned",
       {{"COUNT", Kind::Integer}, {"SECONDS", Kind::Seconds}, {"SPAWNER", Kind::Text, true}},
       "run until the spawner or spawn zone SPAWNER (default RaiderZone) has COUNT objects "
       "alive, at most SECONDS",
       waitUntilSpawned},
      {"run-over",
       {{"SPAWNER", Kind::Text}, {"TIMEOUT", Kind::Seconds, true}},
       "drive the player's car through each living character of the spawner or spawn zone "
       "SPAWNER until none is left (each pass at most TIMEOUT, default 60 s)",
       runOver},
      {"expect-wave",
       {{"SPAWNER", Kind::Text}, {"WAVE", Kind::Integer}},
       "the spawner SPAWNER has started WAVE waves",
       expectWave},
      {"expect-items",
       {{"ITEM", Kind::Text}, {"COUNT", Kind::Integer}, {"MAX", Kind::Integer, true}},
       "the player carries COUNT (to MAX) of the spawners' item ITEM",
       expectItems},
      {"expect-dropped",
       {{"ITEM", Kind::Text}, {"COUNT", Kind::Integer}},
       "COUNT of ITEM lie in loot dropped by the spawners' dead, not yet picked up",
       expectDropped},
  };
}

}  // namespace content
