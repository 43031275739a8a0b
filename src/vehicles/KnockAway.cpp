/*
 * Pushes away objects that carry a listed tag and their own rigid body, shakes the player's
 * camera, and schedules the object's removal. Solid contacts and triggers both lead to hit, so
 * either kind of collider works.
 */
#include "vehicles/KnockAway.h"

#include <algorithm>

#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/SceneRegistry.h"

using engine::GameObject;
using math::Vector3;

bool AddRig::IsTargetTag(const std::string& tag) const {
  return std::find(targetTags.begin(), targetTags.end(), tag) != targetTags.end();
}

void AddRig::OnCollisionEnter(physics::Collision& collision) {
  if (collision.gameObject) hit(*collision.gameObject);
}

void AddRig::OnTriggerEnter(physics::Collider& other) { hit(other.gameObject()); }

void AddRig::hit(GameObject& other) {
  auto* body = other.GetComponent<physics::Rigidbody>();
  if (!IsTargetTag(other.tag) || !body) return;
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  if (registry && registry->activePlayerCamera) {
    if (auto* shake = registry->activePlayerCamera->GetComponent<vehicle::CameraShake>()) {
      shake->InduceStress(0.007f);
    }
  }
  Vector3 delta = other.transform().position() - transform().position();
  // Coinciding positions give no direction, so no push is applied, but the object is still
  // removed. Otherwise an offset of (3, 0, 4) becomes (0.6, 0, 0.8), and a hitForce of 10 gives an
  // impulse of (6, 0, 8).
  Vector3 direction = delta.magnitude() <= 1e-5f ? Vector3::zero() : delta.normalized();
  body->AddForce(direction * hitForce, physics::ForceMode::Impulse);
  engine::Destroy(&other, DestryTimer);
}
