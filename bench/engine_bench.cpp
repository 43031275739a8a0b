// Frame dispatch cost and the headless speed of the tour.

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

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
    Scenario scenario;
    std::string error;
    if (!scenario.Parse(content::kTourScript, "tour", error)) state.SkipWithError(error.c_str());
    std::ostringstream sink;
    Transcript transcript(sink, false);
    content::RegisterGameContent();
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

}  // namespace

BENCHMARK_MAIN();
