/*
 * Keeps a set of spawned objects topped up. Each frame a cycle advances its countdown, drops dead
 * entries, shows or hides its objects by distance, and raises `ObjectDestroyed` when `spawned` has
 * fallen far enough. The start rules then wait out the frame delays and start a countdown, whose
 * end runs a spawn pass that copies templates or revives pooled bodies. The companion put on each
 * copy lowers `spawned` on death or use, which is what makes the next refill due. `ControlUpdate`
 * goes from 1 to 2 when a countdown starts and back to 1 after the pass, so countdowns don't
 * overlap.
 */
#include "world/vSpawnerSettings.h"

#include <algorithm>
#include <string>

#include "platform/character/Character.h"
#include "platform/character/Navigation.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/math/Quaternion.h"

using engine::GameObject;
using math::Vector3;
namespace Random = engine::Random;

namespace {

constexpr const char* kPlayerMissing =
    "Orvane: Player Tag not found in the scene, the system will not work, select another in "
    "general configuration tab";
constexpr float kNavReach = 1000;  // a placed object snaps to the navigation mesh within this

// Leaves `at` untouched when the scene has no mesh or no mesh point lies in reach, so callers get
// a usable position either way. The sample goes into a separate variable so that a failed search
// cannot overwrite the input.
void snapToMesh(Vector3& at) {
  Vector3 on;
  if (auto* mesh = engine::Find<character::NavMeshSurface>();
      mesh && mesh->SamplePosition(at, kNavReach, on))
    at = on;
}

// A point in the square of half-size `radius` around `centre`, lifted a little, on the mesh
// where it can be.
Vector3 aroundCentre(Vector3 centre, float radius) {
  // Maps a draw onto -radius to +radius: with radius 50 a draw of 0.25 gives -50 + 25 = -25. The x
  // and z offsets use separate draws, which is why the area is a square and not a circle.
  const float a = -radius + Random::value() * 2 * radius;
  const float b = -radius + Random::value() * 2 * radius;
  Vector3 at{centre.x + a, centre.y + 0.2f, centre.z + b};
  snapToMesh(at);
  return at;
}

// Null both for an entry whose object is gone and for an object without health; callers must
// check.
character::Health* lifeOf(const vFsmAI& entry) {
  return entry.AIPrefab ? entry.AIPrefab->GetComponent<character::Health>() : nullptr;
}

}  // namespace

// ---- the cycle: picks ----

vFsmAI vSpawnCycle::PickLootDropFSMAIPrefabs() {
  // One draw is compared with the rates in list order, so rates act as rising thresholds. With
  // rates 0.3 and 0.8, a draw of 0.2 takes the first entry and 0.5 the second, while 0.9 matches
  // none and falls back to the first. An entry whose rate is no higher than an earlier one's is
  // not reached. The list must not be empty.
  const std::vector<vFsmAI>& templates = owner().AIPrefab;
  const float r = Random::value();
  for (const vFsmAI& entry : templates) {
    if (r < entry.dropRate) return entry;
  }
  return templates.front();
}

// Makes no random draw: the first dead entry with a positive rate wins. Reviving it clears its
// dead flag, so the next call in the same pass moves on to the next dead one. If none qualifies,
// the front entry comes back, possibly alive, and `revivePooled` checks for that.
vFsmAI vSpawnCycle::PickLootDropFSMPooling() {
  const std::vector<vFsmAI>& list = spawnedList();
  for (const vFsmAI& entry : list) {
    auto* companion = entry.AIPrefab ? entry.AIPrefab->GetComponent<vObjectPooling>() : nullptr;
    if (entry.dropRate > 0 && companion && companion->onDeadAI) return entry;
  }
  return list.front();
}

// Table order decides here, without a draw: the first entry with a positive rate is returned, or
// the front one if there is none. The table must not be empty.
vLootType vSpawnCycle::PickLootDropTable() {
  const std::vector<vLootType>& table = owner().table;
  for (const vLootType& entry : table) {
    if (entry.dropRate > 0) return entry;
  }
  return table.front();
}

// The count is taken once, so a listener added during the call waits for the next firing; the
// second bound ends the loop early if the list has shrunk.
void vSpawnCycle::Fire(const vListeners& listeners) {
  // By index: a listener may add to the list.
  for (std::size_t i = 0, n = listeners.size(); i < n && i < listeners.size(); ++i) listeners[i]();
}

