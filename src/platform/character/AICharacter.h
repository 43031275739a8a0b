#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"

// Enemy characters of the character controller: the controller that walks them on the
// navigation mesh and attacks, and the patrol areas they are handed.
namespace character {

class Health;

// Points an AI character patrols between.
class WaypointArea : public engine::Component {
 public:
  std::vector<math::Vector3> waypoints;
};

// An enemy's controller. It walks the navigation mesh with its object's `NavAgent`, and while
// its character lives (the `Health` on the same object, whose death is its death) it hurts
// `target` by `attackDamage` once every `attackInterval` seconds while within `attackRange`,
// if the target is out in the scene and alive.
class AIMotor : public engine::Component {
 public:
  bool removeComponentsAfterDie = true;  // a spawner that revives the body switches it off
  engine::Ref<WaypointArea> waypointArea;
  engine::Ref<Health> target;  // optional
  float attackRange = 1.5f;    // metres
  float attackDamage = 10;
  float attackInterval = 1;  // seconds

  Health* health() const;
  // The controller that walks it (its navigation agent), on or off.
  void SetControllerEnabled(bool enabled);
  bool controllerEnabled() const;
  // Stands a fallen body up again.
  void ResetRagdoll();

  void Update() override;

 private:
  float nextAttack_ = 0;
};

}  // namespace character
