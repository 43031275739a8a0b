#pragma once

#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"

// The third-person walking character of the on-foot control set.
namespace character {

// What the on-foot controls ask for this frame.
class CharacterInput : public engine::Component {
 public:
  math::Vector2 move;  // x right, y forward; a length above 1 counts as 1
  bool run = false;
};

// A kinematic capsule that walks on the ground. Each physics step it moves at walk or run speed
// in the direction of its input, relative to `view`'s heading when a view is set (the follow
// camera), else to the world axes. A ray down finds the floor under its feet, a ray ahead stops
// it at walls it would walk into, and it falls under gravity when there is no floor. Its capsule
// is a trigger volume on the character's own object, so components there hear the triggers it
// walks through. The object's origin is at the feet.
class WalkingCharacter : public engine::Component {
 public:
  engine::Ref<CharacterInput> input;
  engine::Ref<engine::GameObject> view;  // optional
  float walkSpeed = 2.0f;                // m/s
  float runSpeed = 5.5f;                 // m/s
  float turnSpeed = 720;                 // degrees per second towards the walking direction
  float radius = 0.35f;
  float stepHeight = 0.3f;  // floors this far above the feet are stepped onto

  // Gives `object` the tag "Player", a trigger capsule, a kinematic body and a walker.
  static WalkingCharacter* AddTo(engine::GameObject& object, float height = 1.8f,
                                 float radius = 0.35f);

  math::Vector3 velocity() const { return velocity_; }
  bool isGrounded() const { return grounded_; }

  void OnDisable() override;
  void FixedUpdate() override;

 private:
  math::Vector3 wantedVelocity() const;
  math::Vector3 stopAtWalls(math::Vector3 origin, math::Vector3 step) const;
  void followFloor(math::Vector3& position, float dt);
  void turnTowards(math::Vector3 direction, float dt);

  math::Vector3 velocity_;
  bool grounded_ = false;
};

// Whether `other` is a moving, non-kinematic body at `killSpeed` km/h or more: what kills a
// character that it runs over.
bool RunsOver(const physics::Collider& other, float killSpeed);

// A character's life in health points. It dies when they reach 0 (`TakeDamage`), when a body
// runs into its capsule at `killSpeed` or faster, or when something kills it outright (a shot).
// It dies once: it falls over, stops walking and calls `onDeath`. Health given back to a dead
// character brings it back to life (a pooled enemy revived in place).
class Health : public engine::Component {
 public:
  float maxHealth = 100;
  float currentHealth = 100;
  float killSpeed = 20;  // km/h
  std::function<void()> onDeath;

  bool dead() const { return dead_; }
  void TakeDamage(float amount);
  // Heals up to `maxHealth`; a dead character that gets health back is alive again.
  void AddHealth(float amount);
  void Kill();

  void OnTriggerEnter(physics::Collider& other) override;

 private:
  bool dead_ = false;
};

// Follows a character from behind and above, looking at its head.
class ThirdPersonCamera : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  float distance = 4;
  float height = 2;
  float lookHeight = 1.5f;

  void LateUpdate() override;
};

}  // namespace character