GameObject* vSpawnCycle::player() {
  if (!player_) player_ = GameObject::FindWithTag(TagPlayer);
  // True only when the player's absence differs from what was last recorded. A lasting absence
  // therefore logs once, and finding the player arms the message again.
  if (!player_ != playerMissingLogged_) {
    playerMissingLogged_ = !player_;
    if (playerMissingLogged_) engine::Debug::Log(kPlayerMissing);
  }
  return player_.get();
}

// ---- the cycle: spawning ----

// A new object from a template picked by drop rate (a random one when there is a single
// entry), listed with its rate and watched by a companion.
GameObject* vSpawnCycle::makeCopy() {
  vSpawnerSettings& settings = owner();
  const bool ai = SpawnType == vTypeSpawner::FSM_AI;
  GameObject* original = nullptr;
  float rate = 0;
  if (ai) {
    const auto& templates = settings.AIPrefab;
    // A single entry skips the rate test, so it is used even with a drop rate of 0; the range 0 to
    // 1 can give only index 0.
    const vFsmAI pick = templates.size() > 1
                            ? PickLootDropFSMAIPrefabs()
                            : templates[Random::Range(0, static_cast<int>(templates.size()))];
    original = pick.AIPrefab.get();
    rate = pick.dropRate;
  } else {
    const auto& table = settings.table;
    const vLootType pick = table.size() > 1
                               ? PickLootDropTable()
                               : table[Random::Range(0, static_cast<int>(table.size()))];
    original = pick.item.dropObject.get();
    rate = pick.dropRate;
  }
  // An empty template makes nothing and leaves `spawned` alone, so the count matches the copies
  // that exist.
  if (!original) return nullptr;
  GameObject* copy =
      engine::Instantiate(*original, objectPosition, math::Quaternion::identity(), &transform());
  // The list entry holds the live copy, not the template; the rate goes with it because the pooled
  // pick tests it again.
  spawnedList().push_back({copy, rate});
  if (auto* motor = copy->GetComponent<character::AIMotor>();
      ai && motor && settings.WaypointArea) {
    motor->waypointArea = settings.WaypointArea;
  }
  vObjectPooling* companion = addCompanion(*copy);
  // The companion's `Start` and death handling read both fields. `Pool` is this cycle's own
  // object, which `showOrHide` expects as the parent, and `AISpawner` is the cycle whose count
  // drops on death.
  companion->Pool = &gameObject();
  companion->AISpawner = this;
  ++spawned;
  return copy;
}

void vSpawnCycle::revivePooled() {
  const std::vector<vFsmAI>& list = spawnedList();
  if (list.empty()) return;
  const vFsmAI pick = list.size() > 1 ? PickLootDropFSMPooling()
                                      : list[Random::Range(0, static_cast<int>(list.size()))];
  auto* companion = pick.AIPrefab ? pick.AIPrefab->GetComponent<vObjectPooling>() : nullptr;
  if (!companion || !companion->onDeadAI) return;  // a living pick revives nothing
  // Moved before being activated, so the body does not appear where it died.
  pick.AIPrefab->transform().setPosition(objectPosition);
  pick.AIPrefab->SetActive(true);
  // `EnableAI(true)` resets the state but does not activate the object, hence the separate call
  // before it.
  companion->EnableAI(true);
  ++spawned;
}

// Fixes the size of a pool: later pooled passes revive these bodies and add none. The copies count
// as spawned at once, so no refill is due until some of them die or are used.
void vSpawnCycle::makePool() {
  objectsToCreate = RandomMaxSpawner ? Random::Range(1, MaxSpawn) : MaxSpawn;
  for (int i = 0; i < objectsToCreate; ++i) {
    NewPosition();
    makeCopy();
  }
}

void vSpawnCycle::GetPooledObject() {
  if (spawned >= MaxSpawn) {
    // Back to idle so the next refill starts a countdown; nothing was spawned, nothing is told.
    ControlUpdate = 1;
    return;
  }
  // Without the random option only the gap is filled: a maximum of 5 with 3 alive gives 2. The
  // random count ignores those alive, since with that option a refill waits until `spawned` is 0.
  objectsToCreate = RandomMaxSpawner ? Random::Range(1, MaxSpawn) : MaxSpawn - spawned;
  for (int i = 0; i < objectsToCreate; ++i) {
    NewPosition();
    if (UsePoolingsystem == vGenerationSystem::Object_Pooling_Beta) {
      revivePooled();
    } else {
      makeCopy();
    }
  }
  endPass();
}

