#pragma once

#include <cstdint>

#include "platform/character/Items.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/physics/Physics.h"

// The character package's weapons: a launcher that fires shots and the shooter manager that
// aims it; the item manager (Items.h) puts a weapon in a character's hands.
namespace character {

// Fires a hitscan shot along its object's forward axis. A shot stops at the first solid
// collider, or at a character's trigger capsule on the way; it kills a character it hits and
// pushes a body. It fires at most `shotsPerSecond` and only while it has ammunition, so a held
// button fires a steady stream rather than a shot every frame.
class WeaponLauncher : public engine::Component {
 public:
  float range = 150;         // metres
  float shotsPerSecond = 8;  // 0: it never fires
  int ammunition = 300;      // shots left
  float impulse = 600;       // N·s pushed into a body it hits
  std::uint32_t layerMask = physics::kDefaultRaycastLayers;

  // One shot if the rate and the ammunition allow it; true when one left.
  bool Launch();

  int shotsFired() const { return shotsFired_; }
  // The object the latest shot that hit anything hit; empty before one has (or once it is gone).
  engine::GameObject* lastHit() const { return lastHit_.get(); }

 private:
  bool hit(physics::RaycastHit& out) const;

  float nextShot_ = 0;
  int shotsFired_ = 0;
  engine::Ref<engine::GameObject> lastHit_;
};

// How the character aims: `alwaysAiming` keeps the weapon raised without the aim button.
class ShooterManager : public engine::Component {
 public:
  bool alwaysAiming = false;
};

}  // namespace character
