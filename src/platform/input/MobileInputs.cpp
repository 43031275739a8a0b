#include "platform/input/MobileInputs.h"

#include "platform/input/InputManager.h"
#include "platform/vehicle/SceneRegistry.h"
#include "platform/vehicle/Settings.h"

namespace input {
namespace {

float valueOf(const engine::Ref<TouchControl>& control) { return control ? control->Value() : 0; }

}  // namespace

MobileInputs* MobileInputs::Instance() { return engine::FindObjectOfType<MobileInputs>(); }

vehicle::MOTX_Inputs MobileInputs::Read() const {
  vehicle::MOTX_Inputs inputs;
  inputs.throttleInput = valueOf(gasButton);
  inputs.brakeInput = valueOf(brakeButton);
  inputs.steerInput = valueOf(rightButton) - valueOf(leftButton);
  inputs.handbrakeInput = valueOf(handbrakeButton);
  inputs.nosInput = valueOf(nosButton);
  return inputs;
}

void MobileInputs::Update() {
  if (!MOTXSettings()->mobileController) return;
  vehicle::CarController* car = vehicle::SceneManager::Instance()->activePlayerVehicle.get();
  if (car) InputManager::Instance()->Feed(*car, Read());
}

}  // namespace input
