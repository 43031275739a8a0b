#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "content/vehicles/VehicleContent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

// Our car beside Bullet's own raycast vehicle, on the same ground tiles, with the same chassis,
// wheel layout, suspension and inputs. Bullet's rows run first so each of our rows can report
// how many times faster it is.

namespace {

using Clock = std::chrono::steady_clock;

// Short runs keep every car on the ground (see physics_bench.cpp).
constexpr int kStepsPerRun = 300;
constexpr float kDt = engine::Engine::kFixedStep;

// The Hatchback as content/vehicles tunes it.
constexpr float kMass = 1100;
constexpr float kCentreHeight = 0.55f;
const btVector3 kBodyHalf{0.85f, 0.35f, 1.95f};
constexpr float kBodyBottom = 0.45f;  // above the car's origin
constexpr float kTrack = 1.5f, kWheelBase = 2.5f, kWheelRadius = 0.31f, kTravel = 0.3f;
constexpr float kSpring = 24000, kDamper = 1800;
constexpr float kDriveForce = 1500;  // N per front wheel: about our car at 0.6 throttle
constexpr float kSteer = 0.06f;      // radians: our car's 0.1 steer

btVector3 laneStart(int i) {
  return {-170.0f + 10.0f * (i % 35), 0.3f, -190.0f + 20.0f * (i / 35)};
}

std::map<long, double>& bulletFigures() {
  static std::map<long, double> figures;  // cars -> µs per car per step
  return figures;
}

double microseconds(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

// Bullet's world with the test ground's tiles and N raycast vehicles.
struct BulletRun {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape tile{{200, 0.5f, 200}};
  btBoxShape body{kBodyHalf};
  btCompoundShape chassis;
  btRaycastVehicle::btVehicleTuning tuning;
  std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
  std::vector<std::unique_ptr<btCollisionObject>> ground;
  std::vector<std::unique_ptr<btDefaultMotionState>> states;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

  explicit BulletRun(int cars) {
    world.setGravity({0, -9.81f, 0});
    for (int t = 0; t < 15; ++t) {
      auto& o = ground.emplace_back(std::make_unique<btCollisionObject>());
      o->setCollisionShape(&tile);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, -0.5f, 400.0f * t}));
      world.addCollisionObject(o.get());
    }
    // Shapes sit around the centre of mass, as in our world.
    chassis.addChildShape(btTransform(btQuaternion::getIdentity(),
                                      {0, kBodyBottom + kBodyHalf.y() - kCentreHeight, 0}),
                          &body);
    btVector3 inertia;
    chassis.calculateLocalInertia(kMass, inertia);
    // Bullet's suspension is per unit of chassis mass.
    tuning.m_suspensionStiffness = kSpring / kMass;
    tuning.m_suspensionCompression = kDamper / kMass;
    tuning.m_suspensionDamping = kDamper / kMass;
    tuning.m_maxSuspensionForce = 1e6f;
    tuning.m_maxSuspensionTravelCm = kTravel * 100;
    tuning.m_frictionSlip = 1.0f;
    raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
    for (int i = 0; i < cars; ++i) {
      btTransform pose(btQuaternion::getIdentity(), laneStart(i) + btVector3(0, kCentreHeight, 0));
      auto& state = states.emplace_back(std::make_unique<btDefaultMotionState>(pose));
      btRigidBody::btRigidBodyConstructionInfo info(kMass, state.get(), &chassis, inertia);
      auto& rb = bodies.emplace_back(std::make_unique<btRigidBody>(info));
      rb->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(rb.get());
      auto& v = vehicles.emplace_back(
          std::make_unique<btRaycastVehicle>(tuning, rb.get(), raycaster.get()));
      v->setCoordinateSystem(0, 1, 2);
      world.addVehicle(v.get());
      float y = kWheelRadius + 0.2f - kCentreHeight;
      for (int w = 0; w < 4; ++w) {
        bool front = w < 2;
        btVector3 at((w % 2 ? 1 : -1) * kTrack / 2, y, (front ? 1 : -1) * kWheelBase / 2);
        v->addWheel(at, {0, -1, 0}, {-1, 0, 0}, kTravel, kWheelRadius, tuning, front);
      }
    }
    settle();
  }
  ~BulletRun() {
    for (auto& v : vehicles) world.removeVehicle(v.get());
    for (auto& rb : bodies) world.removeRigidBody(rb.get());
    for (auto& o : ground) world.removeCollisionObject(o.get());
  }
  void settle() {
    for (int s = 0; s < 50; ++s) world.stepSimulation(kDt, 0, kDt);
  }
  void step() {
    for (auto& v : vehicles) {
      for (int w = 0; w < 2; ++w) {
        v->applyEngineForce(kDriveForce, w);
        v->setSteeringValue(kSteer, w);
      }
    }
    world.stepSimulation(kDt, 0, kDt);
  }
};

void StartOurRun(int cars) {
  engine::Engine::get().Reset();
  content::BuildTestGround();
  for (int i = 0; i < cars; ++i) {
    btVector3 at = laneStart(i);
    vehicle::CarController* car = content::SpawnPlayerCar("Hatchback", {at.x(), at.y(), at.z()});
    content::HoldInputs(*car, {.throttleInput = 0.6f, .steerInput = 0.1f});
  }
  engine::Engine::get().RunFor(1.0f);
}

}  // namespace

// One physics step of N of Bullet's own vehicles.
static void BM_BulletVehicleStep(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  std::unique_ptr<BulletRun> run;
  Clock::duration spent{};
  int steps = 0;
  for (auto _ : state) {
    if (steps % kStepsPerRun == 0) {
      state.PauseTiming();
      run.reset();
      run = std::make_unique<BulletRun>(cars);
      state.ResumeTiming();
    }
    auto t0 = Clock::now();
    run->step();
    spent += Clock::now() - t0;
    ++steps;
  }
  double us = microseconds(spent) / (double(steps) * cars);
  bulletFigures()[cars] = us;
  state.counters["us_per_car_step"] = us;
}

// One whole engine frame with one physics step and N of our cars: controllers, wheels, world.
static void BM_CarStep(benchmark::State& state) {
  engine::Debug::setLogEnabled(false);
  const int cars = static_cast<int>(state.range(0));
  Clock::duration spent{};
  int steps = 0;
  for (auto _ : state) {
    if (steps % kStepsPerRun == 0) {
      state.PauseTiming();
      StartOurRun(cars);
      state.ResumeTiming();
    }
    auto t0 = Clock::now();
    engine::Engine::get().Step(kDt);
    spent += Clock::now() - t0;
    ++steps;
  }
  double us = microseconds(spent) / (double(steps) * cars);
  state.counters["us_per_car_step"] = us;
  if (auto it = bulletFigures().find(cars); it != bulletFigures().end()) {
    state.counters["bullet_over_ours"] = it->second / us;
  }
  engine::Engine::get().Reset();
}

BENCHMARK(BM_BulletVehicleStep)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CarStep)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
