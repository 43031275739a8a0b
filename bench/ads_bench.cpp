// What the advert stack costs the main thread in a frame when nothing is happening.

#include <benchmark/benchmark.h>

#include "ads/AdmobAdsManager.h"
#include "ads/Pacing.h"
#include "content/ads/AdsContent.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/Engine.h"

namespace {

AdmobAdsManager* startManager() {
  engine::Engine::get().Reset();
  ads_sdk::Profile p;
  ads_sdk::Profile::Parse("fill,consent=not-required,latency=0.1", p);
  ads_sdk::Sdks::configure(p);
  content::BuildAdvertManager();
  engine::Engine::get().RunFor(60);  // every start-up load answered
  return engine::Find<AdmobAdsManager>();
}

// The city's per-frame advert components beside the manager: the interstitial reloader and the
// gameplay advert timer, far from running out.
TimerScriptAD* addCityPacing() {
  engine::GameObject::Create("InterstitialReloader")->AddComponent<loadInter>();
  auto* timer = engine::GameObject::Create("AdTimer")->AddComponent<TimerScriptAD>();
  timer->myFloat = 1e9f;
  return timer;
}

void BM_IdleAdvertFrame(benchmark::State& state) {
  AdmobAdsManager* m = startManager();
  for (auto _ : state) m->Update();
}
BENCHMARK(BM_IdleAdvertFrame);

// Every advert Update of a city frame, called directly.
void BM_IdleAdvertPacingFrame(benchmark::State& state) {
  AdmobAdsManager* m = startManager();
  TimerScriptAD* timer = addCityPacing();
  auto* reloader = engine::Find<loadInter>();
  engine::Engine::get().StepFrames(1);
  for (auto _ : state) {
    m->Update();
    reloader->Update();
    timer->Update();
  }
}
BENCHMARK(BM_IdleAdvertPacingFrame);

// Whole engine frames, with (1) and without (0) the advert stack and the city's pacing: the
// difference is the advert work a frame, its dispatch included.
void BM_EngineFrame(benchmark::State& state) {
  engine::Engine::get().Reset();
  if (state.range(0)) {
    startManager();
    addCityPacing();
  }
  engine::Engine::get().StepFrames(1);
  for (auto _ : state) engine::Engine::get().Step();
}
BENCHMARK(BM_EngineFrame)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
