#include <benchmark/benchmark.h>

#include "content/vehicles/VehicleContent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

// Cost of one physics step with N cars driving side by side on the test ground.
static void BM_PhysicsStepWithCars(benchmark::State& state) {
  engine::Engine::get().Reset();
  engine::Debug::setLogEnabled(false);
  content::BuildTestGround();
  const int cars = static_cast<int>(state.range(0));
  for (int i = 0; i < cars; ++i) {
    float x = -150 + 300.0f * i / std::max(cars, 1);
    vehicle::CarController* car = content::SpawnPlayerCar("Hatchback", {x, 0.3f, -150});
    content::HoldInputs(*car, {.throttle = 0.6f, .steer = 0.1f});
  }
  engine::Engine::get().RunFor(1.0f);
  for (auto _ : state) engine::Engine::get().Step(engine::Engine::kFixedStep);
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
