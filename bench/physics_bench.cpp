#include <benchmark/benchmark.h>

#include "content/vehicles/VehicleContent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {

// Short runs keep every car on the ground: a long one ends with the cars off the far end,
// falling through empty space, which is much cheaper than driving.
constexpr int kStepsPerRun = 300;

// Each car in a lane of its own, 10 m apart across and 20 m along, so no two ever touch.
void StartRun(int cars) {
  engine::Engine::get().Reset();
  content::BuildTestGround();
  for (int i = 0; i < cars; ++i) {
    math::Vector3 at{-170.0f + 10.0f * (i % 35), 0.3f, -190.0f + 20.0f * (i / 35)};
    vehicle::CarController* car = content::SpawnPlayerCar("Hatchback", at);
    content::HoldInputs(*car, {.throttle = 0.6f, .steer = 0.1f});
  }
  engine::Engine::get().RunFor(1.0f);
}

}  // namespace

// Cost of one physics step with N cars driving on the test ground.
static void BM_PhysicsStepWithCars(benchmark::State& state) {
  engine::Debug::setLogEnabled(false);
  const int cars = static_cast<int>(state.range(0));
  int steps = 0;
  for (auto _ : state) {
    if (steps++ % kStepsPerRun == 0) {
      state.PauseTiming();
      StartRun(cars);
      state.ResumeTiming();
    }
    engine::Engine::get().Step(engine::Engine::kFixedStep);
  }
  state.counters["us_per_car_step"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * cars,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
  engine::Engine::get().Reset();
}
BENCHMARK(BM_PhysicsStepWithCars)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