// Prunes the list only for characters that are made anew. A pooled list must keep its dead,
// because they are what gets revived. `spawned` is not touched here; the companion lowers it.
void vSpawnCycle::removeDead() {
  if (SpawnType != vTypeSpawner::FSM_AI ||
      UsePoolingsystem != vGenerationSystem::Instantiate_All_Objects_Stable) {
    return;
  }
  std::erase_if(spawnedList(), [](const vFsmAI& entry) {
    // The reference is empty once the object has been destroyed.
    if (!entry.AIPrefab) return true;
    character::Health* life = lifeOf(entry);
    if (!life) return false;
    // Health can reach 0 without the character being marked dead; it is killed here first so that
    // the test below removes it in the same call.
    if (!life->dead() && life->currentHealth <= 0) life->Kill();
    return life->dead();
  });
}

void vSpawnCycle::showOrHide(GameObject& you) {
  const Vector3 at = you.transform().position();
  for (const vFsmAI& entry : spawnedList()) {
    GameObject* object = entry.AIPrefab.get();
    // Objects that have been moved under another parent are left alone.
    if (!object || object->parentObject() != &gameObject()) continue;
    const float distance = Vector3::Distance(object->transform().position(), at);
    // Both comparisons are strict, so at exactly the radius neither holds and the object keeps its
    // state.
    const bool hide = distance > AIDetectPlayerRadius, show = distance < AIDetectPlayerRadius;
    // Most frames change nothing; only a change asks the companion.
    if ((!hide && !show) || show == object->activeSelf()) continue;
    auto* companion = object->GetComponent<vObjectPooling>();
    // Dead objects are skipped in both directions: a lying body is not hidden early, and a pooled
    // body already put away is not shown again when the player comes near.
    if (!companion || companion->onDeadAI) continue;
    object->SetActive(show);
  }
}

// ---- the cycle: timing ----

void vSpawnCycle::trackPlayer(Vector3 centre, bool reversed) {
  // With no player, the area flag and distance keep their last values and no event fires.
  GameObject* you = player();
  if (!you) return;
  vSpawnerSettings& settings = owner();
  const vListeners& onEnter =
      reversed ? settings.onPlayerExitRadiusAreaSpawner : settings.onPlayerEnterRadiusAreaSpawner;
  const vListeners& onLeave =
      reversed ? settings.onPlayerEnterRadiusAreaSpawner : settings.onPlayerExitRadiusAreaSpawner;
  PlayerDist = Vector3::Distance(you->transform().position(), centre);
  if (PlayerDist > AIDetectPlayerRadius && PlayerInArea) {
    // The flag changes before the event fires, so listeners see the new state and each crossing is
    // told once.
    PlayerInArea = false;
    Fire(onLeave);
  }
  if (PlayerDist < AIDetectPlayerRadius && !PlayerInArea) {
    PlayerInArea = true;
    Fire(onEnter);
  }
}

