#include "world/vSpawnerSettings.h"

#include <string>

#include "platform/character/Navigation.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"
#include "platform/math/Quaternion.h"

using engine::GameObject;
using math::Vector3;
namespace Random = engine::Random;

namespace {

constexpr const char* kPlayerMissing =
    "Orvane: Player Tag not found in the scene, the system will not work, select another in "
    "general configuration tab";
constexpr float kNavReach = 1000;  // a placed object snaps to the navigation mesh within this

void snapToMesh(Vector3& at) {
  Vector3 on;
  if (auto* mesh = engine::Find<character::NavMeshSurface>();
      mesh && mesh->SamplePosition(at, kNavReach, on))
    at = on;
}

}  // namespace

// ---- picks ----

vFsmAI vSpawnerSettings::PickLootDropFSMAIPrefabs() const {
  const float r = Random::value();
  for (const vFsmAI& entry : AIPrefab) {
    if (r < entry.dropRate) return entry;
  }
  return AIPrefab.front();
}

vFsmAI vSpawnerSettings::PickLootDropFSMPooling() const {
  for (const vFsmAI& entry : PoolingSpawnedList) {
    auto* companion = entry.AIPrefab ? entry.AIPrefab->GetComponent<vObjectPooling>() : nullptr;
    if (entry.dropRate > 0 && companion && companion->onDeadAI) return entry;
  }
  return PoolingSpawnedList.front();
}

vLootType vSpawnerSettings::PickLootDropTable() const {
  for (const vLootType& entry : table) {
    if (entry.dropRate > 0) return entry;
  }
  return table.front();
}

void vSpawnerSettings::Fire(const vListeners& listeners) {
  const vListeners copy = listeners;  // a listener may change the list
  for (const auto& listener : copy) listener();
}

GameObject* vSpawnerSettings::player() {
  if (!player_) player_ = GameObject::FindWithTag(TagPlayer);
  if (!player_ != playerMissingLogged_) {
    playerMissingLogged_ = !player_;
    if (playerMissingLogged_) engine::Debug::Log(kPlayerMissing);
  }
  return player_.get();
}

// ---- set-up ----

// A spawner set up wrong would read past an empty list or revive a destroyed body; each fault
// gets its line, and only the list faults stop it.
bool vSpawnerSettings::setUpSound() const {
  const std::string who = "Spawner " + gameObject().name + ": ";
  if (MaxSpawn < 1) engine::Debug::Log(who + "MaxSpawn below 1, nothing will be spawned");
  bool sound = true;
  if (SpawnType == vTypeSpawner::FSM_AI && AIPrefab.empty()) {
    engine::Debug::Log(who + "no AI templates, nothing will be spawned");
    sound = false;
  }
  if (SpawnType == vTypeSpawner::Vantor_Item && table.empty()) {
    engine::Debug::Log(who + "no items in the table, nothing will be spawned");
    sound = false;
  }
  if (SpawnPosition == vPositionType::Manual && TransfornManualPositionSpawn.empty()) {
    engine::Debug::Log(who + "no manual spawn points, nothing will be spawned");
    sound = false;
  }
  if (SpawnPosition == vPositionType::MultipleZones ||
      SpawnPosition == vPositionType::TerrainBiome) {
    engine::Debug::Log(who + "this placement mode is not available, nothing will be spawned");
    sound = false;
  }
  if (DestroySpawnedObject && UsePoolingsystem == vGenerationSystem::Object_Pooling_Beta) {
    engine::Debug::Log(who + "pooled bodies cannot be destroyed and revived: they are hidden");
  }
  return sound;
}

void vSpawnerSettings::Start() {
  startingPosition = transform().position();
  if (!setUpSound()) {
    setEnabled(false);
    return;
  }
  if (UsePoolingsystem == vGenerationSystem::Instantiate_All_Objects_Stable && minutes <= 0 &&
      seconds <= 4) {
    seconds = 5;
  }
  if (TextWave) TextWave->text.clear();
  if (TextTime) TextTime->text.clear();
  if (GenerateAIOnRadiusAreaSpawner) DistplayertoRespanw = AIDetectPlayerRadius + 5;
  if (SpawnPosition == vPositionType::Manual) {
    for (const auto& point : TransfornManualPositionSpawn) {
      if (!point) continue;
      auto* tracker = point->AddComponent<vManualPosition>();
      tracker->AISpawner = this;
      tracker->AIDetectPlayerRadius = AIDetectPlayerRadius;
      tracker->TagPlayer = TagPlayer;
    }
  }
  if (UsePoolingsystem == vGenerationSystem::Object_Pooling_Beta) {
    if (minutes <= 0 && seconds <= 9) seconds = 10;
    CreatePool();
  }
}

// ---- spawning ----

