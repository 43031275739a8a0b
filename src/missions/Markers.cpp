/*
 * Each frame the target's distance sets the marker's size and height, while a timed call turns it
 * to face the target; both do nothing without a target.
 */
#include "missions/Markers.h"

#include <algorithm>

#include "platform/math/Vector.h"

using math::Vector3;

namespace {

constexpr const char* kFacing = "faceTarget";

float lerpClamped(float from, float to, float t) {
  return std::clamp(from + (to - from) * t, std::min(from, to), std::max(from, to));
}

}  // namespace

// One repeating facing call per enabled marker: a re-enable replaces it rather than adding one.
void CheckpointScaler::OnEnable() {
  CancelInvoke(kFacing);
  faceTarget();
  InvokeRepeating(kFacing, kFacingEvery, kFacingEvery, &CheckpointScaler::faceTarget);
}

void CheckpointScaler::OnDisable() { CancelInvoke(kFacing); }

// Despite the name it grows with distance: at the default 1 and 10, a target 5.5 away gives 0.5.
// Needs a target, which Update checks first.
float CheckpointScaler::nearness() const {
  float d = Vector3::Distance(transform().position(), target->transform().position());
  return std::clamp((d - minDistance) / (maxDistance - minDistance), 0.0f, 1.0f);
}

void CheckpointScaler::Update() {
  if (!target) return;
  float t = nearness();
  float s = lerpClamped(minScale, maxScale, t);
  transform().setLocalScale({s, s, s});
  Vector3 at = transform().position();
  at.y = lerpClamped(minYPosition, maxYPosition, t);
  transform().setPosition(at);
}

void CheckpointScaler::faceTarget() {
  if (!target) return;
  Vector3 look = target->transform().position();
  // Using the marker's own height keeps the look level, so it turns without tilting.
  look.y = transform().position().y;
  transform().LookAt(look);
}
