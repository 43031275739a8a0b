#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/vehicles/VehicleContent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/RayGrid.h"

// Our car beside Bullet's own raycast vehicle, on the same ground tiles, with the same chassis,
// wheel layout, suspension and inputs. Bullet's rows run first so each of our rows can report
// how many times faster it is. Figures are the thread's processor time.

namespace {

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
// A Bullet car slower than this after a second of a run is not driving.
constexpr float kLeastKmh = 5;
constexpr int kJudgedSteps = 60;

btVector3 laneStart(int i) {
  return {-170.0f + 10.0f * (i % 35), 0.3f, -190.0f + 20.0f * (i / 35)};
}

// Bullet's figures by ray caster (exact or not) and car count, µs per car per step.
std::map<std::pair<bool, long>, double>& bulletFigures() {
  static std::map<std::pair<bool, long>, double> figures;
  return figures;
}

// The thread's own processor time over the timed stretches, read only where a run starts and
// ends: on a shared machine the wall clock also counts the time other programs took the core.
class CpuWatch {
 public:
  void start() { begin_ = now(); }
  void stop() { spent_ += now() - begin_; }
  double microseconds() const { return spent_ * 1e6; }

 private:
  static double now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
  }
  double begin_ = 0, spent_ = 0;
};

// A vehicle ray caster that meets boxes with an exact slab test, as our wheels' rays do, and
// other shapes with Bullet's own test: the default caster's generic convex test is most of its
// cost. Like the default one it reports only rigid bodies with a contact response, which the
// vehicle's friction pushes against.
class ExactRaycaster : public btVehicleRaycaster {
 public:
  explicit ExactRaycaster(btCollisionWorld& w) : world_(w) {}

  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    Walk walk(from, to);
    world_.getBroadphase()->rayTest(from, to, walk);
    if (!walk.hit) return nullptr;
    result.m_hitPointInWorld = from.lerp(to, walk.fraction);
    result.m_hitNormalInWorld = walk.normal.normalized();
    result.m_distFraction = walk.fraction;
    return const_cast<btRigidBody*>(walk.hit);
  }

 private:
  struct Walk : btBroadphaseRayCallback {
    btVector3 from, to;
    const btRigidBody* hit = nullptr;
    btVector3 normal{0, 1, 0};
    btScalar fraction = 1;

    Walk(const btVector3& a, const btVector3& b) : from(a), to(b) {
      btVector3 dir = (b - a).normalized();
      for (int i = 0; i < 3; ++i) {
        m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
        m_signs[i] = m_rayDirectionInverse[i] < 0;
      }
      m_lambda_max = dir.dot(b - a);
    }
    bool process(const btBroadphaseProxy* proxy) override {
      auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
      const btRigidBody* body = btRigidBody::upcast(object);
      if (!body || !body->hasContactResponse()) return true;
      const btTransform& pose = object->getWorldTransform();
      const btCollisionShape* shape = object->getCollisionShape();
      btVector3 n;
      btScalar f = 1;
      if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        auto* box = static_cast<const btBoxShape*>(shape);
        if (!physics::RayHitsBox(from, to, pose, box->getHalfExtentsWithMargin(), n, f))
          return true;
      } else {
        btCollisionWorld::ClosestRayResultCallback single(from, to);
        btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
        btCollisionWorld::rayTestSingle(a, b, object, shape, pose, single);
        if (!single.hasHit()) return true;
        n = single.m_hitNormalWorld, f = single.m_closestHitFraction;
      }
      if (f < fraction) hit = body, normal = n, fraction = f;
      return true;
    }
  };

  btCollisionWorld& world_;
};