void vSpawnCycle::startRules() {
  // The option picks the side: when it is on, filling runs while the player is in the area, and
  // when it is off, while the player is out.
  if (!ObjectDestroyed || PlayerInArea != GenerateAIOnRadiusAreaSpawner) return;
  const bool inside = GenerateAIOnRadiusAreaSpawner;
  // The distance matters only for filling inside. Manual points report the area flag but not the
  // distance, so a manual spawner's `PlayerDist` stays at its initial 0 unless something else sets
  // it.
  const bool nearEnough = !inside || PlayerDist < DistplayertoRespanw;
  if (TimeToFirtSpawn) {
    if (inside) {
      // The delays count calls, one per frame. With `SecondsFistSpawn` at 100 and `respawnTime` at
      // 0, the hundredth call brings the delay to 0 and starts the spawn in that same call.
      if (SecondsFistSpawn > 0) --SecondsFistSpawn;
      if (SecondsFistSpawn <= 0) {
        if (respawnTime > 0) --respawnTime;
        if (respawnTime <= 0 && nearEnough && ControlUpdate == 1) {
          ControlUpdate = 2;
          startTimer();
        }
      }
    } else {
      // Outside the area the two delays run in the opposite order: the respawn delay must finish
      // before the first-spawn delay begins to count.
      if (respawnTime > 0) --respawnTime;
      if (respawnTime <= 0) {
        if (SecondsFistSpawn > 0) --SecondsFistSpawn;
        if (SecondsFistSpawn <= 0 && ControlUpdate == 1) {
          ControlUpdate = 2;
          startTimer();
        }
      }
    }
    // `startTimer` clears the flag, so the call that makes the first spawn carries on below and
    // already takes one frame off the renewed respawn delay, 10 becoming 9.
    if (TimeToFirtSpawn) return;
  }
  if (respawnTime > 0) --respawnTime;
  if (respawnTime <= 0 && nearEnough && ControlUpdate == 1) {
    ControlUpdate = 2;
    startTimer();
  }
}

void vSpawnCycle::startTimer() {
  InitGame = true;
  // The first spawn happens at once, without a countdown. Clearing `InitGame` afterwards makes the
  // tick scheduled below end the chain instead of spawning a second time.
  if (TimeToFirtSpawn) {
    TimeToFirtSpawn = false;
    ObjectDestroyed = false;
    respawnTime = SecondsToRespawn;
    GetPooledObject();
    InitGame = false;
  }
  m = minutes;
  // The seconds part is at least 5, even when minutes are set: 1 minute 0 seconds starts at 1:05.
  s = seconds <= 5 ? 5 : seconds;
  WriteTimer(m, s);
  nextTick_ = engine::Time::time() + 1;
}

void vSpawnCycle::tickTimer() {
  if (nextTick_ >= 0 && engine::Time::time() >= nextTick_) UpdateTimer();
}

void vSpawnCycle::UpdateTimer() {
  // Cleared first, so that returning on the next line leaves no tick due and the chain stops.
  nextTick_ = -1;
  if (!InitGame) return;
  --s;
  if (s <= 0) {
    // From 1:05, five ticks bring the seconds to 0 and the display to 0:59, and 59 more reach 0:00
    // and spawn, 64 ticks in all.
    if (m != 0) {
      --m;
      s = 59;
    } else {
      spawnObjects();
      InitGame = false;
    }
  }
  WriteTimer(m, s);
  // Measured from now and not from the missed due time, so a long frame costs one tick and no
  // burst follows. After a spawn this schedules one last tick, which finds `InitGame` false.
  nextTick_ = engine::Time::time() + 1;
}

void vSpawnCycle::spawnObjects() {
  // Cleared before the pass; the refill check raises it again once enough objects are gone, and
  // the reloaded `respawnTime` then has to run out first.
  ObjectDestroyed = false;
  respawnTime = SecondsToRespawn;
  GetPooledObject();
}

// ---- the spawner: set-up ----

bool vSpawnerSettings::destroysBodies() const {
  return DestroySpawnedObject && UsePoolingsystem != vGenerationSystem::Object_Pooling_Beta;
}

// A spawner set up wrong would read past an empty list or revive a destroyed body; each fault
// gets its line, and only the faults that would read past a list stop it.
bool vSpawnerSettings::setUpSound() const {
  const std::string who = "Spawner " + gameObject().name + ": ";
  if (MaxSpawn < 1) engine::Debug::Log(who + "MaxSpawn below 1, nothing will be spawned");
  bool sound = true;
  // Goes on after a fault, so one start reports all that apply. `MaxSpawn` below 1 is logged above
  // without failing, because it leads to no empty-list access.
  auto fault = [&](bool faulty, const char* what) {
    if (!faulty) return;
    engine::Debug::Log(who + what + ", nothing will be spawned");
    sound = false;
  };
  fault(SpawnType == vTypeSpawner::FSM_AI && AIPrefab.empty(), "no AI templates");
  fault(SpawnType == vTypeSpawner::Vantor_Item && table.empty(), "no items in the table");
  fault(SpawnPosition == vPositionType::Manual && TransfornManualPositionSpawn.empty(),
        "no manual spawn points");
  fault(SpawnPosition == vPositionType::TerrainBiome && possibleTreeSites.empty(),
        "no terrain sites");
  fault(SpawnPosition == vPositionType::TerrainBiome && !TerrainData, "no terrain");
  if (DestroySpawnedObject && UsePoolingsystem == vGenerationSystem::Object_Pooling_Beta) {
    engine::Debug::Log(who + "pooled bodies cannot be destroyed and revived: they are hidden");
  }
  return sound;
}