int vSpawnerSettings::passSize() const {
  return RandomMaxSpawner ? Random::Range(1, MaxSpawn) : MaxSpawn - spawned;
}

void vSpawnerSettings::NewPosition() {
  if (SpawnPosition == vPositionType::Manual) {
    const float a = Random::value() * 3, b = Random::value() * 3;
    const int count = static_cast<int>(TransfornManualPositionSpawn.size());
    // The first point is twice as likely as each other one.
    indexOfDestination = std::max(0, std::min(count - 1, Random::Range(-1, count)));
    if (const auto& point = TransfornManualPositionSpawn[indexOfDestination]) {
      startingPosition = point->transform().position();
    }
    objectPosition = {startingPosition.x + a, startingPosition.y + 0.2f, startingPosition.z + b};
    return;
  }
  const float r = AutomaticPositionSpawnRadius;
  const float a = -r + Random::value() * 2 * r, b = -r + Random::value() * 2 * r;
  objectPosition = {startingPosition.x + a, startingPosition.y + 0.2f, startingPosition.z + b};
  snapToMesh(objectPosition);
}

// A new object from a template picked by drop rate (a random one when there is a single
// entry), listed with its rate and watched by a companion.
GameObject* vSpawnerSettings::makeCopy() {
  const bool ai = SpawnType == vTypeSpawner::FSM_AI;
  GameObject* original = nullptr;
  float rate = 0;
  if (ai) {
    const vFsmAI pick = AIPrefab.size() > 1
                            ? PickLootDropFSMAIPrefabs()
                            : AIPrefab[Random::Range(0, static_cast<int>(AIPrefab.size()))];
    original = pick.AIPrefab.get();
    rate = pick.dropRate;
  } else {
    const vLootType pick = table.size() > 1
                               ? PickLootDropTable()
                               : table[Random::Range(0, static_cast<int>(table.size()))];
    original = pick.item.dropObject.get();
    rate = pick.dropRate;
  }
  if (!original) return nullptr;
  GameObject* copy =
      engine::Instantiate(*original, objectPosition, math::Quaternion::identity(), &transform());
  PoolingSpawnedList.push_back({copy, rate});
  if (auto* motor = copy->GetComponent<character::AIMotor>(); ai && motor && WaypointArea) {
    motor->waypointArea = WaypointArea;
  }
  auto* companion = copy->AddComponent<vObjectPooling>();
  companion->Pool = &gameObject();
  companion->AISpawner = this;
  ++spawned;
  return copy;
}

void vSpawnerSettings::revivePooled() {
  if (PoolingSpawnedList.empty()) return;
  const vFsmAI pick =
      PoolingSpawnedList.size() > 1
          ? PickLootDropFSMPooling()
          : PoolingSpawnedList[Random::Range(0, static_cast<int>(PoolingSpawnedList.size()))];
  auto* companion = pick.AIPrefab ? pick.AIPrefab->GetComponent<vObjectPooling>() : nullptr;
  if (!companion || !companion->onDeadAI) return;  // a living pick revives nothing
  pick.AIPrefab->transform().setPosition(objectPosition);
  pick.AIPrefab->SetActive(true);
  companion->EnableAI(true);
  ++spawned;
}

void vSpawnerSettings::announceWave() {
  if (TypeSpawn == vSpawnerType::WavesSpawner) {
    ++ControlWave;
    Fire(onWaveStart);
    if (TextWave) TextWave->text = "Wave " + std::to_string(ControlWave);
  }
  ControlUpdate = 1;
  Fire(onSpawn);
}

void vSpawnerSettings::CreatePool() {
  objectsToCreate = RandomMaxSpawner ? Random::Range(1, MaxSpawn) : MaxSpawn;
  for (int i = 0; i < objectsToCreate; ++i) {
    NewPosition();
    makeCopy();
  }
  announceWave();
}

void vSpawnerSettings::GetPooledObject() {
  if (spawned >= MaxSpawn) {
    // Back to idle so the next refill starts a countdown; nothing was spawned, nothing is told.
    ControlUpdate = 1;
    return;
  }
  objectsToCreate = passSize();
  for (int i = 0; i < objectsToCreate; ++i) {
    NewPosition();
    if (UsePoolingsystem == vGenerationSystem::Object_Pooling_Beta) {
      revivePooled();
    } else {
      makeCopy();
    }
  }
  announceWave();
}

