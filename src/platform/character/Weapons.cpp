/*
 * Turns a launch request into at most one hitscan shot. Launch checks the rate and the ammunition,
 * spends a round and casts with hit, which walks the ray past the shooter's own body and plain
 * triggers. Whatever it finds is remembered, killed if it or a parent has Health, and pushed if
 * its body is not kinematic.
 */
#include "platform/character/Weapons.h"

#include <string>

#include "platform/character/Character.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace character {
namespace {

// A shot passes through this many triggers and the shooter's own body before it gives up.
constexpr int kMostPassThrough = 8;
// How far past a passed-through surface the ray goes on.
constexpr float kPassGap = 0.01f;

}  // namespace

bool WeaponLauncher::hit(physics::RaycastHit& out) const {
  const physics::Rigidbody* own = GetComponentInParent<physics::Rigidbody>();
  const math::Vector3 direction = transform().forward();
  math::Vector3 origin = transform().position();
  float left = range;
  for (int i = 0; i < kMostPassThrough && left > 0; ++i) {
    if (!physics::Physics::Raycast(origin, direction, out, left, layerMask,
                                   physics::QueryTriggerInteraction::Collide)) {
      return false;
    }
    const bool ownBody = own && out.rigidbody == own;
    const bool character = out.collider->gameObject().GetComponentInParent<Health>();
    if (!ownBody && (!out.collider->isTrigger() || character)) return true;
    origin = out.point + direction * kPassGap;
    // The gap is charged to the range too: after a trigger 10 m out of 150, the next cast starts
    // at 10.01 m with 139.99 left.
    left -= out.distance + kPassGap;
  }
  return false;
}

bool WeaponLauncher::Launch() {
  const float now = engine::Time::time();
  if (shotsPerSecond <= 0 || ammunition <= 0 || now < nextShot_) return false;
  // Counted from now, so waiting saves up no burst; at 8 shots per second the next is due 0.125 s
  // on.
  nextShot_ = now + 1 / shotsPerSecond;
  --ammunition;
  ++shotsFired_;
  physics::RaycastHit shot;
  if (!hit(shot)) return true;
  engine::GameObject& target = shot.collider->gameObject();
  lastHit_ = &target;
  if (Health* health = target.GetComponentInParent<Health>()) health->Kill();
  if (shot.rigidbody && !shot.rigidbody->isKinematic) {
    shot.rigidbody->AddForceAtPosition(transform().forward() * impulse, shot.point,
                                       physics::ForceMode::Impulse);
  }
  return true;
}

}  // namespace character
