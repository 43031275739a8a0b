#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "content/vehicles/VehicleContent.h"
#include "platform/character/Character.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/World.h"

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
    content::HoldInputs(*car, {.throttleInput = 0.6f, .steerInput = 0.1f});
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

namespace {

using Clock = std::chrono::steady_clock;

// Walkers on a grid 3 m apart, each walking in a slow circle of its own.
void AddWalkers(int count) {
  engine::Batch batch;
  for (int i = 0; i < count; ++i) {
    auto* o = engine::GameObject::Create("Walker");
    o->transform().setPosition({-150.0f + 3.0f * (i % 100), 0, -150.0f + 3.0f * (i / 100)});
    auto* input = o->AddComponent<character::CharacterInput>();
    input->move = {0.3f, 1};
    character::WalkingCharacter::AddTo(*o)->input = input;
  }
}

// Trigger boxes on a grid high above the ground, where nothing ever enters them.
void AddIdleTriggers(int count) {
  engine::Batch batch;
  for (int i = 0; i < count; ++i) {
    auto* o = engine::GameObject::Create("Spot");
    o->transform().setPosition({-190.0f + 4.0f * (i % 100), 50, -190.0f + 4.0f * (i / 100)});
    auto* box = o->AddComponent<physics::BoxCollider>();
    box->setTrigger(true);
    box->setSize({2, 2, 2});
  }
}

void StartWalkers(int walkers) {
  engine::Engine::get().Reset();
  content::BuildTestGround();
  AddWalkers(walkers);
  engine::Engine::get().RunFor(0.2f);
}

double SecondsPerStep(int steps) {
  auto start = Clock::now();
  for (int i = 0; i < steps; ++i) engine::Engine::get().Step(engine::Engine::kFixedStep);
  return std::chrono::duration<double>(Clock::now() - start).count() / steps;
}

}  // namespace

// One 60 Hz frame with N characters walking on the test ground (two rays each per step), and how
// many rays a frame the ray grid left to Bullet's broadphase walk.
static void BM_Walkers(benchmark::State& state) {
  engine::Debug::setLogEnabled(false);
  const int walkers = static_cast<int>(state.range(0));
  int frames = 0;
  double seconds = 0;
  std::uint64_t walked = 0;
  for (auto _ : state) {
    if (frames++ % kStepsPerRun == 0) {
      state.PauseTiming();
      StartWalkers(walkers);
      state.ResumeTiming();
    }
    const std::uint64_t walkedBefore = physics::World::get().raysWalked();
    auto start = Clock::now();
    engine::Engine::get().Step();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    walked += physics::World::get().raysWalked() - walkedBefore;
  }
  state.counters["ms_per_frame"] = seconds * 1000 / frames;
  state.counters["rays_walked_per_frame"] = double(walked) / frames;
  engine::Engine::get().Reset();
}
BENCHMARK(BM_Walkers)->Arg(100)->Arg(300)->Arg(600)->Arg(2000)->Unit(benchmark::kMillisecond);

// What N idle triggers add to a step of 20 walkers: the step time with them minus the step time
// without them, measured in the same run, divided by N.
static void BM_IdleTriggers(benchmark::State& state) {
  engine::Debug::setLogEnabled(false);
  const int triggers = static_cast<int>(state.range(0));
  constexpr int kSteps = 200;
  double with = 0, without = 0;
  long runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    StartWalkers(20);
    state.ResumeTiming();
    without += SecondsPerStep(kSteps);
    state.PauseTiming();
    AddIdleTriggers(triggers);
    SecondsPerStep(5);  // builds the new triggers
    state.ResumeTiming();
    with += SecondsPerStep(kSteps);
    ++runs;
  }
  state.counters["ns_per_trigger"] = (with - without) / runs / triggers * 1e9;
  engine::Engine::get().Reset();
}
BENCHMARK(BM_IdleTriggers)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

namespace {

// Counts the collision Stays its object receives, and overrides nothing else.
class StayListener : public engine::Component {
 public:
  long stays = 0;
  void OnCollisionStay(physics::Collision& /*collision*/) override { ++stays; }
};

// N boxes in a grid on a floor, 2 m apart, asleep once settled: resting on it (touching), or the
// same boxes held 10 m above it (not touching), optionally each with a Stay listener.
void StartBoxes(int count, bool touching, bool listening) {
  engine::Engine::get().Reset();
  auto* floor = engine::GameObject::Create("Floor");
  floor->transform().setPosition({0, -0.5f, 0});
  floor->AddComponent<physics::BoxCollider>()->setSize({400, 1, 400});
  engine::Batch batch;
  for (int i = 0; i < count; ++i) {
    auto* o = engine::GameObject::Create("Box");
    o->transform().setPosition(
        {-100.0f + 2.0f * (i % 100), touching ? 0.5f : 10.0f, -100.0f + 2.0f * (i / 100)});
    o->AddComponent<physics::BoxCollider>();
    o->AddComponent<physics::Rigidbody>()->useGravity = touching;
    if (listening) o->AddComponent<StayListener>();
  }
}

double SecondsPerPhysicsStep(int steps) {
  auto start = Clock::now();
  for (int i = 0; i < steps; ++i) physics::World::get().Step(engine::Engine::kFixedStep);
  return std::chrono::duration<double>(Clock::now() - start).count() / steps;
}

}  // namespace