void vSpawnerSettings::RemoveDeadPooling() {
  if (SpawnType == vTypeSpawner::FSM_AI &&
      UsePoolingsystem == vGenerationSystem::Instantiate_All_Objects_Stable) {
    std::erase_if(PoolingSpawnedList, [](const vFsmAI& entry) {
      if (!entry.AIPrefab) return true;
      auto* motor = entry.AIPrefab->GetComponent<character::AIMotor>();
      if (!motor) return false;
      if (!motor->isDead && motor->currentHealth <= 0) motor->Die();
      return motor->isDead;
    });
  }
  if (!DisableAIOnRadiusDetection) return;
  GameObject* you = player();
  if (!you) return;
  const Vector3 at = you->transform().position();
  for (const vFsmAI& entry : PoolingSpawnedList) {
    GameObject* object = entry.AIPrefab.get();
    if (!object || object->parentObject() != &gameObject()) continue;
    auto* companion = object->GetComponent<vObjectPooling>();
    if (!companion || companion->onDeadAI) continue;
    const float distance = Vector3::Distance(object->transform().position(), at);
    if (distance > AIDetectPlayerRadius) object->SetActive(false);
    if (distance < AIDetectPlayerRadius) object->SetActive(true);
  }
}

// ---- timing ----

void vSpawnerSettings::trackPlayer() {
  GameObject* you = player();
  if (!you) return;
  PlayerDist = Vector3::Distance(you->transform().position(), transform().position());
  if (PlayerDist > AIDetectPlayerRadius && PlayerInArea) {
    PlayerInArea = false;
    Fire(onPlayerExitRadiusAreaSpawner);
  }
  if (PlayerDist < AIDetectPlayerRadius && !PlayerInArea) {
    PlayerInArea = true;
    Fire(onPlayerEnterRadiusAreaSpawner);
  }
}

void vSpawnerSettings::refillCheck() {
  if (TypeSpawn == vSpawnerType::WavesSpawner) {
    if (spawned != 0) return;
    if (ControlWave < WavesSpawnerAmount && MaxSpawn > 0) ObjectDestroyed = true;
    if (ControlWave == WavesSpawnerAmount && Eject1) {
      Fire(onWaveEnd);
      Eject1 = false;
    }
    return;
  }
  if (KeepMaxSpawn && !RandomMaxSpawner ? spawned < MaxSpawn : spawned == 0) {
    ObjectDestroyed = true;
  }
}

void vSpawnerSettings::startRules() {
  if (!ObjectDestroyed || PlayerInArea != GenerateAIOnRadiusAreaSpawner) return;
  const bool inside = GenerateAIOnRadiusAreaSpawner;
  const bool nearEnough = !inside || PlayerDist < DistplayertoRespanw;
  if (TimeToFirtSpawn) {
    if (inside) {
      if (SecondsFistSpawn > 0) --SecondsFistSpawn;
      if (SecondsFistSpawn <= 0) {
        if (respawnTime > 0) --respawnTime;
        if (respawnTime <= 0 && nearEnough && ControlUpdate == 1) {
          ControlUpdate = 2;
          startTimer();
        }
      }
    } else {
      if (respawnTime > 0) --respawnTime;
      if (respawnTime <= 0) {
        if (SecondsFistSpawn > 0) --SecondsFistSpawn;
        if (SecondsFistSpawn <= 0 && ControlUpdate == 1) {
          ControlUpdate = 2;
          startTimer();
        }
      }
    }
    if (TimeToFirtSpawn) return;
  }
  if (respawnTime > 0) --respawnTime;
  if (respawnTime <= 0 && nearEnough && ControlUpdate == 1) {
    ControlUpdate = 2;
    startTimer();
  }
}

void vSpawnerSettings::Update() {
  if (SpawnPosition == vPositionType::Automatic) trackPlayer();
  RemoveDeadPooling();
  refillCheck();
  startRules();
}

void vSpawnerSettings::startTimer() {
  InitGame = true;
  if (TimeToFirtSpawn) {
    TimeToFirtSpawn = false;
    ObjectDestroyed = false;
    respawnTime = SecondsToRespawn;
    GetPooledObject();
    InitGame = false;
  }
  m = minutes;
  s = seconds <= 5 ? 5 : seconds;
  if (TypeSpawn == vSpawnerType::WavesSpawner) WriteTimer(m, s);
  Invoke("UpdateTimer", 1, &vSpawnerSettings::UpdateTimer);
}

void vSpawnerSettings::UpdateTimer() {
  if (!InitGame) return;
  --s;
  if (s <= 0) {
    if (m != 0) {
      --m;
      s = 59;
    } else {
      spawnObjects();
      InitGame = false;
    }
  }
  if (TypeSpawn == vSpawnerType::WavesSpawner) WriteTimer(m, s);
  Invoke("UpdateTimer", 1, &vSpawnerSettings::UpdateTimer);
}

void vSpawnerSettings::WriteTimer(int minutesLeft, int secondsLeft) {
  if (!TextTime) return;
  TextTime->text =
      std::to_string(minutesLeft) + (secondsLeft > 9 ? ":" : ":0") + std::to_string(secondsLeft);
}

