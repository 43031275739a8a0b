#include <benchmark/benchmark.h>

#include "content/Content.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UI.h"
#include "rewards/FortuneWheel.h"
#include "rewards/RewardTimer.h"

namespace {

// The main menu with the calendar counting down and the wheel panel open.
void OpenMenu(bool wheelOpen) {
  auto& engine = engine::Engine::get();
  engine.Reset();  // a fresh in-memory save
  content::RegisterGameContent();
  engine::Clock::set(*engine::Clock::ParseTime("2026-12-24T10:00:00"));
  engine::SceneManager::LoadScene("MainMenu");
  engine.StepFrames(2);
  ui::FindButton("ClaimDay0")->Click();
  if (wheelOpen) ui::FindButton("SpinAndWin")->Click();
  engine.StepFrames(2);
}

// One 60 Hz menu frame while the wheel turns: rotation, pointer, pegs, chasing lights, countdown.
void BM_MenuFrameWithTurningWheel(benchmark::State& state) {
  OpenMenu(true);
  FortuneWheel* wheel = FortuneWheel::Instance();
  long turning = 0;
  for (auto _ : state) {
    // Each free spin restarts the turn, so every measured frame is a turning one.
    if (!wheel->spinning || engine::Time::frameCount() % 300 == 0) wheel->RestartSpin();
    engine::Engine::get().Step();
    turning += wheel->spinning;
  }
  state.counters["turning_share"] = static_cast<double>(turning) / state.iterations();
}
BENCHMARK(BM_MenuFrameWithTurningWheel)->Unit(benchmark::kMicrosecond);

// The calendar's readiness check, which runs in every physics step.
void BM_CalendarCheck(benchmark::State& state) {
  OpenMenu(false);
  RewardTimer* timer = RewardTimer::Instance.get();
  for (auto _ : state) timer->FixedUpdate();
}
BENCHMARK(BM_CalendarCheck);

}  // namespace

BENCHMARK_MAIN();
