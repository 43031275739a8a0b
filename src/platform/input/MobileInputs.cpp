/*
 * Turns the touch controls into driving inputs on each Update and passes them to the active player
 * vehicle, through the InputManager when there is one so that its gear selector can shape them.
 * With the mobile controller off or no player car, Update returns before sending anything.
 */
#include "platform/input/MobileInputs.h"

#include "platform/input/InputManager.h"
#include "platform/vehicle/SceneRegistry.h"
#include "platform/vehicle/Settings.h"

namespace input {
namespace {

// A destroyed control also counts as 0, since its Ref then tests false.
float valueOf(const engine::Ref<TouchControl>& control) { return control ? control->Value() : 0; }

}  // namespace

MobileInputs* MobileInputs::Instance() { return engine::Find<MobileInputs>(); }

vehicle::MOTX_Inputs MobileInputs::Read() const {
  vehicle::MOTX_Inputs inputs;
  inputs.throttleInput = valueOf(gasButton);
  inputs.brakeInput = valueOf(brakeButton);
  // Opposite sides cancel: right at 0.75 with left at 0.25 steers 0.5.
  inputs.steerInput = valueOf(rightButton) - valueOf(leftButton);
  inputs.handbrakeInput = valueOf(handbrakeButton);
  inputs.nosInput = valueOf(nosButton);
  return inputs;
}

void MobileInputs::Update() {
  if (!MOTXSettings()->mobileController) return;
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  vehicle::CarController* car = registry ? registry->activePlayerVehicle.get() : nullptr;
  if (!car) return;
  if (InputManager* manager = InputManager::Instance()) {
    manager->Feed(*car, Read());
  } else {
    car->SetPlayerInputs(Read());  // no gear selector in this scene: as if it stood at D
  }
}

}  // namespace input
