#pragma once

#include "platform/engine/GameObject.h"
#include "vehicles/CarSwitching.h"

// Turns on the spot to face the player's car while it is near.
class playerLook : public engine::Component {
 public:
  engine::Ref<engine::GameObject> playerObject;
  float stoppingDistance = 0;
  bool distance1 = false;
  float distanceThreshold = 0;
  engine::Ref<controllerDetection> getPlayer;

  void Update() override;
};
