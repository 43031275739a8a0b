// What the window asks the audio state for once a frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/EngineSound.h"
#include "platform/engine/Engine.h"

namespace {

// Microseconds per `audio::Playing()` with N sources in the scene, a third of them playing,
// a dozen one-shots sounding and one engine.
void BM_Heard(benchmark::State& state) {
  engine::Engine& e = engine::Engine::get();
  e.Reset();
  audio::AudioClip loop("Loop", 10), click("Click", 60);
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    auto* source = engine::GameObject::Create("s")->AddComponent<audio::AudioSource>();
    source->clip = &loop;
    source->loop = true;
    if (i % 3 == 0) source->Play();
    if (i < 12) source->PlayOneShot(&click);
  }
  engine::GameObject::Create("e")->AddComponent<audio::EngineSound>()->engineCurrentRPM = 3000;
  e.Step();
  std::size_t heard = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::vector<audio::Voice> voices = audio::Playing();
    heard = voices.size();
    benchmark::DoNotOptimize(voices.data());
  }
  const double us =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  state.counters["us_per_call"] = us / static_cast<double>(state.iterations());
  state.counters["voices"] = static_cast<double>(heard);
  e.Reset();
}
BENCHMARK(BM_Heard)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
