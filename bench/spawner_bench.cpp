/*
 * Times engine frames while up to four kinds of spawner run, and works out what a spawn pass adds
 * to a plain frame. The spawners share one counter through their onSpawn callbacks, and the
 * benchmark loop compares it before and after a step to decide which of two time totals the frame
 * belongs to. A kill and a pick-up are fed in at intervals to give the spawners gaps to refill.
 * The scene is built after the engine's reset and stepped through a warm-up before any counting
 * starts.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "AllocationCounter.h"
#include "platform/character/AICharacter.h"
#include "platform/character/Character.h"
#include "platform/character/Items.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "world/vSpawnerSettings.h"

using engine::GameObject;
using math::Vector3;

namespace {

constexpr int kFirstWaveFrames = 600;  // 10 s: every spawner has made its first objects
// In frames, and used as the fixed iteration count: 3600 / kFramesPerKill gives 60 calls of
// TakeOne in a run.
constexpr int kMinute = 3600;
constexpr int kFramesPerKill = 60;  // the player takes one enemy and one pick-up a second

GameObject* Enemy() {
  GameObject* enemy = GameObject::CreateTemplate("Enemy");
  enemy->AddComponent<character::Health>();
  enemy->AddComponent<character::AIMotor>();
  return enemy;
}

GameObject* PickUp(const char* name, int id) {
  GameObject* pickUp = GameObject::CreateTemplate(name);
  pickUp->AddComponent<character::ItemCollection>()->items = {{id, 1}};
  return pickUp;
}

// The callback keeps a reference to `passes`, so the vector needs at least one element and must
// outlive the spawner's last call.
vSpawnerSettings* Spawner(const char* name, Vector3 at, std::vector<int>& passes) {
  GameObject* object = GameObject::Create(name);
  object->transform().setPosition(at);
  auto* spawner = object->AddComponent<vSpawnerSettings>();
  spawner->DisableAIOnRadiusDetection = false;
  spawner->minutes = 0;
  spawner->seconds = 5;
  spawner->onSpawn.push_back([&passes] { ++passes[0]; });
  return spawner;
}

// The four kinds: waves of new characters dropping loot, two zones of pooled characters, a
// pooled guard post, and a pooled pick-up field; `pooledOnly` leaves the waves out.
void BuildSpawners(bool pooledOnly, std::vector<int>& passes) {
  GameObject* enemy = Enemy();
  // The ids 1 and 2 match the table entries of the waves and the field below.
  GameObject* loot = PickUp("Loot", 1);
  GameObject* gem = PickUp("Gem", 2);
  // The player, away from every spawner (they spawn while the player is away), carrying what
  // is picked up.
  GameObject* player = GameObject::Create("Player");
  player->tag = "Player";
  player->transform().setPosition({1000, 0, 1000});
  player->AddComponent<character::ItemManager>();
  engine::Batch batch;
  if (!pooledOnly) {
    vSpawnerSettings* waves = Spawner("Waves", {0, 0, 0}, passes);
    waves->SpawnPosition = vPositionType::Automatic;
    waves->TypeSpawn = vSpawnerType::WavesSpawner;
    waves->WavesSpawnerAmount = 1000;
    waves->MaxSpawn = 4;
    waves->AIPrefab = {{enemy, 1}};
    waves->EnableLootsystem = true;
    waves->collectionObject = loot;
    waves->table = {{{.id = 1, .name = "Medkit"}, 1, 1, 1.0f}};
  }
  vSpawnerSettings* zones = Spawner("Zones", {100, 0, 0}, passes);
  zones->SpawnPosition = vPositionType::MultipleZones;
  zones->UsePoolingsystem = vGenerationSystem::Object_Pooling_Beta;
  zones->AIPrefab = {{enemy, 1}};
  for (int i = 0; i < 2; ++i) {
    GameObject* centre = GameObject::Create("Zone");
    centre->transform().setPosition({100, 0, 40.0f * i});
    zones->ZoneToSpawn.push_back({"Zone", centre, 15, true, i == 0 ? 2 : 5});
  }
  vSpawnerSettings* post = Spawner("Post", {200, 0, 0}, passes);
  post->UsePoolingsystem = vGenerationSystem::Object_Pooling_Beta;
  post->MaxSpawn = 3;
  post->AIPrefab = {{enemy, 1}};
  // Five units either side of the post at x = 200.
  for (float x : {195.0f, 205.0f}) {
    GameObject* point = GameObject::Create("Point");
    point->transform().setPosition({x, 0, 0});
    post->TransfornManualPositionSpawn.emplace_back(point);
  }
  vSpawnerSettings* field = Spawner("Field", {300, 0, 0}, passes);
  field->SpawnPosition = vPositionType::Automatic;
  field->SpawnType = vTypeSpawner::Vantor_Item;
  field->UsePoolingsystem = vGenerationSystem::Object_Pooling_Beta;
  field->MaxSpawn = 6;
  field->AutomaticPositionSpawnRadius = 10;
  field->table = {{{.id = 2, .name = "Gem", .dropObject = gem}, 1, 1, 1.0f}};
}

// The player's work: one living character killed, one pick-up and one loot bag taken.
void TakeOne() {
  for (vObjectPooling* companion : engine::All<vObjectPooling>()) {
    auto* life = companion->GetComponent<character::Health>();
    // Companions without Health, such as pooled pick-ups, give null here and are passed over.
    if (life && !life->dead() && !companion->onDeadAI) {
      life->TakeDamage(1000);
      break;
    }
  }
  for (character::ItemCollection* pickUp : engine::All<character::ItemCollection>()) {
    // An object waiting to be destroyed can still be listed; without this check it could be
    // collected a second time.
    if (pickUp->gameObject().destroyQueued()) continue;
    pickUp->Collect();
    break;
  }
}

void BM_Spawners(benchmark::State& state) {
  engine::Engine& e = engine::Engine::get();
  e.Reset();
  engine::Debug::setLogEnabled(false);
  std::vector<int> passes{0};
  BuildSpawners(state.range(0) == 1, passes);
  e.StepFrames(kFirstWaveFrames);
  double passSeconds = 0, otherSeconds = 0;
  long passFrames = 0, frames = 0;
  // Read after the warm-up, so the allocations of building the scene and the first waves are left
  // out.
  const long allocationsBefore = bench::allocations.load();
  for (auto _ : state) {
    // Runs on frames 0, 60, 120 and so on, before `start` is read: its time stays out of the
    // counters below, but its allocations are in allocs_per_frame.
    if (frames++ % kFramesPerKill == 0) TakeOne();
    const int before = passes[0];
    const auto start = std::chrono::steady_clock::now();
    e.Step();
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Several spawners firing in one step still make one pass frame, so the "passes" counter is a
    // number of frames, not of callbacks.
    if (passes[0] != before) {
      passSeconds += took;
      ++passFrames;
    } else {
      otherSeconds += took;
    }
  }
  const long allocations = bench::allocations.load() - allocationsBefore;
  int live = 0;
  for (vObjectPooling* companion : engine::All<vObjectPooling>())
    live += companion->onDeadAI ? 0 : 1;
  state.counters["live_at_end"] = live;
  const double perFrame = otherSeconds / static_cast<double>(frames - passFrames);
  state.counters["ms_per_frame"] = (passSeconds + otherSeconds) * 1e3 / frames;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
  state.counters["passes"] = passFrames;
  // The plain frame's mean is taken off each pass frame. With 10 pass frames totalling 5 ms and a
  // mean of 0.2 ms, (5 - 2) / 10 gives 0.3 ms, reported as 300.
  state.counters["us_per_spawn_pass"] =
      passFrames ? (passSeconds - perFrame * passFrames) * 1e6 / passFrames : 0;
  // Done while `passes` is still alive, since the spawners' callbacks refer to it.
  e.Reset();
}

}  // namespace

// 0: all four spawners; 1: the pooled ones only.
BENCHMARK(BM_Spawners)->Arg(0)->Arg(1)->Iterations(kMinute)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