void vSpawnerSettings::setUpZones() {
  for (const vSpanerZone& zone : ZoneToSpawn) {
    if (!zone.TransfornZonePositionSpawn) continue;
    // The cycle sits on the zone's own object, so that object's position becomes the zone's
    // centre.
    auto* cycle = zone.TransfornZonePositionSpawn->AddComponent<vZonePosition>();
    // Must come before `InitZone`, which reads the owner through it.
    cycle->AISpawner = this;
    cycle->InitZone(zone);
  }
}

void vSpawnerSettings::Start() {
  startingPosition = transform().position();
  if (!setUpSound()) {
    setEnabled(false);
    return;
  }
  if (SpawnPosition == vPositionType::MultipleZones) {
    setUpZones();
    return;
  }
  const bool pooled = UsePoolingsystem == vGenerationSystem::Object_Pooling_Beta;
  // Lifts a very short countdown to 5 seconds; pooled spawners get a floor of 10 further down, so
  // 0:03 becomes 0:05 or 0:10.
  if (!pooled && minutes <= 0 && seconds <= 4) seconds = 5;
  if (SpawnPosition == vPositionType::TerrainBiome) {
    PlayerInArea = GenerateAIOnRadiusAreaSpawner = true;
    TypeSpawn = vSpawnerType::ContinuousSpawner;
  } else {
    if (TextWave) TextWave->text.clear();
    if (TextTime) TextTime->text.clear();
    // The margin lets a player anywhere inside the area pass the distance test in `startRules`: a
    // radius of 80 gives 85.
    if (GenerateAIOnRadiusAreaSpawner) DistplayertoRespanw = AIDetectPlayerRadius + 5;
  }
  if (SpawnPosition == vPositionType::Manual) {
    for (const auto& point : TransfornManualPositionSpawn) {
      if (!point) continue;
      auto* tracker = point->AddComponent<vManualPosition>();
      tracker->AISpawner = this;
      tracker->AIDetectPlayerRadius = AIDetectPlayerRadius;
      tracker->TagPlayer = TagPlayer;
    }
  }
  if (pooled) {
    if (minutes <= 0 && seconds <= 9) seconds = 10;
    // The pool is made right at start, so its first objects appear without a countdown, and in
    // waves mode they count as wave 1.
    CreatePool();
  }
}

// ---- the spawner: spawning ----

void vSpawnerSettings::CreatePool() {
  makePool();
  endPass();
}

void vSpawnerSettings::terrainPosition() {
  treeSite = possibleTreeSites[Random::Range(0, static_cast<int>(possibleTreeSites.size()))];
  // Snapping can move the site sideways, so the terrain height is sampled afterwards, at the final
  // x and z.
  snapToMesh(treeSite);
  const float h = TerrainData->SampleHeight(treeSite);
  treeSite.y = h;
  objectPositionTerrain = h;
  const bool fits =
      placing == vPlacingSetting::UseAllMapHeight ||
      (placing == vPlacingSetting::UseMaximumThresholdOnly && h < AttitudeToStopPlacing) ||
      (placing == vPlacingSetting::UseMinimumThresholdOnly && h > AttitudeToStartPlacing);
  // A site outside the thresholds leaves `objectPosition` as it was, so the next object goes to
  // the previous position. The limits are strict: with a minimum of 20, a height of 25 fits and 20
  // does not.
  if (fits) objectPosition = treeSite;
}