// What a touching pair costs a physics step: N boxes resting asleep on a floor against the same
// boxes asleep in the air, divided by N; with nobody listening and with a Stay listener on each.
static void BM_TouchingPairs(benchmark::State& state) {
  engine::Debug::setLogEnabled(false);
  const int boxes = static_cast<int>(state.range(0));
  constexpr int kSteps = 500;
  double apart = 0, touching = 0, listened = 0;
  long stays = 0;
  for (auto _ : state) {
    auto measure = [&](bool touch, bool listen) {
      state.PauseTiming();
      StartBoxes(boxes, touch, listen);
      engine::Engine::get().RunFor(4);  // settled and asleep
      state.ResumeTiming();
      return SecondsPerPhysicsStep(kSteps);
    };
    apart += measure(false, false);
    touching += measure(true, false);
    listened += measure(true, true);
    for (auto* l : engine::FindObjectsOfType<StayListener>()) stays += l->stays;
  }
  auto perPair = [&](double s) {
    return (s - apart) / static_cast<double>(state.iterations()) / boxes * 1e9;
  };
  state.counters["ns_per_pair_no_listener"] = perPair(touching);
  state.counters["ns_per_pair_stay_listener"] = perPair(listened);
  state.counters["stays_per_pair_step"] = static_cast<double>(stays) /
                                          static_cast<double>(state.iterations()) / boxes /
                                          (kSteps + 4 * 60);
  engine::Engine::get().Reset();
}
BENCHMARK(BM_TouchingPairs)->Arg(1000)->Unit(benchmark::kMillisecond);

// Building N static triggers laid out in rows: the physics step after they are made, which
// builds them into the trigger world.
static void BM_TriggerBuild(benchmark::State& state) {
  engine::Debug::setLogEnabled(false);
  const int triggers = static_cast<int>(state.range(0));
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Engine::get().Reset();
    {
      engine::Batch batch;
      for (int i = 0; i < triggers; ++i) {
        auto* o = engine::GameObject::Create("Spot");
        o->transform().setPosition({-190.0f + 4.0f * (i % 100), 1, -190.0f + 4.0f * (i / 100)});
        auto* box = o->AddComponent<physics::BoxCollider>();
        box->setTrigger(true);
        box->setSize({2, 2, 2});
      }
    }
    state.ResumeTiming();
    auto start = Clock::now();
    physics::World::get().Step(engine::Engine::kFixedStep);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["ms_per_build"] = seconds * 1000 / static_cast<double>(state.iterations());
  engine::Engine::get().Reset();
}
BENCHMARK(BM_TriggerBuild)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A steady physics step: three cars driving, 30 walkers and 100 triggers, some walked through.
constexpr float kWarmUpSeconds = 60;
// The frame is run by hand so the count covers the walkers' rays and the physics step alone.
static void BM_SteadyStep(benchmark::State& state) {
  engine::Debug::setLogEnabled(false);
  engine::Engine::get().Reset();
  content::BuildTestGround();
  std::vector<vehicle::CarController*> cars;
  for (int i = 0; i < 3; ++i) {
    cars.push_back(content::SpawnPlayerCar("Hatchback", {-20.0f + 10 * i, 0.3f, -100}));
    content::HoldInputs(*cars.back(), {.throttleInput = 0.5f, .steerInput = 0.05f});
  }
  AddWalkers(30);
  {
    engine::Batch batch;
    for (int i = 0; i < 100; ++i) {
      auto* o = engine::GameObject::Create("Spot");
      o->transform().setPosition({-150.0f + 3.0f * (i % 30), 1, -140.0f + 10.0f * (i / 30)});
      auto* box = o->AddComponent<physics::BoxCollider>();
      box->setTrigger(true);
      box->setSize({2, 2, 2});
    }
  }
  // The pair and event pools grow to the crowd's working size (and double past it) in its first
  // minute; the count covers the steps after that.
  engine::Engine::get().RunFor(kWarmUpSeconds);
  engine::Engine::get().Step(engine::Engine::kFixedStep);  // game time now moves by whole steps
  auto walkers = engine::FindObjectsOfType<character::WalkingCharacter>();
  long counted = 0;
  for (auto _ : state) {
    for (vehicle::CarController* car : cars) car->FixedUpdate();
    long before = bench::allocations.load();
    for (character::WalkingCharacter* w : walkers) w->FixedUpdate();
    physics::World::get().Step(engine::Engine::kFixedStep);
    counted += bench::allocations.load() - before;
  }
  state.counters["allocs_per_step"] =
      static_cast<double>(counted) / static_cast<double>(state.iterations());
  engine::Engine::get().Reset();
}
BENCHMARK(BM_SteadyStep)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
