#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "content/Content.h"
#include "content/city/DriftAndFuel.h"
#include "content/vehicles/VehicleContent.h"
#include "gameplay/CarAids.h"
#include "platform/character/Character.h"
#include "platform/character/Weapons.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/World.h"
#include "platform/render/Light.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/AIDriver.h"
#include "platform/vehicle/SceneRegistry.h"
#include "vehicles/Lod.h"
#include "vehicles/PoliceLights.h"
#include "world/PoliceStars.h"
#include "world/PursuitUnits.h"
#include "world/Weapons.h"

using engine::GameObject;
using math::Vector3;

namespace {

// What fills the city for one run.
struct Crowd {
  int aiCars = 0;
  int walkers = 0;
  int triggers = 0;
  bool player = false;
  bool driftAndFuel = false;  // the traffic carries the drift scorer, fuel tank and health
  bool nearMiss = false;      // the traffic carries near-miss detectors
  bool police = false;  // a chase of the player: pursuit cars, the helicopter, spikes and guns
};

constexpr Crowd kBusy{50, 300, 200, true};
constexpr int kPursuitCars = 10;
constexpr int kFiringCars = 2;
constexpr int kExtraSpikePosts = 2;  // beside the city's own two
// A loop of road around the blocks, well inside the city's ground.
constexpr float kLoopHalfSize = 150;
constexpr int kWarmUpFrames = 120;
// Longer runs would take the walkers and cars far from where they started; rebuild after this.
constexpr int kFramesPerRun = 1800;

// Walks in a slow circle of its own, as a pedestrian wandering a pavement would.
class Wander : public engine::Component {
 public:
  engine::Ref<character::CharacterInput> input;
  float phase = 0;

