#pragma once

#include <vector>

#include "platform/engine/Object.h"
#include "platform/render/Light.h"
#include "platform/vehicle/CarController.h"

enum class SirenMode { Off = 0, On = 1 };

// Red and blue strobes: in even seconds the red lights flash and the blue fade, in odd seconds
// the other way round. A flash is every third tick of a 20 Hz clock, lit at rate 50 and let
// down at the fall rate, so its edges are soft.
struct Strobe {
  float redFall;
  float blueFall;
};

void StepStrobe(SirenMode mode, const Strobe& strobe,
                const std::vector<engine::Ref<render::Light>>& red,
                const std::vector<engine::Ref<render::Light>>& blue);

// The emergency lights of a car, reached through the car's hub.
class MOTX_PoliceLights : public vehicle::VehicleComponent {
 public:
  SirenMode sirenMode = SirenMode::Off;
  std::vector<engine::Ref<render::Light>> redLights;
  std::vector<engine::Ref<render::Light>> blueLights;

  void SetSiren(bool state) { sirenMode = state ? SirenMode::On : SirenMode::Off; }
  void Update() override;
};

// The same strobe on any object; its flashes fade five times slower than they light. Every
// light must be set: a siren with a missing one says so at start and stays dark.
class VL_PoliceSiren : public engine::Component {
 public:
  SirenMode sirenMode = SirenMode::Off;
  std::vector<engine::Ref<render::Light>> redLights;
  std::vector<engine::Ref<render::Light>> blueLights;

  void SetSiren(bool state) { sirenMode = state ? SirenMode::On : SirenMode::Off; }
  void Start() override;
  void Update() override;
};
