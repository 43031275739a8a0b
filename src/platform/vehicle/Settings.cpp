/*
 * Hands out the shared settings and ground materials held as engine services. Scene and dashboard
 * components fetch them on first use and keep a reference, fetching again once that reference no
 * longer holds an object.
 */
#include "platform/vehicle/Settings.h"

#include "platform/engine/Engine.h"
#include "platform/vehicle/MOTX_Shared.h"

namespace vehicle {

Settings* Settings::Instance() { return &engine::Engine::get().service<Settings>(); }

GroundMaterials* GroundMaterials::Instance() {
  return &engine::Engine::get().service<GroundMaterials>();
}

Settings* MOTX_GenericComponent::MOTXSettings() {
  if (!_MOTXSettings) _MOTXSettings = Settings::Instance();
  return _MOTXSettings.get();
}

GroundMaterials* MOTX_GenericComponent::MOTXGroundMaterials() {
  if (!_MOTXGroundMaterials) _MOTXGroundMaterials = GroundMaterials::Instance();
  return _MOTXGroundMaterials.get();
}

Settings* MOTX_UIComponent::MOTXSettings() {
  if (!_MOTXSettings) _MOTXSettings = Settings::Instance();
  return _MOTXSettings.get();
}

}  // namespace vehicle
