/*
 * Runs the pursuit around the player's car: a helicopter that trails its target, roadside spikes,
 * burst tyres, the arrest and the wear from collisions. A strip's trigger adds BurstTyres to a car
 * when it has none, bursts them and passes the hit to wearPlayerCar, which PursuitContact also
 * uses. BurstTyres keeps the old grip and drag until Repair, which the release from the wanted
 * level calls. PoliceArrest reads the wanted level and the two car groups from PoliceStarsManage
 * and restarts the scene once the player has been boxed in long enough.
 */
#include "world/PursuitUnits.h"

#include <algorithm>
#include <cmath>

#include "gameplay/Collaborators.h"
#include "gameplay/GameControllers.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/Axles.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/SceneRegistry.h"
#include "world/PoliceStars.h"

using math::Quaternion;
using math::Vector3;

namespace {

// A critically damped spring towards `target`, with no speed limit.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Keeps the division below from failing on a zero or negative time.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) without calling it. A smooth time of 0.3 and a step of 0.02 give x =
  // 0.133 and a decay of about 0.875.
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  // Starting at rest 1 below the target, those numbers give a temp of -0.133 and a result 0.992
  // below it, with a velocity of about 0.78 for the next step. The caller must keep that velocity
  // between calls.
  return target + (change + temp) * decay;
}

Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
  // The shorter way round.
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // A quaternion and its negative are the same rotation, so a negative dot means the flipped `b`
  // is nearer.
  const float sign = dot < 0 ? -1.0f : 1.0f;
  Quaternion mixed{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t,
                   a.z + (sign * b.z - a.z) * t, a.w + (sign * b.w - a.w) * t};
  // A straight mix of two unit quaternions is shorter than one, and a rotation needs unit length.
  return mixed.normalized();
}

vehicle::CarController* playerCar() {
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  return registry ? registry->activePlayerVehicle.get() : nullptr;
}

// The bar on the HUD is the driven car's, so only that car wears it.
void wearPlayerCar(vehicle::CarController* car) {
  if (!car || car != playerCar()) return;
  if (auto* wear = car->GetComponent<WearBar>()) wear->contact();
}

}  // namespace

// Only the target's right axis's x and forward axis's x and z enter the goal point, so the
// helicopter's side offset follows the target's heading only partly.
void HeliChase::FixedUpdate() {
  if (!ChaseTarget) return;
  const float t = engine::Time::deltaTime();
  const engine::Transform& target = ChaseTarget->transform();
  const Vector3 p = target.position(), r = target.right(), f = target.forward();
  // The spring works on the height without the bob, which is added afterwards; otherwise it would
  // keep damping the hover away.
  currentYPosition =
      SmoothDamp(currentYPosition, p.y + upwardDistance, yPositionVelocity, yPositionSmoothTime, t);
  const float bob = hoverAmplitude * std::sin(engine::Time::time() * hoverFrequency);
  Vector3 goal{p.x + r.x * distanceFromPlayer, currentYPosition + bob, p.z + f.z * forwardDistance};
  if (front) goal.x -= f.x * forwardDistance;
  engine::Transform& self = transform();
  // A followSpeed of 5 and a step of 0.02 cover a tenth of the remaining way. The clamp stops a
  // long step from overshooting the goal.
  self.setPosition(Vector3::Lerp(self.position(), goal, std::clamp(followSpeed * t, 0.0f, 1.0f)));
  const Quaternion heading = Quaternion::Euler(0, target.rotation().eulerAngles().y, 0);
  self.setRotation(Nlerp(self.rotation(), heading, std::clamp(rotationSpeed * t, 0.0f, 1.0f)));
}

// ---- PoliceSpikeSpawner ----

void PoliceSpikeSpawner::Start() {
  if (!spike) return;
  // The scene's strip serves only as a template: it stays hidden, and the copies are laid under
  // its parent.
  spike->SetActive(false);
  engine::Transform* parent = spike->transform().parent();
  spikeParent_ = parent ? &parent->gameObject() : nullptr;
  StartCoroutine(cycle());
}

// A copy outlives neither its spawner nor the cycle that laid it.
void PoliceSpikeSpawner::OnDisable() { engine::Destroy(copy_); }