void vSpawnerSettings::NewPosition() {
  if (SpawnPosition == vPositionType::TerrainBiome) {
    terrainPosition();
    return;
  }
  if (SpawnPosition != vPositionType::Manual) {
    objectPosition = aroundCentre(startingPosition, AutomaticPositionSpawnRadius);
    return;
  }
  // Spreads objects sharing a point over up to 3 units in x and z; manual positions are not
  // snapped to the mesh.
  const float a = Random::value() * 3, b = Random::value() * 3;
  const int count = static_cast<int>(TransfornManualPositionSpawn.size());
  // The first point is twice as likely as each other one.
  indexOfDestination = std::max(0, std::min(count - 1, Random::Range(-1, count)));
  // An empty point keeps the previous `startingPosition`, which is the spawner's own place until a
  // point has been used.
  if (const auto& point = TransfornManualPositionSpawn[indexOfDestination]) {
    startingPosition = point->transform().position();
  }
  objectPosition = {startingPosition.x + a, startingPosition.y + 0.2f, startingPosition.z + b};
}

vObjectPooling* vSpawnerSettings::addCompanion(GameObject& object) {
  return object.AddComponent<vObjectPooling>();
}

void vSpawnerSettings::endPass() {
  if (TypeSpawn == vSpawnerType::WavesSpawner) {
    // Counted before the listeners run, so they read the number of the wave that has just started.
    // Its objects already exist by then.
    ++ControlWave;
    Fire(onWaveStart);
    if (TextWave) TextWave->text = "Wave " + std::to_string(ControlWave);
  }
  ControlUpdate = 1;
  Fire(onSpawn);
}

void vSpawnerSettings::WriteTimer(int minutesLeft, int secondsLeft) {
  if (!TextTime || TypeSpawn != vSpawnerType::WavesSpawner) return;
  // Pads the seconds to two digits: 1 and 5 give "1:05".
  TextTime->text =
      std::to_string(minutesLeft) + (secondsLeft > 9 ? ":" : ":0") + std::to_string(secondsLeft);
}

void vSpawnerSettings::RemoveDeadPooling() {
  removeDead();
  if (!DisableAIOnRadiusDetection) return;
  if (GameObject* you = player()) showOrHide(*you);
}

// ---- the spawner: timing ----

void vSpawnerSettings::refillCheck() {
  if (TypeSpawn == vSpawnerType::WavesSpawner) {
    if (spawned != 0) return;
    // `ControlWave` counts the waves already started. With 3 waves, clearing the first two makes a
    // refill due; clearing the third fires `onWaveEnd` instead, once, because `Eject1` is then
    // cleared.
    if (ControlWave < WavesSpawnerAmount && MaxSpawn > 0) ObjectDestroyed = true;
    if (ControlWave == WavesSpawnerAmount && Eject1) {
      Fire(onWaveEnd);
      Eject1 = false;
    }
    return;
  }
  // The conditional binds last: keeping the maximum without random counts refills as soon as one
  // object is gone, and any other setting waits for `spawned` to reach 0.
  if (KeepMaxSpawn && !RandomMaxSpawner ? spawned < MaxSpawn : spawned == 0) {
    ObjectDestroyed = true;
  }
}

// Terrain sites fill while the player is about (both flags are forced on), with no distance
// test, and the first-spawn delay counts only once the frame delay is over.
void vSpawnerSettings::terrainStartRule() {
  if (!GenerateAIOnRadiusAreaSpawner || !PlayerInArea || !ObjectDestroyed) return;
  if (TimeToFirtSpawn) {
    if (respawnTime > 0) --respawnTime;
    if (respawnTime > 0) return;
    if (SecondsFistSpawn > 0) --SecondsFistSpawn;
    if (SecondsFistSpawn > 0 || ControlUpdate != 1) return;
    ControlUpdate = 2;
    startTimer();
    if (TimeToFirtSpawn) return;
  }
  if (respawnTime > 0) --respawnTime;
  if (respawnTime <= 0 && ControlUpdate == 1) {
    ControlUpdate = 2;
    startTimer();
  }
}

void vSpawnerSettings::Update() {
  if (SpawnPosition == vPositionType::MultipleZones) return;  // the zones run themselves
  // Ticks before the refill check, so objects spawned this frame are already counted when it runs.
  tickTimer();
  if (SpawnPosition == vPositionType::Automatic) trackPlayer(transform().position(), false);
  RemoveDeadPooling();
  if (SpawnPosition == vPositionType::TerrainBiome) {
    refillCheck();  // continuous: the mode is forced at start
    terrainStartRule();
    return;
  }
  refillCheck();
  startRules();
}

// ---- zones ----