void vSpawnerSettings::spawnObjects() {
  ObjectDestroyed = false;
  respawnTime = SecondsToRespawn;
  GetPooledObject();
}

// ---- manual points ----

void vManualPosition::Update() {
  if (!AISpawner) return;
  GameObject* you = AISpawner->player();
  if (!you) return;
  PlayerDist = Vector3::Distance(you->transform().position(), transform().position());
  if (PlayerDist > AIDetectPlayerRadius && PlayerInArea) {
    PlayerInArea = AISpawner->PlayerInArea = false;
    vSpawnerSettings::Fire(AISpawner->onPlayerEnterRadiusAreaSpawner);
  }
  if (PlayerDist < AIDetectPlayerRadius && !PlayerInArea) {
    PlayerInArea = AISpawner->PlayerInArea = true;
    vSpawnerSettings::Fire(AISpawner->onPlayerExitRadiusAreaSpawner);
  }
}

// ---- the companion ----

void vObjectPooling::Start() {
  if (Pool) transform().SetParent(&Pool->transform());
  if (!AISpawner) return;
  if (auto* motor = GetComponent<character::AIMotor>();
      AISpawner->SpawnType == vTypeSpawner::FSM_AI && motor) {
    Health = motor->maxHealth;
    motor->removeComponentsAfterDie = false;
  }
  if (auto* pickUp = GetComponent<character::ItemCollection>();
      AISpawner->SpawnType == vTypeSpawner::Vantor_Item && pickUp) {
    pickUp->onUse.push_back([self = engine::Ref<vObjectPooling>(this)] {
      if (self) self->DesactivateItem();
    });
    if (AISpawner->UsePoolingsystem == vGenerationSystem::Object_Pooling_Beta) {
      pickUp->destroyAfterUse = false;
    }
  }
}

void vObjectPooling::Update() {
  if (!AISpawner || AISpawner->SpawnType != vTypeSpawner::FSM_AI || onDeadAI) return;
  auto* motor = GetComponent<character::AIMotor>();
  if (motor && motor->currentHealth <= 0) OnDead();
}

void vObjectPooling::OnDead() {
  onDeadAI = true;
  if (!AISpawner) return;
  --AISpawner->spawned;
  auto* motor = GetComponent<character::AIMotor>();
  if (motor) motor->SetControllerEnabled(false);
  if (Pool) transform().SetParent(&Pool->transform());
  if (AISpawner->EnableLootsystem) SpawnLoot(gameObject());
  StartCoroutine(putBodyAway());
}

engine::Sequence vObjectPooling::putBodyAway() {
  co_await engine::WaitForSeconds{vSpawnerSettings::kBodySeconds};
  auto* motor = GetComponent<character::AIMotor>();
  if (motor) {
    motor->SetControllerEnabled(true);
    motor->ResetRagdoll();
  }
  const bool revivable =
      AISpawner && AISpawner->UsePoolingsystem == vGenerationSystem::Object_Pooling_Beta;
  if (AISpawner && AISpawner->DestroySpawnedObject && !revivable) {
    engine::Destroy(&gameObject());
  } else {
    gameObject().SetActive(false);
  }
}

void vObjectPooling::DesactivateItem() {
  onDeadAI = true;
  EnableAI(false);
  if (AISpawner) --AISpawner->spawned;
  if (Pool) transform().SetParent(&Pool->transform());
}

void vObjectPooling::EnableAI(bool enable) {
  if (!enable) {
    gameObject().SetActive(false);
    return;
  }
  onDeadAI = false;
  auto* motor = GetComponent<character::AIMotor>();
  if (AISpawner && AISpawner->SpawnType == vTypeSpawner::FSM_AI && motor) {
    motor->AddHealth(0);
    motor->AddHealth(Health);
    motor->SetControllerEnabled(true);
    motor->ResetRagdoll();
  }
}

void vObjectPooling::SpawnLoot(GameObject& deadObject) {
  if (!AISpawner) return;
  character::ItemCollection* container = nullptr;
  for (const vLootType& entry : AISpawner->table) {
    if (!(engine::Random::value() < entry.dropRate)) continue;
    if (!container) {
      if (!AISpawner->collectionObject) return;
      GameObject* drop =
          engine::Instantiate(*AISpawner->collectionObject, deadObject.transform().position(),
                              math::Quaternion::identity());
      vSpawnerSettings::Fire(AISpawner->onCreate);
      container = drop->GetComponent<character::ItemCollection>();
      if (!container) return;
    }
    const int n = engine::Random::Range(entry.min, entry.max);
    if (entry.item.stackable) {
      container->items.push_back({entry.item.id, n});
    } else {
      for (int i = 0; i < n; ++i) container->items.push_back({entry.item.id, 1});
    }
  }
}