// Bullet's world with the test ground's tiles and N raycast vehicles. The tiles are static rigid
// bodies: Bullet's vehicle stands only on rigid bodies (its casters pass over a plain collision
// object, and the car would rest on its chassis).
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
  std::unique_ptr<btVehicleRaycaster> raycaster;
  std::vector<std::unique_ptr<btRigidBody>> ground;
  std::vector<std::unique_ptr<btDefaultMotionState>> states;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

  BulletRun(int cars, bool exact) {
    world.setGravity({0, -9.81f, 0});
    for (int t = 0; t < 15; ++t) {
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &tile);
      info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), {0, -0.5f, 400.0f * t});
      world.addRigidBody(ground.emplace_back(std::make_unique<btRigidBody>(info)).get());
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
    if (exact) {
      raycaster = std::make_unique<ExactRaycaster>(world);
    } else {
      raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
    }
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
    for (auto& o : ground) world.removeRigidBody(o.get());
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
  // Empty while every car stands on its four wheels and drives; else what is wrong.
  std::string fault() const {
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
      const btRaycastVehicle& v = *vehicles[i];
      int touching = 0;
      for (int w = 0; w < v.getNumWheels(); ++w) {
        touching += v.getWheelInfo(w).m_raycastInfo.m_isInContact ? 1 : 0;
      }
      if (touching != 4 || v.getCurrentSpeedKmHour() < kLeastKmh) {
        return "Bullet car " + std::to_string(i) + " has " + std::to_string(touching) +
               " of 4 wheels on the ground at " + std::to_string(v.getCurrentSpeedKmHour()) +
               " km/h";
      }
    }
    return {};
  }
};

// N of Bullet's own vehicles, one physics step each iteration. A run whose cars do not all stand
// on their wheels and drive reports nothing: its figure would not be a car's. A run is judged
// after at least a second of driving (a short last run is driven on, untimed, to that).
void RunBullet(benchmark::State& state, bool exact) {
  const int cars = static_cast<int>(state.range(0));
  std::unique_ptr<BulletRun> run;
  CpuWatch watch;
  int steps = 0;
  auto check = [&] {
    if (!run) return true;
    for (int s = steps % kStepsPerRun; s != 0 && s < kJudgedSteps; ++s) run->step();
    std::string fault = run->fault();
    if (fault.empty()) return true;
    state.SkipWithError(fault.c_str());
    return false;
  };
  for (auto _ : state) {
    if (steps % kStepsPerRun == 0) {
      if (run) watch.stop();
      state.PauseTiming();
      if (!check()) break;
      run = std::make_unique<BulletRun>(cars, exact);
      state.ResumeTiming();
      watch.start();
    }
    run->step();
    ++steps;
  }
  if (run) watch.stop();
  if (!check()) return;
  double us = watch.microseconds() / (double(steps) * cars);
  bulletFigures()[{exact, cars}] = us;
  state.counters["us_per_car_step"] = us;
}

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
static void BM_BulletVehicleStep(benchmark::State& state) { RunBullet(state, false); }
// The same with the exact ray caster.
static void BM_BulletExactRayVehicleStep(benchmark::State& state) { RunBullet(state, true); }

// One whole engine frame with one physics step and N of our cars: controllers, wheels, world.
static void BM_CarStep(benchmark::State& state) {
  engine::Debug::setLogEnabled(false);
  const int cars = static_cast<int>(state.range(0));
  CpuWatch watch;
  int steps = 0;
  for (auto _ : state) {
    if (steps % kStepsPerRun == 0) {
      if (steps > 0) watch.stop();
      state.PauseTiming();
      StartOurRun(cars);
      state.ResumeTiming();
      watch.start();
    }
    engine::Engine::get().Step(kDt);
    ++steps;
  }
  watch.stop();
  double us = watch.microseconds() / (double(steps) * cars);
  state.counters["us_per_car_step"] = us;
  for (auto [exact, name] :
       {std::pair{false, "bullet_over_ours"}, std::pair{true, "exact_bullet_over_ours"}}) {
    if (auto it = bulletFigures().find({exact, cars}); it != bulletFigures().end()) {
      state.counters[name] = it->second / us;
    }
  }
  engine::Engine::get().Reset();
}

BENCHMARK(BM_BulletVehicleStep)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletExactRayVehicleStep)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CarStep)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