void vZonePosition::InitZone(const vSpanerZone& zone) {
  // The values are copied once, so later changes on the owner don't reach the zone; templates,
  // loot and events are still read through `owner()`. Waves and `KeepMaxSpawn` are not taken over.
  const vSpawnerSettings& from = *AISpawner;
  SpawnType = from.SpawnType;
  UsePoolingsystem = from.UsePoolingsystem;
  AIDetectPlayerRadius = from.AIDetectPlayerRadius;
  DisableAIOnRadiusDetection = from.DisableAIOnRadiusDetection;
  GenerateAIOnRadiusAreaSpawner = from.GenerateAIOnRadiusAreaSpawner;
  MaxSpawn = zone.UseDifferentMaxSpawn ? zone.ZoneMaxSpawn : from.MaxSpawn;
  // The zone radius sizes the spawn square alone; the player is tracked with the owner's detection
  // radius.
  AutomaticPositionSpawnRadius = zone.ZoneRadius;
  RandomMaxSpawner = from.RandomMaxSpawner;
  minutes = from.minutes;
  seconds = from.seconds;
  TimeToFirtSpawn = from.TimeToFirtSpawn;
  SecondsFistSpawn = from.SecondsFistSpawn;
  TagPlayer = from.TagPlayer;
  Pool = &AISpawner->gameObject();
  startingPosition = transform().position();
  if (GenerateAIOnRadiusAreaSpawner) DistplayertoRespanw = AIDetectPlayerRadius + 5;
  // Calls `makePool` without `endPass`, so the initial pool of a zone fires no `onSpawn`.
  if (UsePoolingsystem == vGenerationSystem::Object_Pooling_Beta) makePool();
}

void vZonePosition::NewPosition() {
  objectPosition = aroundCentre(startingPosition, AutomaticPositionSpawnRadius);
}

vObjectPooling* vZonePosition::addCompanion(GameObject& object) {
  return object.AddComponent<vObjectPoolingZone>();
}

void vZonePosition::endPass() {
  ControlUpdate = 1;
  Fire(AISpawner->onSpawn);
}

void vZonePosition::RemoveDeadPooling() {
  trackPlayer(startingPosition, true);
  if (GameObject* you = player(); you && DisableAIOnRadiusDetection) showOrHide(*you);
  removeDead();
}

void vZonePosition::Update() {
  // The rest of the cycle dereferences the owner, so a zone stops once its owner is gone.
  if (!AISpawner) return;
  tickTimer();
  RemoveDeadPooling();
  if (spawned == 0) ObjectDestroyed = true;  // a zone refills only once all are gone
  startRules();
}

// ---- manual points ----

void vManualPosition::Update() {
  if (!AISpawner) return;
  GameObject* you = AISpawner->player();
  if (!you) return;
  PlayerDist = Vector3::Distance(you->transform().position(), transform().position());
  if (PlayerDist > AIDetectPlayerRadius && PlayerInArea) {
    // Sets the spawner's flag too, since that is the one `startRules` reads. With several points
    // it holds the latest crossing at any of them.
    PlayerInArea = AISpawner->PlayerInArea = false;
    vSpawnCycle::Fire(AISpawner->onPlayerEnterRadiusAreaSpawner);
  }
  if (PlayerDist < AIDetectPlayerRadius && !PlayerInArea) {
    PlayerInArea = AISpawner->PlayerInArea = true;
    vSpawnCycle::Fire(AISpawner->onPlayerExitRadiusAreaSpawner);
  }
}

// ---- the companion ----

void vObjectPooling::Start() {
  if (Pool) transform().SetParent(&Pool->transform());
  if (!AISpawner) return;
  if (auto* life = GetComponent<character::Health>();
      AISpawner->SpawnType == vTypeSpawner::FSM_AI && life) {
    // Remembered so that `EnableAI` knows how much health to give back on revival.
    Health = life->maxHealth;
    // The motor is still used after death, when the body is put away or revived.
    if (auto* motor = GetComponent<character::AIMotor>()) motor->removeComponentsAfterDie = false;
  }
  if (auto* pickUp = GetComponent<character::ItemCollection>();
      AISpawner->SpawnType == vTypeSpawner::Vantor_Item && pickUp) {
    // The callback holds a reference that it tests first, so a use after the companion is gone
    // does nothing.
    pickUp->onUse.push_back([self = engine::Ref<vObjectPooling>(this)] {
      if (self) self->DesactivateItem();
    });
    if (AISpawner->UsePoolingsystem == vGenerationSystem::Object_Pooling_Beta) {
      pickUp->destroyAfterUse = false;
    }
  }
}

