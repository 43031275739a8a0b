/*
 * Burns fuel in proportion to the engine's revs on each frame and can stop the engine when the
 * tank runs dry. Initialize must come first, since its capacity becomes the full mark for the fill
 * share and both refills.
 */
#include "platform/vehicle/FuelTank.h"

#include <algorithm>

#include "platform/engine/Time.h"
#include "platform/vehicle/CarController.h"

namespace vehicle {

void MOTX_FuelTank::Initialize(vehicle::CarController& car) {
  VehicleComponent::Initialize(car);
  fuelTankCapacityDefault = fuelTankCapacity;
}

void MOTX_FuelTank::Update() {
  // Taken before this frame's burn, so the share trails the litres by one frame.
  fuelTankFillAmount = std::clamp(fuelTankCapacity / fuelTankCapacityDefault, 0.0f, 1.0f);
  vehicle::CarController* car = CarController();
  if (!car || !car->Engine() || !car->engineRunning) return;
  // At 3000 rpm and the default rate this is 3000 per second, which the next line scales to 0.03
  // litres per second.
  currentFuelConsumption = car->engineRPM * fuelConsumption * 0.05f * engine::Time::deltaTime();
  fuelTankCapacity -= currentFuelConsumption * 0.00001f;
  if (fuelTankCapacity < 0) {
    fuelTankCapacity = 0;
    if (stopEngine) car->KillEngine();
  }
}

void MOTX_FuelTank::Refill() { fuelTankCapacity = fuelTankCapacityDefault; }

void MOTX_FuelTank::Refill(float amountOfFuel) {
  fuelTankCapacity = std::min(fuelTankCapacity + engine::Time::deltaTime() * amountOfFuel,
                              fuelTankCapacityDefault);
}

}  // namespace vehicle