  void Update() override {
    float t = engine::Time::time() * 0.3f + phase;
    input->move = {std::sin(t), std::cos(t)};
  }
};

// A challenge or mission spot nobody is standing in.
class Spot : public engine::Component {
 public:
  int entered = 0;
  void OnTriggerEnter(physics::Collider& /*other*/) override { ++entered; }
};

GameObject* Route(float half) {
  GameObject* route = GameObject::Create("Route");
  const Vector3 corners[] = {
      {-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
  for (Vector3 c : corners) GameObject::Create("Waypoint", route)->transform().setPosition(c);
  return route;
}

void LoopOfCars(const GameObject& tpl, int count, float half) {
  GameObject* route = Route(half);
  for (int i = 0; i < count; ++i) {
    int side = i % 4;
    float along = -half + 2 * half * float(i / 4 + 1) / float(count / 4 + 2);
    const Vector3 starts[] = {
        {along, 0.3f, -half}, {half, 0.3f, along}, {-along, 0.3f, half}, {-half, 0.3f, -along}};
    const float headings[] = {90, 0, 270, 180};
    auto* car = vehicle::VehicleSpawner::SpawnVehicle(
        tpl, starts[side], math::Quaternion::Euler(0, headings[side], 0), false, true, true);
    auto* ai = car->gameObject().GetComponentInChildren<vehicle::AIDriver>();
    ai->waypointsContainer = route;
    ai->currentWaypointIndex = (side + 1) % 4;
    ai->targetSpeed = 40;
  }
}

// Up to this many cars share a loop; more drive loops of their own further out.
constexpr int kCarsPerLoop = 50;
constexpr float kLoopSpacing = 5;

// Cars spread along the loop's four sides, each heading for the next corner.
void AICars(int count, bool driftAndFuel, bool nearMiss) {
  GameObject* tpl = engine::CopyAsTemplate(*content::CarTemplate("Hatchback"), "TrafficCar");
  if (driftAndFuel) content::EquipDriveable(*tpl);
  // The cars' own layer is also the streets' and the buildings', so the rays hit often: the
  // cost of tracking a car beside, not only of missing.
  if (nearMiss) tpl->AddComponent<NearMissDetector>()->trafficCarsLayer = engine::LayerMask::Bit(0);
  GameObject::Create("AI", tpl)->AddComponent<vehicle::AIDriver>();
  for (int first = 0; first < count; first += kCarsPerLoop) {
    float half = kLoopHalfSize + kLoopSpacing * float(first / kCarsPerLoop);
    LoopOfCars(*tpl, std::min(kCarsPerLoop, count - first), half);
  }
}

// Pedestrians on a grid in the open squares between the loop and the blocks; a crowd larger
// than the busy city's stands closer together, so it stays on that ground.
void Walkers(int count) {
  bool dense = count > kBusy.walkers;
  int columns = dense ? 60 : 20;
  float across = dense ? 4 : 12, along = dense ? 2.5f : 5;
  for (int i = 0; i < count; ++i) {
    GameObject* o = GameObject::Create("Pedestrian" + std::to_string(i));
    o->transform().setPosition({-110.0f + across * float(i % columns) - (dense ? 8.0f : 0.0f), 0,
                                60.0f + along * float(i / columns)});
    auto* walker = character::WalkingCharacter::AddTo(*o);
    o->tag = "Untagged";  // only the player is "Player"
    walker->input = o->AddComponent<character::CharacterInput>();
    auto* wander = o->AddComponent<Wander>();
    wander->input = walker->input;
    wander->phase = float(i);
  }
}

// Strobing lights on a pursuit car's roof.
void LightBar(GameObject& car) {
  GameObject* bar = GameObject::Create("PoliceLights", &car);
  auto* lights = bar->AddComponent<MOTX_PoliceLights>();
  for (int i = 0; i < 2; ++i) {
    lights->redLights.emplace_back(GameObject::Create("Red", bar)->AddComponent<render::Light>());
    lights->blueLights.emplace_back(GameObject::Create("Blue", bar)->AddComponent<render::Light>());
  }
  lights->SetSiren(true);
}

// A chase of the player's car: pursuit cars behind it on the loop (two of them firing), the
// helicopter on it, and two more spike posts beside the loop far from it, so they cycle strips.
void Police(vehicle::CarController& quarry) {
  PoliceStarsManage* police = PoliceStarsManage::instance();
  police->starActiveNumber = 3;  // wanted, so the arrest looks at the pursuit cars
  GameObject* tpl = engine::CopyAsTemplate(*content::CarTemplate("Hatchback"), "PursuitCar");
  auto* driver = GameObject::Create("AI", tpl)->AddComponent<vehicle::AIDriver>();
  driver->targetSpeed = 70;
  driver->followDistance = 6;
  tpl->AddComponent<PursuitContact>();
  LightBar(*tpl);
  for (int i = 0; i < kPursuitCars; ++i) {
    const Vector3 start{-60.0f + 12.0f * float(i), 0.3f, 100};
    auto* car = vehicle::VehicleSpawner::SpawnVehicle(*tpl, start, {}, false, true, true);
    car->gameObject().GetComponentInChildren<vehicle::AIDriver>()->targets = {&quarry.gameObject()};
    police->policeCarPrefabs.emplace_back(&car->gameObject());
    if (i >= kFiringCars) continue;
    GameObject* muzzle = GameObject::Create("Gun", &car->gameObject());
    muzzle->transform().setLocalPosition({0, 0.9f, 2.6f});
    auto* gun = muzzle->AddComponent<character::WeaponLauncher>();
    gun->ammunition = 1 << 20;
    auto* shooter = car->gameObject().AddComponent<CarShooter>();
    shooter->weapon = gun;
    shooter->SetShootingTrue();
  }
  HeliChase* heli = police->policeHelicopter.get();
  heli->ChaseTarget = &quarry.gameObject();
  heli->gameObject().SetActive(true);
  for (int i = 0; i < kExtraSpikePosts; ++i) {
    engine::Batch batch;
    GameObject* post = GameObject::Create("SpikePost");
    post->transform().setPosition({-180.0f + 360.0f * float(i), 0, 0});
    auto* spawner = post->AddComponent<PoliceSpikeSpawner>();
    GameObject* strip = GameObject::Create("Strip", post);
    strip->AddComponent<physics::BoxCollider>()->setTrigger(true);
    strip->AddComponent<SpikeStrip>();
    spawner->spike = strip;
  }
}

// Spots in a row beyond the loop, where nothing drives or walks.
void Spots(int count) {
  for (int i = 0; i < count; ++i) {
    GameObject* o = GameObject::Create("Spot" + std::to_string(i));
    o->transform().setPosition(
        {-190.0f + 2.0f * float(i % 190), 1, -190.0f - 4.0f * float(i / 190)});
    auto* box = o->AddComponent<physics::BoxCollider>();
    box->setTrigger(true);
    box->setSize({1.5f, 2, 1.5f});
    o->AddComponent<Spot>();
  }
}

// A save on disk, as the game has: the fuel level's writes go to SQLite, not to memory.
store::PreferenceStore& DiskSave() {
  static store::PreferenceStore save(std::filesystem::temp_directory_path() /
                                     ("drivetown-city-bench-" + std::to_string(::getpid())));
  return save;
}

void StartRun(const Crowd& crowd) {
  engine::Engine::get().Reset();
  if (crowd.driftAndFuel) store::Prefs::Install(&DiskSave());
  content::RegisterGameContent();
  engine::SceneManager::LoadScene("Gameplay_1");
  engine::Engine::get().RunFor(7);  // the level's countdown
  AICars(crowd.aiCars, crowd.driftAndFuel, crowd.nearMiss);
  Walkers(crowd.walkers);
  Spots(crowd.triggers);
  if (crowd.player) {
    // Circles the open ground north of the blocks.
    auto* car = content::SpawnPlayerCar("SportsCar", {0, 0.3f, 120}, 90);
    content::HoldInputs(*car, {.throttleInput = 0.5f, .steerInput = 0.3f});
    if (crowd.police) Police(*car);
  }
  engine::Engine::get().StepFrames(kWarmUpFrames);
}

// Times the physics world's share of each step.
class TimedPhysics : public engine::Engine::PhysicsSystem {
 public:
  double seconds = 0;
  void Step(float dt) override {
    auto start = std::chrono::steady_clock::now();
    physics::World::get().Step(dt);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

void RunCity(benchmark::State& state, const Crowd& crowd) {
  engine::Debug::setLogEnabled(false);
  TimedPhysics physicsTimer;
  int frames = 0;
  double frameSeconds = 0, physicsSeconds = 0;
  long frameAllocations = 0;
  for (auto _ : state) {
    if (frames++ % kFramesPerRun == 0) {
      state.PauseTiming();
      physicsSeconds += physicsTimer.seconds;
      StartRun(crowd);
      engine::Engine::get().setPhysicsSystem(&physicsTimer);
      physicsTimer.seconds = 0;
      state.ResumeTiming();
    }
    long allocationsBefore = bench::allocations.load();
    auto start = std::chrono::steady_clock::now();
    engine::Engine::get().Step();
    frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frameAllocations += bench::allocations.load() - allocationsBefore;
  }
  physicsSeconds += physicsTimer.seconds;
  auto perFrame = [&](double total) {
    return benchmark::Counter(total * 1000 / static_cast<double>(state.iterations()));
  };
  state.counters["ms_per_frame"] = perFrame(frameSeconds);
  state.counters["physics_ms_per_frame"] = perFrame(physicsSeconds);
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(frameAllocations) /
                                                          static_cast<double>(state.iterations()));
  engine::Engine::get().setPhysicsSystem(&physics::World::get());
  engine::Engine::get().Reset();
}

// The city with N cars and M walkers (and the busy city's spots and player), in turn with the
// cars alone and the walkers alone, a run of each; reports the three and how the whole compares
// with the sum of its parts, and how many rays a frame walked Bullet's broadphase.
void RunCityScale(benchmark::State& state) {
  engine::Debug::setLogEnabled(false);
  const int cars = static_cast<int>(state.range(0)), walkers = static_cast<int>(state.range(1));
  const Crowd crowds[3] = {
      {cars, walkers, kBusy.triggers, true}, {.aiCars = cars}, {.walkers = walkers}};
  double seconds[3] = {0, 0, 0};
  long frames[3] = {0, 0, 0};
  long frame = 0;
  std::uint64_t walked = 0;  // rays the ray grid left to Bullet's broadphase walk
  int run = 0;
  for (auto _ : state) {
    if (frame++ % kFramesPerRun == 0) {
      state.PauseTiming();
      run = static_cast<int>((frame - 1) / kFramesPerRun % 3);
      StartRun(crowds[run]);
      state.ResumeTiming();
    }
    const std::uint64_t walkedBefore = physics::World::get().raysWalked();
    auto start = std::chrono::steady_clock::now();
    engine::Engine::get().Step();
    seconds[run] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    walked += physics::World::get().raysWalked() - walkedBefore;
    ++frames[run];
  }
  auto perFrame = [&](int i) { return frames[i] ? seconds[i] * 1000 / double(frames[i]) : 0; };
  state.counters["ms_per_frame"] = perFrame(0);
  state.counters["cars_ms_per_frame"] = perFrame(1);
  state.counters["walkers_ms_per_frame"] = perFrame(2);
  state.counters["together_over_sum"] = perFrame(0) / (perFrame(1) + perFrame(2));
  state.counters["rays_walked_per_frame"] = double(walked) / double(frame);
  engine::Engine::get().Reset();
}

// 100 AI cars spread over the loop, the player's car standing in its south-west corner with the
// camera behind it: the frame with each car's level of detail on, against the same city with it
// switched off on the template (every part of every car running), alternating runs.
void RunCityLod(benchmark::State& state) {
  engine::Debug::setLogEnabled(false);
  const int cars = static_cast<int>(state.range(0));
  double seconds[2] = {0, 0};
  long frames[2] = {0, 0};
  long allocations[2] = {0, 0};
  long frame = 0;
  int withLod = 0;
  for (auto _ : state) {
    if (frame++ % kFramesPerRun == 0) {
      state.PauseTiming();
      withLod = 1 - withLod;
      engine::Engine::get().Reset();
      content::RegisterGameContent();
      content::CarTemplate("Hatchback")
          ->GetComponentInChildren<MOTX_Lod>(true)
          ->setEnabled(withLod == 1);
      engine::SceneManager::LoadScene("Gameplay_1");
      engine::Engine::get().RunFor(7);
      AICars(cars, false, false);
      content::SpawnPlayerCar("SportsCar", {-kLoopHalfSize - 20, 0.3f, -kLoopHalfSize - 20}, 45);
      engine::Engine::get().StepFrames(kWarmUpFrames);
      state.ResumeTiming();
    }
    const long allocationsBefore = bench::allocations.load();
    auto start = std::chrono::steady_clock::now();
    engine::Engine::get().Step();
    seconds[withLod] +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    allocations[withLod] += bench::allocations.load() - allocationsBefore;
    ++frames[withLod];
  }
  auto perFrame = [&](int i) {
    return benchmark::Counter(frames[i] ? seconds[i] * 1000 / double(frames[i]) : 0);
  };
  auto allocsPerFrame = [&](int i) {
    return benchmark::Counter(frames[i] ? double(allocations[i]) / double(frames[i]) : 0);
  };
  state.counters["lod_ms_per_frame"] = perFrame(1);
  state.counters["no_lod_ms_per_frame"] = perFrame(0);
  state.counters["lod_allocs_per_frame"] = allocsPerFrame(1);
  state.counters["no_lod_allocs_per_frame"] = allocsPerFrame(0);
  engine::Engine::get().Reset();
}

}  // namespace

// The whole city at once, then each crowd alone in the same city to split the cost.
static void BM_BusyCity(benchmark::State& state) { RunCity(state, kBusy); }
// The busy city during a chase: 10 pursuit cars after the player (2 of them firing), the
// helicopter, and 4 spike posts cycling.
static void BM_BusyCityWithPolice(benchmark::State& state) {
  Crowd crowd = kBusy;
  crowd.police = true;
  RunCity(state, crowd);
}
static void BM_City_Empty(benchmark::State& state) { RunCity(state, {}); }
static void BM_City_AICars(benchmark::State& state) { RunCity(state, {.aiCars = kBusy.aiCars}); }
static void BM_City_Walkers(benchmark::State& state) { RunCity(state, {.walkers = kBusy.walkers}); }
static void BM_City_Triggers(benchmark::State& state) {
  RunCity(state, {.triggers = kBusy.triggers});
}
static void BM_City_Player(benchmark::State& state) { RunCity(state, {.player = true}); }
// The traffic with the drift scorer, fuel tank and health on every car, on a save on disk: the
// difference to BM_City_AICars is their cost, the fuel level's store write every frame included.
static void BM_City_AICarsDriftAndFuel(benchmark::State& state) {
  RunCity(state, {.aiCars = kBusy.aiCars, .driftAndFuel = true});
}
// The traffic with a near-miss detector on every car, and every challenge spot of the city idle:
// the difference to BM_City_AICars is the detectors' two rays a step.
static void BM_City_AICarsNearMiss(benchmark::State& state) {
  RunCity(state, {.aiCars = kBusy.aiCars, .nearMiss = true});
}
BENCHMARK(BM_BusyCity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyCityWithPolice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_City_Empty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_City_AICars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_City_Walkers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_City_Triggers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_City_Player)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_City_AICarsDriftAndFuel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_City_AICarsNearMiss)->Unit(benchmark::kMillisecond);
// A run of each of the three crowds: the whole city, its cars alone, its walkers alone.
static void BM_CityScale(benchmark::State& state) { RunCityScale(state); }
BENCHMARK(BM_CityScale)
    ->Args({50, 300})
    ->Args({200, 1000})
    ->Args({400, 2000})
    ->Iterations(3 * kFramesPerRun)
    ->Unit(benchmark::kMillisecond);
static void BM_CityLod(benchmark::State& state) { RunCityLod(state); }
// Four runs of 1800 frames: two with the level of detail, two without.
BENCHMARK(BM_CityLod)->Arg(100)->Iterations(4 * kFramesPerRun)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
