#pragma once

#include "platform/vehicle/VehicleComponent.h"

namespace vehicle {

// The fuel-tank add-on: litres that the running engine burns with its revs.
class MOTX_FuelTank : public VehicleComponent {
 public:
  float fuelTankCapacity = 60;   // litres now
  float fuelTankFillAmount = 1;  // 0 empty to 1 full
  float fuelConsumption = 20;
  float currentFuelConsumption = 0;  // the last frame's burn
  bool stopEngine = true;            // an empty tank stops the engine

  void Initialize(vehicle::CarController& car) override;
  void Update() override;
  // Back to full.
  void Refill();
  // `amountOfFuel` litres per second, for this frame.
  void Refill(float amountOfFuel);

  float fullCapacity() const { return fuelTankCapacityDefault; }

 private:
  float fuelTankCapacityDefault = 60;
};

}  // namespace vehicle
