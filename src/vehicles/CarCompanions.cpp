/*
 * Lends the shared vehicle camera a car's own distance and height while its component is enabled,
 * restores fixed values on disable, and chooses between two body objects once at start by system
 * memory.
 */
#include "vehicles/CarCompanions.h"

#include "platform/engine/Application.h"
#include "platform/vehicle/SceneRegistry.h"
#include "vehicles/CarSwitching.h"

void MOTXCaemraFar::OnEnable() {
  if (vehicle::VehicleCamera* camera = PlayerCarCamera()) {
    camera->TPSDistance = distanceToVehicale;
    camera->TPSHeight = heightToVehicale;
  }
}

void MOTXCaemraFar::OnDisable() {
  if (vehicle::VehicleCamera* camera = PlayerCarCamera()) {
    camera->TPSDistance = 5.8f;
    camera->TPSHeight = 1.4f;
  }
}

void BodyActivate::Start() {
  bool high = engine::Application::systemMemorySize() > 4096;
  if (bodyHigh) bodyHigh->SetActive(high);
  if (bodyLow) bodyLow->SetActive(!high);
}
