/*
 * Switches a car's optional parts on and off by the car's distance from the main camera.
 * Initialize caches the parts, Update picks a level with LevelAt each frame, and apply carries it
 * out. Unless a level is forced, Update applies it only when it differs from the previous frame's,
 * so OnEnable and Reload apply theirs directly.
 */
#include "vehicles/Lod.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/vehicle/CarController.h"

namespace {

template <class T>
void enable(const engine::Ref<T>& part, bool on) {
  if (part) part->setEnabled(on);
}

}  // namespace

int MOTX_Lod::LevelAt(float distance, float lodFactor) {
  // The factor becomes a scale from 0.5 to 1.5. The default 0.8 gives 0.7 / 0.9 + 0.5, about 1.28,
  // so the borders lie near 64, 77 and 96 m.
  const float s = std::clamp((lodFactor - 0.1f) / 0.9f, 0.0f, 1.0f) + 0.5f;
  if (distance < 50 * s) return 0;
  if (distance < 60 * s) return 1;
  if (distance < 75 * s) return 2;
  return 3;
}

// The hub hands the car over when it is made: the parts are cached from it then.
void MOTX_Lod::Initialize(vehicle::CarController& car) {
  VehicleComponent::Initialize(car);
  currentLODLevel = currentLODLevel_Old = 0;
  wheelColliders = car.AllWheelColliders();
  lights = car.Lights();
  audios = car.Audio();
  aeroDynamics = car.AeroDynamics();
  stability = car.Stability();
  damage = car.Damage();
  particles = car.Particles();
  vehicle::OtherAddonsManager* addons = car.OtherAddonsManager();
  wheelBlur = addons ? addons->wheelBlur.get() : nullptr;
}

void MOTX_Lod::OnEnable() { apply(currentLODLevel); }

void MOTX_Lod::Reload() {
  currentLODLevel = currentLODLevel_Old = 0;
  apply(0);
}

void MOTX_Lod::Update() {
  if (forceToFirstLevel || forceToLatestLevel) {
    // The first flag wins if both are set. Level 2 is enough for the far end, as apply treats 2
    // and 3 alike.
    currentLODLevel = forceToFirstLevel ? 0 : 2;
    apply(currentLODLevel);
  } else {
    const render::Camera* camera = render::Camera::main();
    currentLODLevel = camera ? LevelAt(math::Vector3::Distance(transform().position(),
                                                               camera->transform().position()),
                                       lodFactor)
                             : 0;
  }
  if (currentLODLevel != currentLODLevel_Old) apply(currentLODLevel);
  currentLODLevel_Old = currentLODLevel;
}

void MOTX_Lod::apply(int level) {
  const bool full = level == 0;
  for (const auto& wheel : wheelColliders) {
    if (!wheel) continue;
    wheel->alignWheels = full;
    wheel->drawSkidmarks = full;
  }
  enable(lights, full);
  enable(audios, level <= 1);
  enable(aeroDynamics, full);
  enable(stability, full);
  enable(damage, full);
  enable(particles, full);
  enable(wheelBlur, full);
}
