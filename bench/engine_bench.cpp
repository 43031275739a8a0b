// Frame dispatch cost and the headless speed of the tour.

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <chrono>
#include <cstdlib>
#include <new>
#include <sstream>
#include <vector>

#include "NavMeshes.h"
#include "Scenario.h"
#include "Transcript.h"
#include "content/Content.h"
#include "platform/engine/Engine.h"
#include "platform/store/PreferenceStore.h"

namespace {

struct Ticker : engine::Component {
  int frames = 0;
  void Update() override { ++frames; }
};

// Nanoseconds per component per frame for components that only override Update.
void BM_FrameDispatch(benchmark::State& state) {
  engine::Engine& e = engine::Engine::get();
  e.Reset();
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) engine::GameObject::Create("t")->AddComponent<Ticker>();
  e.Step();
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) e.Step();
  double ns =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  state.counters["ns_per_component"] = ns / (static_cast<double>(state.iterations()) * count);
  e.Reset();
}
BENCHMARK(BM_FrameDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Simulated seconds of the tour played per wall-clock second, without the transcript's output.
void BM_TourHeadlessSpeed(benchmark::State& state) {
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    engine::Engine::get().Reset();
    store::Prefs::Install(nullptr);
    store::Prefs::DeleteAll();
    KeepBakedNavMeshes();  // as a session does
    content::RegisterGameContent();
    Scenario scenario;
    std::string error;
    if (!scenario.Parse(content::kTourScript, "tour", error)) state.SkipWithError(error.c_str());
    std::ostringstream sink;
    Transcript transcript(sink, false);
    engine::SceneManager::LoadScene("Splash");
    auto start = std::chrono::steady_clock::now();
    scenario.Run(transcript, false);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += engine::Time::realtimeSinceStartup();
  }
  state.counters["simulated_s_per_wall_s"] = simulated / wall;
  engine::Engine::get().Reset();
}
BENCHMARK(BM_TourHeadlessSpeed)->Unit(benchmark::kMillisecond)->Iterations(3);

double elapsedMs(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

// A part that keeps a reference inside its own object, so a copy has something to point anew.
struct Wheel : engine::Component {
  engine::Ref<engine::GameObject> hub;
  void Update() override {}
};

// Half the objects are roots, each with one child; every object has a per-frame component.
void BuildCrowd(int objects) {
  for (int i = 0; i < objects / 2; ++i) {
    engine::GameObject* root = engine::GameObject::Create("root");
    root->AddComponent<Ticker>();
    engine::GameObject::Create("child", root)->AddComponent<Ticker>();
  }
}

// Milliseconds to destroy a loaded scene of N objects (a load of an empty scene).
void BM_SceneTeardown(benchmark::State& state) {
  engine::Engine& e = engine::Engine::get();
  const int objects = static_cast<int>(state.range(0));
  double ms = 0;
  for (auto _ : state) {
    e.Reset();
    engine::SceneManager::Register("Crowd", [objects] { BuildCrowd(objects); });
    engine::SceneManager::Register("Empty", [] {});
    engine::SceneManager::LoadScene("Crowd");
    e.Step();
    engine::SceneManager::LoadScene("Empty");
    auto start = std::chrono::steady_clock::now();
    e.Step();
    ms += elapsedMs(start);
  }
  state.counters["ms_per_teardown"] = ms / static_cast<double>(state.iterations());
  e.Reset();
}
BENCHMARK(BM_SceneTeardown)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Microseconds per object when every frame spawns N objects from a template (a root, a child
// and a reference between them) and destroys the N spawned the frame before.
void BM_Churn(benchmark::State& state) {
  engine::Engine& e = engine::Engine::get();
  e.Reset();
  const int count = static_cast<int>(state.range(0));
  engine::GameObject* tpl = engine::GameObject::CreateTemplate("spawned");
  engine::GameObject* hub = engine::GameObject::Create("hub", tpl);
  tpl->AddComponent<Wheel>()->hub = hub;
  hub->AddComponent<Ticker>();
  std::vector<engine::GameObject*> alive;
  auto frame = [&] {
    for (engine::GameObject* o : alive) engine::Destroy(o);
    alive.clear();
    for (int i = 0; i < count; ++i) alive.push_back(engine::Instantiate(*tpl));
    e.Step();
  };
  frame();
  double ms = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    frame();
    ms += elapsedMs(start);
  }
  state.counters["us_per_object"] = ms * 1000 / (static_cast<double>(state.iterations()) * count);
  e.Reset();
}
BENCHMARK(BM_Churn)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

struct Sought : engine::Component {};

// Nanoseconds per registry lookup of one component among 3,000 live objects; `hidden` puts the
// sought one on a hidden object for the lookup that finds disabled components too.
template <Sought* (*Lookup)(), bool hidden>
void BM_Lookup(benchmark::State& state) {
  engine::Engine& e = engine::Engine::get();
  e.Reset();
  BuildCrowd(3000);
  engine::GameObject::Create("sought")->AddComponent<Sought>()->gameObject().SetActive(!hidden);
  e.Step();
  constexpr int kLookups = 1000;
  double ms = 0;
  long allocated = 0;
  for (auto _ : state) {
    long before = bench::allocations.load();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kLookups; ++i) benchmark::DoNotOptimize(Lookup());
    ms += elapsedMs(start);
    allocated += bench::allocations.load() - before;
  }
  double lookups = static_cast<double>(state.iterations()) * kLookups;
  state.counters["ns_per_lookup"] = ms * 1e6 / lookups;
  state.counters["allocs_per_lookup"] = static_cast<double>(allocated) / lookups;
  e.Reset();
}
BENCHMARK(BM_Lookup<&engine::Find<Sought>, false>)->Name("BM_Find");
BENCHMARK(BM_Lookup<&engine::FindIncludingDisabled<Sought>, true>)
    ->Name("BM_FindIncludingDisabled");

}  // namespace

BENCHMARK_MAIN();
