#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"

// Enemy characters of the character controller: a life with health points, the controller that
// walks them on the navigation mesh, and the patrol areas they are handed.
namespace character {

// Points an AI character patrols between.
class WaypointArea : public engine::Component {
 public:
  std::vector<math::Vector3> waypoints;
};

// An AI character's life. It loses all its health when a body runs into its capsule at
// `killSpeed` or faster, or by `TakeDamage`; at 0 it is dead: it falls over, its controller
// stops and `onDead` is told once.
class AIMotor : public engine::Component {
 public:
  float maxHealth = 100;
  float currentHealth = 100;
  bool isDead = false;
  bool removeComponentsAfterDie = true;  // a spawner that revives the body switches it off
  float killSpeed = 20;                  // km/h
  std::function<void(engine::GameObject&)> onDead;
  engine::Ref<WaypointArea> waypointArea;

  void TakeDamage(float amount);
  // Heals up to `maxHealth`; a dead character that gets health back is alive again.
  void AddHealth(float amount);
  // Raises the death once: flags it, lays the body down and tells `onDead`.
  void Die();
  // The controller that walks it (its navigation agent), on or off.
  void SetControllerEnabled(bool enabled);
  bool controllerEnabled() const;
  // Stands a fallen body up again.
  void ResetRagdoll();

  void OnTriggerEnter(physics::Collider& other) override;
};

}  // namespace character
