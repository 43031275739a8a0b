#pragma once

#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/math/Vector.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/SceneRegistry.h"

class MOTX_InputActions;

namespace content {

// The car templates ("Hatchback", "SportsCar", "Van") and the "TestGround" scene.
void RegisterVehicleContent();

// A car template by name, rebuilt when an engine reset has destroyed it; null (with a log line)
// for an unknown name.
engine::GameObject* CarTemplate(std::string_view name);
// The same model without the garage's parts: it never shows what the player bought for theirs.
engine::GameObject* StockCarTemplate(std::string_view name);

// Flat ground 400 m wide from z = -200 to a 5800 m long straight; a wall across the lane x = -30 at
// z = 50; a 15° ramp in the lane x = 30 starting at z = 30 whose top edge, 3.1 m high, is at z
// = 42.
void BuildTestGround();

// ---- for the scenario runner ----

struct CarReadout {
  float speedKmh = 0;
  int gear = 0;       // 0 is first gear
  int direction = 1;  // -1 in reverse
  float engineRPM = 0;
};

// The driving actions the keys and pads work ("Drive", "Handbrake", "Boost"), made once per game.
MOTX_InputActions* DrivingControls();
// The input manager that loads and keeps the player's rebound keys, for a scene that shows or
// uses them.
void DrivingInputs();

// The per-scene managers of the vehicle package: who the player drives and the gear selector.
// Every scene with driveable cars makes them.
vehicle::SceneManager* VehicleManagers();

// Spawns the named car on the test ground as the player's car, engine running, facing +z
// turned by `headingDegrees`. Null (with a log line) for an unknown name.
vehicle::CarController* SpawnPlayerCar(std::string_view templateName, math::Vector3 position,
                                       float headingDegrees = 0);
// The inputs stay held until the next call.
void HoldInputs(vehicle::CarController& car, const vehicle::MOTX_Inputs& inputs);
CarReadout ReadCar(const vehicle::CarController& car);

}  // namespace content
