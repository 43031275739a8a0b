#pragma once

#include "platform/vehicle/CarController.h"
#include "platform/vehicle/Settings.h"
#include "support/ShellFixture.h"

namespace testing_support {

// A clean shell with vehicle helpers.
class VehicleFixture : public ShellFixture {
 protected:
  // A car with only a gearbox, its controller off so nothing changes by itself.
  static vehicle::CarController* GearboxOnlyCar(vehicle::Gearbox::TransmissionType type) {
    engine::Batch batch;
    engine::GameObject* root = engine::GameObject::Create("Car");
    engine::GameObject::Create("Gearbox", root)
        ->AddComponent<vehicle::Gearbox>()
        ->transmissionType = type;
    auto* car = root->AddComponent<vehicle::CarController>();
    car->setEnabled(false);
    return car;
  }
};

}  // namespace testing_support
