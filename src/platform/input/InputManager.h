#pragma once

#include "platform/engine/GameObject.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/MOTX_Shared.h"

namespace input {

// Positions of the selector of an automatic gearbox with D/N/R/P.
enum class AutomaticGear { D = 0, N = 1, R = 2, P = 3 };

// Where the player's driving inputs enter a car. One per scene, made by its builder.
class InputManager : public engine::Component {
 public:
  // Null when the loaded scenes have none.
  static InputManager* Instance();

  AutomaticGear automaticGear = AutomaticGear::D;

  void SetAutomaticGear(AutomaticGear gear) { automaticGear = gear; }
  // Hands `inputs` to the car as the player's. On a D/N/R/P gearbox the selector shapes them:
  // N frees the engine from the wheels, P does that and holds the handbrake, R drives backwards
  // on the throttle.
  void Feed(vehicle::CarController& car, vehicle::MOTX_Inputs inputs) const;
};

}  // namespace input