engine::Sequence PoliceSpikeSpawner::cycle() {
  // Without a main camera at the start the cycle ends for good. If the camera goes missing later,
  // the distance counts as 0 and the cycle merely waits.
  if (!render::Camera::main()) co_return;
  for (;;) {
    const render::Camera* camera = render::Camera::main();
    const float d =
        camera ? Vector3::Distance(transform().position(), camera->transform().position()) : 0;
    if (optimization && d > distanceForLOD && spike) {
      const engine::Transform& at = spikeSpawnPoint ? spikeSpawnPoint->transform() : transform();
      copy_ = engine::Instantiate(*spike, at.position(), at.rotation(),
                                  spikeParent_ ? &spikeParent_->transform() : nullptr);
      // The template is inactive, so its copy has to be switched on.
      copy_->SetActive(true);
      // With the defaults a round that lays a strip lasts 5 + 5 = 10 seconds, and one that does
      // not lasts 5.
      co_await engine::WaitForSeconds{kShownSeconds};
      engine::Destroy(copy_);
    }
    co_await engine::WaitForSeconds{timer};
  }
}

// ---- SpikeStrip ----

void SpikeStrip::OnTriggerEnter(physics::Collider& other) {
  // The collider that touched may belong to a child of the car, so the search goes up through its
  // parents.
  auto* car = other.gameObject().GetComponentInParent<vehicle::CarController>();
  if (!car) return;
  auto* tyres = car->GetComponent<BurstTyres>();
  if (!tyres) tyres = car->gameObject().AddComponent<BurstTyres>();
  // Further contacts with tyres already burst end here, which keeps one crossing from wearing the
  // bar several times.
  if (tyres->burst()) return;
  tyres->Burst();
  wearPlayerCar(car);
}

// ---- BurstTyres ----

void BurstTyres::Burst() {
  auto* car = GetComponent<vehicle::CarController>();
  // A second burst would save the reduced grip as the original, and Repair would then restore the
  // wrong values.
  if (burst_ || !car) return;
  burst_ = true;
  kept_.clear();
  for (const engine::Ref<vehicle::WheelCollider>& part : car->AllWheelColliders()) {
    physics::WheelCollider* wheel = part ? part->wheelCollider() : nullptr;
    if (!wheel) continue;
    // Saved before the cut: a stiffness of 1 is kept as 1 while the wheel goes on with 0.4.
    kept_.push_back({wheel, wheel->forwardFriction.stiffness, wheel->sidewaysFriction.stiffness});
    wheel->forwardFriction.stiffness *= kGripShare;
    wheel->sidewaysFriction.stiffness *= kGripShare;
  }
  if (physics::Rigidbody* body = car->Rigid()) {
    drag_ = body->drag;
    body->drag += kDrag;
  }
}

void BurstTyres::Repair() {
  if (!burst_) return;
  burst_ = false;
  for (const Kept& k : kept_) {
    // A wheel may have been destroyed since the burst.
    if (!k.wheel) continue;
    k.wheel->forwardFriction.stiffness = k.forward;
    k.wheel->sidewaysFriction.stiffness = k.sideways;
  }
  kept_.clear();
  auto* car = GetComponent<vehicle::CarController>();
  if (physics::Rigidbody* body = car ? car->Rigid() : nullptr) body->drag = drag_;
}

// ---- PoliceArrest ----

int PoliceArrest::pursuersWithin(Vector3 at) const {
  // Counts shown cars of both groups, with a car at exactly boxRadius included. `police` must be
  // set, which FixedUpdate checks before it calls this.
  int near = 0;
  for (const auto* group : {&police->policeCarPrefabs, &police->policeCarPrefabs_1}) {
    for (const engine::Ref<engine::GameObject>& car : *group) {
      if (car && car->activeInHierarchy() &&
          Vector3::Distance(car->transform().position(), at) <= boxRadius) {
        ++near;
      }
    }
  }
  return near;
}

void PoliceArrest::FixedUpdate() {
  vehicle::CarController* car = playerCar();
  // The order matters: `police` and `car` are tested before they are used, and the distance count
  // comes last. The absolute speed makes slow reversing count as standing still.
  const bool boxed = !arrested_ && police && police->starActiveNumber > 0 && car &&
                     std::fabs(car->speed) < stillKmh &&
                     pursuersWithin(car->transform().position()) >= boxedBy;
  // One step outside the conditions sets the time back to zero, so the hold must be unbroken.
  // holdSeconds has to stay above zero, or a car that is not boxed in would pass the next test.
  held_ = boxed ? held_ + engine::Time::deltaTime() : 0;
  if (held_ < holdSeconds) return;
  // The busted sequence ends in a reload, so it starts once.
  arrested_ = true;
  if (GameManager* level = engine::Find<GameManager>()) level->RestartScene();
}

// ---- PursuitContact ----

void PursuitContact::OnCollisionEnter(physics::Collision& collision) {
  if (!collision.gameObject) return;
  wearPlayerCar(collision.gameObject->GetComponentInParent<vehicle::CarController>());
}
