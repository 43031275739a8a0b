/*
 * Turns its object to face the player, but only while the player is within distanceThreshold and
 * farther off than stoppingDistance.
 */
#include "vehicles/PlayerLook.h"

#include "platform/math/Quaternion.h"

using math::Vector3;

void playerLook::Update() {
  if (!playerObject && getPlayer && getPlayer->obj1) playerObject = getPlayer->obj1.get();
  if (!playerObject) return;
  Vector3 delta = playerObject->transform().position() - transform().position();
  if (delta.magnitude() > distanceThreshold) return;
  if (delta.sqrMagnitude() <= stoppingDistance * stoppingDistance) {
    distance1 = true;
    return;
  }
  // Height is left out of the direction, so the object turns without tilting.
  float yaw = math::Quaternion::LookRotation({delta.x, 0, delta.z}).eulerAngles().y;
  transform().setRotation(math::Quaternion::Euler(0, yaw, 0));
  distance1 = false;
}
