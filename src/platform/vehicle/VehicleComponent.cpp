/*
 * Stores the controller reference that a part's later work reads; overrides call this first.
 */
#include "platform/vehicle/VehicleComponent.h"

#include "platform/vehicle/CarController.h"

namespace vehicle {

void VehicleComponent::Initialize(vehicle::CarController& car) { carController = &car; }

}  // namespace vehicle
