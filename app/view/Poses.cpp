#include "Poses.h"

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
    now[body] = {last == steps_.end() ? pose : last->second.after, pose};
  }
  steps_ = std::move(now);
}

Pose Poses::Drawn(const physics::Rigidbody* body, Vector3 at, Quaternion rotation) const {
  auto found = body ? steps_.find(body) : steps_.end();
  if (found == steps_.end()) return {at, rotation};
  const Steps& s = found->second;
  const Vector3 centre = Vector3::Lerp(s.before.position, s.after.position, fraction_);
  const Quaternion turn = Quaternion::Slerp(s.before.rotation, s.after.rotation, fraction_) *
                          Quaternion::Inverse(body->transform().rotation());
  return {centre + turn * (at - body->transform().position()), turn * rotation};
}

}  // namespace view