void vObjectPooling::Update() {
  // Has to come before the dead check below, which would otherwise return on each frame and leave
  // the body lying.
  if (bodyDue_ >= 0 && engine::Time::time() >= bodyDue_) {
    bodyDue_ = -1;
    putBodyAway();
    return;
  }
  if (!AISpawner || AISpawner->SpawnType != vTypeSpawner::FSM_AI || onDeadAI) return;
  auto* life = GetComponent<character::Health>();
  if (life && life->currentHealth <= 0) OnDead();
}

void vObjectPooling::OnDead() {
  // Set first: it keeps `Update` from counting the same death again on the next frame.
  onDeadAI = true;
  if (!AISpawner) return;
  // Lowered at death, not when the body goes, so a refill can start counting while the body still
  // lies there.
  --AISpawner->spawned;
  if (auto* motor = GetComponent<character::AIMotor>()) motor->SetControllerEnabled(false);
  if (Pool) transform().SetParent(&Pool->transform());
  if (AISpawner->owner().EnableLootsystem) SpawnLoot(gameObject());
  bodyDue_ = engine::Time::time() + vSpawnerSettings::kBodySeconds;
}

void vObjectPooling::putBodyAway() {
  if (auto* motor = GetComponent<character::AIMotor>()) {
    // Undoes the switch-off from `OnDead`, so a body that is hidden and not destroyed is ready for
    // reuse.
    motor->SetControllerEnabled(true);
    motor->ResetRagdoll();
  }
  if (AISpawner && AISpawner->owner().destroysBodies()) {
    engine::Destroy(&gameObject());
  } else {
    gameObject().SetActive(false);
  }
}

// Used items skip the lying time and are hidden at once. `Update` handles characters only, so the
// count is lowered here.
void vObjectPooling::DesactivateItem() {
  onDeadAI = true;
  EnableAI(false);
  if (AISpawner) --AISpawner->spawned;
  if (Pool) transform().SetParent(&Pool->transform());
}

void vObjectPooling::EnableAI(bool enable) {
  // Hiding leaves `onDeadAI` alone; the caller decides whether the object counts as dead.
  if (!enable) {
    gameObject().SetActive(false);
    return;
  }
  onDeadAI = false;
  bodyDue_ = -1;  // revived before its body was put away: it stays
  auto* life = GetComponent<character::Health>();
  if (AISpawner && AISpawner->SpawnType == vTypeSpawner::FSM_AI && life) {
    life->AddHealth(0);
    life->AddHealth(Health);
    if (auto* motor = GetComponent<character::AIMotor>()) {
      motor->SetControllerEnabled(true);
      motor->ResetRagdoll();
    }
  }
}

void vObjectPooling::SpawnLoot(GameObject& deadObject) {
  if (!AISpawner) return;
  vSpawnerSettings& settings = AISpawner->owner();
  character::ItemCollection* container = nullptr;
  for (const vLootType& entry : settings.table) {
    // Each entry gets its own draw, so one death can drop several items or none: two entries at
    // 0.5 both drop in about a quarter of deaths.
    if (!(Random::value() < entry.dropRate)) continue;
    // The container is made at the first entry that drops and shared by the later ones, so a death
    // without loot leaves no empty container.
    if (!container) {
      if (!settings.collectionObject) return;
      GameObject* drop =
          engine::Instantiate(*settings.collectionObject, deadObject.transform().position(),
                              math::Quaternion::identity());
      // Fires while the new container does not yet hold the items rolled here.
      vSpawnCycle::Fire(settings.onCreate);
      container = drop->GetComponent<character::ItemCollection>();
      if (!container) return;
    }
    const int n = Random::Range(entry.min, entry.max);
    // With n at 3, a stackable item becomes one record of 3 and any other item three records of 1.
    if (entry.item.stackable) {
      container->items.push_back({entry.item.id, n});
    } else {
      for (int i = 0; i < n; ++i) container->items.push_back({entry.item.id, 1});
    }
  }
}
