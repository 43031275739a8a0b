/*
 * Moves a walking character by rays instead of by the physics solver, keeps its health, and places
 * the camera behind it. Each FixedUpdate turns input into a wanted velocity, cuts the step at
 * walls, settles the height on the floor or lets it fall, and only then writes the transform. The
 * vertical part of velocity_ carries the fall from one step to the next. Death in Health switches
 * the walker and the navigation agent off.
 */
#include "platform/character/Character.h"

#include <algorithm>
#include <cmath>

#include "platform/character/Navigation.h"
#include "platform/engine/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace character {

using math::Quaternion;
using math::Vector3;
using physics::Physics;
using physics::QueryTriggerInteraction;

namespace {

constexpr float kSkin = 0.05f;  // gap kept to walls so the next ray still sees them

Vector3 flat(Vector3 v) { return {v.x, 0, v.z}; }

}  // namespace

WalkingCharacter* WalkingCharacter::AddTo(engine::GameObject& object, float height, float radius) {
  object.tag = "Player";
  auto* capsule = object.AddComponent<physics::CapsuleCollider>();
  // The walker's rays ignore triggers, so its own capsule is never taken for a wall or a floor.
  capsule->setTrigger(true);
  capsule->setRadius(radius);
  capsule->setHeight(height);
  capsule->setCenter({0, height / 2, 0});
  auto* body = object.AddComponent<physics::Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  auto* walker = object.AddComponent<WalkingCharacter>();
  walker->radius = radius;
  return walker;
}

void WalkingCharacter::OnDisable() { velocity_ = {}; }

Vector3 WalkingCharacter::wantedVelocity() const {
  if (!input || !input->isActiveAndEnabled()) return {};
  math::Vector2 move = input->move;
  float length = move.magnitude();
  if (length < 1e-3f) return {};
  // Only longer input is scaled down; a half-pushed stick keeps its length and walks at half
  // speed.
  if (length > 1) move = move * (1 / length);
  float yaw = view ? view->transform().eulerAngles().y : 0;
  Quaternion heading = Quaternion::Euler(0, yaw, 0);
  Vector3 direction = heading * Vector3{move.x, 0, move.y};
  return direction * (input->run ? runSpeed : walkSpeed);
}

// Cuts a horizontal step short at the first solid surface ahead and slides along it.
Vector3 WalkingCharacter::stopAtWalls(Vector3 origin, Vector3 step) const {
  float length = step.magnitude();
  if (length < 1e-6f) return step;
  Vector3 direction = step / length;
  // Far enough to see a wall met at a slant, which the capsule's side touches sooner.
  float reach = length + 3 * (radius + kSkin);
  physics::RaycastHit hit;
  if (!Physics::Raycast(origin, direction, hit, reach, physics::kDefaultRaycastLayers,
                        QueryTriggerInteraction::Ignore)) {
    return step;
  }
  Vector3 normal = flat(hit.normal).normalized();
  // Keep the radius clear of the wall measured along its normal, not along the ray.
  float facing = std::max(1.0f / 3, -Vector3::Dot(direction, normal));
  // Head-on, a wall 0.5 away with radius 0.35 leaves 0.5 - 0.4 = 0.1 of travel. At facing 0.5 the
  // clearance along the ray doubles to 0.8. The floor of 1/3 on facing caps it at three times,
  // which is the margin the ray's reach allows for.
  float free = hit.distance - (radius + kSkin) / facing;
  if (free >= length) return step;
  Vector3 allowed = direction * std::max(0.0f, free);
  Vector3 rest = step - allowed;
  return allowed + (rest - normal * Vector3::Dot(rest, normal));
}

void WalkingCharacter::followFloor(Vector3& position, float dt) {
  float fall = std::max(0.0f, -velocity_.y * dt);
  // The ray starts stepHeight above the feet, so a higher floor within that height is found and
  // stepped onto. Its length includes this step's fall: at -10 m/s and 0.02 s it reaches 0.2 below
  // the feet, so a fast fall cannot skip a floor.
  Vector3 origin = position + Vector3::up() * stepHeight;
  physics::RaycastHit hit;
  bool floor = Physics::Raycast(origin, -Vector3::up(), hit, stepHeight + std::max(fall, kSkin),
                                physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore);
  if (floor && velocity_.y <= 0) {
    position.y = hit.point.y;
    velocity_.y = 0;
    grounded_ = true;
    return;
  }
  grounded_ = false;
  velocity_.y += Physics::gravity().y * dt;
  position.y += velocity_.y * dt;
}

void WalkingCharacter::turnTowards(Vector3 direction, float dt) {
  if (direction.sqrMagnitude() < 1e-6f) return;
  Quaternion wanted = Quaternion::LookRotation(direction);
  Quaternion now = transform().rotation();
  float angle = Quaternion::Angle(now, wanted);
  // The share of the remaining angle to turn now: 720 degrees per second for 0.02 s is 14.4, so 90
  // degrees away gives 0.16. A tiny angle takes 1 to avoid dividing by zero.
  float t = angle < 1e-3f ? 1 : std::min(1.0f, turnSpeed * dt / angle);
  transform().setRotation(Quaternion::Slerp(now, wanted, t));
}

void WalkingCharacter::FixedUpdate() {
  float dt = engine::Time::deltaTime();
  if (dt <= 0) return;
  Vector3 wanted = wantedVelocity();
  Vector3 position = transform().position();
  // The wall ray runs above stepHeight, so a ledge low enough to step onto does not stop the
  // walker.
  Vector3 step = stopAtWalls(position + Vector3::up() * (stepHeight + radius), wanted * dt);
  position += step;
  followFloor(position, dt);
  // The horizontal part comes from the step after walls cut it, so a blocked walker reports its
  // real speed; the vertical part is what followFloor just left.
  velocity_ = {step.x / dt, velocity_.y, step.z / dt};
  transform().setPosition(position);
  turnTowards(flat(wanted), dt);
}

void ThirdPersonCamera::LateUpdate() {
  if (!target) return;
  const engine::Transform& t = target->transform();
  Vector3 behind = flat(t.forward()).normalized();
  if (behind.sqrMagnitude() == 0) behind = Vector3::forward();
  transform().setPosition(t.position() - behind * distance + Vector3::up() * height);
  transform().LookAt(t.position() + Vector3::up() * lookHeight);
}

// ---- Health ----

void Health::TakeDamage(float amount) {
  if (dead_) return;
  currentHealth = std::max(0.0f, currentHealth - amount);
  if (currentHealth <= 0) Kill();
}

void Health::AddHealth(float amount) {
  currentHealth = std::min(maxHealth, currentHealth + amount);
  if (currentHealth > 0) dead_ = false;
}

void Health::Kill() {
  if (dead_) return;
  // Set before onDeath runs, so a callback that hurts or kills this character again returns at
  // once.
  dead_ = true;
  currentHealth = 0;
  if (auto* walker = GetComponent<WalkingCharacter>()) walker->setEnabled(false);
  if (auto* agent = GetComponent<NavAgent>()) agent->setEnabled(false);
  // Multiplied on the right, so the body tips about its own x axis whatever its heading.
  transform().setRotation(transform().rotation() * Quaternion::Euler(-90, 0, 0));
  if (onDeath) onDeath();
}

bool RunsOver(const physics::Collider& other, float killSpeed) {
  const physics::Rigidbody* body = other.attachedRigidbody();
  return body && !body->isKinematic && body->velocity().magnitude() * 3.6f >= killSpeed;
}

void Health::OnTriggerEnter(physics::Collider& other) {
  if (RunsOver(other, killSpeed)) Kill();
}

}  // namespace character
