// What the advert manager costs the main thread in a frame when nothing is happening.

#include <benchmark/benchmark.h>

#include "ads/AdmobAdsManager.h"
#include "content/ads/AdsContent.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/Engine.h"

namespace {

AdmobAdsManager* startManager(const std::string& profile) {
  engine::Engine::get().Reset();
  ads_sdk::Profile p;
  ads_sdk::Profile::Parse(profile, p);
  ads_sdk::Sdks::configure(p);
  content::BuildAdvertManager();
  engine::Engine::get().RunFor(60);  // every start-up load answered
  return engine::Find<AdmobAdsManager>();
}

void BM_IdleAdvertFrame(benchmark::State& state) {
  AdmobAdsManager* m = startManager("fill,consent=not-required,latency=0.1");
  for (auto _ : state) m->Update();
}
BENCHMARK(BM_IdleAdvertFrame);

}  // namespace

BENCHMARK_MAIN();
