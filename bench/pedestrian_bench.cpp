#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "content/Content.h"
#include "platform/character/Navigation.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"
#include "world/Pedestrians.h"

using engine::GameObject;
using math::Vector3;

namespace {

constexpr int kWarmUpFrames = 60;
constexpr float kCameraCircle = 30;  // metres; the camera drives a circle through the spawn field
constexpr float kDespawnRadius = 80;

// N pooled walkers on a field of spawn points 300 m across, around a camera that drives a circle
// through it, so every frame some walkers fall beyond the radius and come back at a spawn point.
struct Population {
  GameObject* camera;
};

Population MakePopulation(int walkers) {
  engine::Engine::get().Reset();
  GameObject* tpl = GameObject::CreateTemplate("Walker");
  tpl->AddComponent<Civilian>();
  GameObject* camera = GameObject::Create("Camera");
  engine::Batch batch;
  auto* population = GameObject::Create("Population")->AddComponent<PopulationManager>();
  population->cameraTransform = camera;
  population->entityPrefab = tpl;
  for (int x = -90; x <= 90; x += 20) {
    for (int z = -90; z <= 90; z += 20) {
      population->spawnPoints.push_back({static_cast<float>(x), 0, static_cast<float>(z)});
    }
  }
  population->despawnRadius = kDespawnRadius;
  population->maxEntities = walkers;
  return {camera};
}

void BM_Pedestrians(benchmark::State& state) {
  engine::Debug::setLogEnabled(false);
  const auto walkers = static_cast<int>(state.range(0));
  Population p = MakePopulation(walkers);
  engine::Engine& e = engine::Engine::get();
  e.StepFrames(kWarmUpFrames);
  double seconds = 0;
  long frames = 0;
  for (auto _ : state) {
    const float t = static_cast<float>(frames++) / 60.0f * 0.5f;
    p.camera->transform().setPosition(
        {kCameraCircle * std::cos(t), 0, kCameraCircle * std::sin(t)});
    const auto start = std::chrono::steady_clock::now();
    e.Step();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double perFrame = seconds / static_cast<double>(frames);
  state.counters["ms_per_frame"] = perFrame * 1e3;
  state.counters["us_per_walker"] = perFrame * 1e6 / walkers;
  e.Reset();
}

// The real city's navigation mesh, built from its static colliders as the scene is built; the
// argument, when not 0, is another cell size in centimetres.
void LoadCity() {
  engine::Debug::setLogEnabled(false);
  engine::Engine::get().Reset();
  content::RegisterGameContent();
  engine::SceneManager::LoadScene("Gameplay_1");
  engine::Engine::get().StepFrames(2);
}

void BM_NavMeshBuild(benchmark::State& state) {
  LoadCity();
  auto* surface = engine::Find<character::NavMeshSurface>();
  if (state.range(0) > 0) surface->cellSize = static_cast<float>(state.range(0)) / 100;
  for (auto _ : state) benchmark::DoNotOptimize(surface->Build());
  state.counters["polygons"] = surface->polygonCount();
  engine::Engine::get().Reset();
}

// The creator's placement query: the nearest mesh point within 200 m of a random point in a
// 200 m ball around the centre.
void BM_NearestNavPoint(benchmark::State& state) {
  LoadCity();
  auto* surface = engine::Find<character::NavMeshSurface>();
  Vector3 hit;
  long found = 0, queries = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    found += surface->SamplePosition(engine::Random::insideUnitSphere() * 200, 200, hit) ? 1 : 0;
    ++queries;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["us_per_query"] = seconds * 1e6 / static_cast<double>(queries);
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(queries);
  engine::Engine::get().Reset();
}

}  // namespace

BENCHMARK(BM_Pedestrians)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavMeshBuild)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestNavPoint)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
