#include "platform/input/InputManager.h"

#include <utility>

namespace input {
namespace {

void applySelector(AutomaticGear gear, vehicle::MOTX_Inputs& inputs) {
  switch (gear) {
    case AutomaticGear::D:
      break;
    case AutomaticGear::N:
      inputs.clutchInput = 1;
      break;
    case AutomaticGear::R:
      // The car's automatic reverses on a held brake at a standstill and then drives backwards
      // on it, so the pedals swap roles.
      std::swap(inputs.throttleInput, inputs.brakeInput);
      break;
    case AutomaticGear::P:
      inputs.clutchInput = 1;
      inputs.handbrakeInput = 1;
      break;
  }
}

}  // namespace

InputManager* InputManager::Instance() { return engine::Find<InputManager>(); }

void InputManager::Feed(vehicle::CarController& car, vehicle::MOTX_Inputs inputs) const {
  const vehicle::Gearbox* box = car.Gearbox();
  if (box && box->transmissionType == vehicle::Gearbox::TransmissionType::Automatic_DNRP) {
    applySelector(automaticGear, inputs);
  }
  car.SetPlayerInputs(inputs);
}

}  // namespace input
