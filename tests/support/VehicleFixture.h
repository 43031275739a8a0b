#pragma once

#include "platform/vehicle/CarController.h"
#include "platform/vehicle/Settings.h"
#include "support/ShellFixture.h"

namespace testing_support {

// A clean shell whose vehicle-package settings, shared by the whole run, are put back after.
class VehicleFixture : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    const vehicle::Settings* settings = vehicle::Settings::Instance();
    savedMobile_ = settings->mobileController;
    savedNewInput_ = settings->useNewInputSystem;
  }
  void TearDown() override {
    vehicle::Settings* settings = vehicle::Settings::Instance();
    settings->mobileController = savedMobile_;
    settings->useNewInputSystem = savedNewInput_;
    ShellFixture::TearDown();
  }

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

 private:
  bool savedMobile_ = false;
  bool savedNewInput_ = false;
};

}  // namespace testing_support
