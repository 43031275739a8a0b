#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace vehicle {

class CarController;

// Every part of a car: the hub hands it its car controller when the car is created.
class VehicleComponent : public engine::Component {
 public:
  virtual void Initialize(vehicle::CarController& car);
  vehicle::CarController* CarController() const { return carController.get(); }

  engine::Ref<vehicle::CarController> carController;
};

// An upgrade of a car (the garage's upgrade managers); initialised after the vehicle components.
class UpgradeComponent {
 public:
  virtual ~UpgradeComponent() = default;
  virtual void Initialize(CarController& car) = 0;
};

}  // namespace vehicle
