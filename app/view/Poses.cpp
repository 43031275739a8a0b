/*
 * Smooths motion between physics steps: Track records each body's last two poses, Drawn blends
 * them for anything attached to the body, and CameraFollow eases the camera. Track must run each
 * frame before Drawn, which uses its fraction.
 */
#include "Poses.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"

using math::Quaternion;
using math::Vector3;

namespace view {

void Poses::Track() {
  fraction_ = engine::Time::fixedStepFraction();
  const long step = engine::Time::fixedStepCount();
  if (step == trackedStep_) return;
  trackedStep_ = step;
  std::unordered_map<const physics::Rigidbody*, Steps> now;
  for (physics::Rigidbody* body : engine::All<physics::Rigidbody>()) {
    const Pose pose{body->transform().position(), body->transform().rotation()};
    auto last = steps_.find(body);
    // A body seen for the first time gets equal poses and so stands still. Filling a fresh map
    // drops bodies that are gone.
    now[body] = {last == steps_.end() ? pose : last->second.after, pose};
  }
  steps_ = std::move(now);
}

Pose Poses::Drawn(const physics::Rigidbody* body, Vector3 at, Quaternion rotation) const {
  auto found = body ? steps_.find(body) : steps_.end();
  if (found == steps_.end()) return {at, rotation};
  const Steps& s = found->second;
  const Vector3 centre = Vector3::Lerp(s.before.position, s.after.position, fraction_);
  // The turn from the body's present rotation to its drawn one. A body moving from 0 to 1 m at
  // fraction 0.25 draws a part now at 3 m at 2.25.
  const Quaternion turn = Quaternion::Slerp(s.before.rotation, s.after.rotation, fraction_) *
                          Quaternion::Inverse(body->transform().rotation());
  return {centre + turn * (at - body->transform().position()), turn * rotation};
}

Pose CameraFollow::Follow(const Pose& wanted, float seconds) {
  constexpr float kJump = 10, kTurnJump = 60;      // metres, degrees: taken at once
  constexpr float kPlaceRate = 12, kTurnRate = 9;  // per second
  if (!started_ || Vector3::Distance(drawn_.position, wanted.position) > kJump ||
      Quaternion::Angle(drawn_.rotation, wanted.rotation) > kTurnJump) {
    drawn_ = wanted;
    started_ = true;
    return drawn_;
  }
  // Exponential easing does not depend on frame rate: 1/60 s covers 18% of the gap, as do two
  // steps of half that.
  const float place = 1 - std::exp(-kPlaceRate * seconds);
  const float turn = 1 - std::exp(-kTurnRate * seconds);
  drawn_.position = Vector3::Lerp(drawn_.position, wanted.position, place);
  drawn_.rotation = Quaternion::Slerp(drawn_.rotation, wanted.rotation, turn);
  return drawn_;
}

}  // namespace view
