/*
 * Limits how much is drawn. One component turns the device's memory into a level and copies that
 * level's table row into cull distances, cameras, shadows, scenery and terrain, once on Awake. The
 * other alternates a camera between a repeating timer that enables it and LateUpdate, which
 * disables it again.
 */
#include "world/Detail.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"

namespace {

struct Detail {
  // The order is a contract with setDistances, which reads these by index.
  float cull[5];  // Motx_Vehicle_HittingObject, Dumpstartree, Motx_DeattacheableParts,
                  // BuildingHouse, groundRoad
  float farPlane;
  render::QualitySettings::ShadowQuality shadows;
  bool scenery;  // trees and props shown, the low-quality stand-in hidden
  float terrainPixelError;
};

using Shadows = render::QualitySettings::ShadowQuality;
// Rows are picked by the numeric value of QualityLevel, from Low to Ultra, so a new or moved level
// needs its row in the same place.
constexpr Detail kDetail[] = {
    {{40, 80, 40, 70, 70}, 150, Shadows::HardOnly, false, 200},
    {{50, 80, 40, 70, 100}, 170, Shadows::HardOnly, false, 200},
    {{80, 75, 50, 90, 120}, 200, Shadows::All, true, 150},
    {{200, 200, 170, 280, 400}, 300, Shadows::All, true, 50},
};

void setDistances(CullDistance& c, const float (&d)[5]) {
  c.Motx_Vehicle_HittingObject = d[0];
  c.Dumpstartree = d[1];
  c.Motx_DeattacheableParts = d[2];
  c.BuildingHouse = d[3];
  c.groundRoad = d[4];
}

}  // namespace

DisableObjectsBasedOnMemory::QualityLevel DisableObjectsBasedOnMemory::LevelFor(int megabytes) {
  // The bounds are strict: exactly 4096 gives High, and exactly 2048 gives Low.
  if (megabytes > 4096) return QualityLevel::Ultra;
  if (megabytes > 3072) return QualityLevel::High;
  if (megabytes > 2048) return QualityLevel::Medium;
  return QualityLevel::Low;
}

void DisableObjectsBasedOnMemory::Awake() {
  // One missing reference stops everything before any setting changes, so no half-applied level
  // results. The secondary cull distance is optional and is tested in apply instead.
  if (!trees || !props || !lowQualityFallback || !terrain || !trafficSpawner ||
      !primaryCullDistance || !directionalLight || !mainCamera || !secondaryCamera) {
    engine::Debug::LogError("One or more component references are not assigned.");
    return;
  }
  apply(LevelFor(engine::Application::systemMemorySize()));
}

void DisableObjectsBasedOnMemory::apply(QualityLevel level) {
  const Detail& d = kDetail[static_cast<int>(level)];
  setDistances(*primaryCullDistance, d.cull);
  if (secondaryCullDistance) setDistances(*secondaryCullDistance, d.cull);
  mainCamera->farClipPlane = d.farPlane;
  secondaryCamera->farClipPlane = d.farPlane;
  render::QualitySettings::setShadows(d.shadows);
  trees->SetActive(d.scenery);
  props->SetActive(d.scenery);
  lowQualityFallback->SetActive(!d.scenery);
  terrain->heightmapPixelError = d.terrainPixelError;
}

void ReflectionCamLimiter::Start() {
  camera_ = GetComponent<render::Camera>();
  if (FPS <= 0) {
    engine::Debug::LogWarning("ReflectionCamLimiter: FPS must be above 0; the camera stays as set");
    return;
  }
  // The period is the inverse of the rate, so 5 gives 0.2 s; the check above keeps zero out of the
  // division.
  InvokeRepeating("RenderOnce", 0, 1 / FPS, [this] {
    if (camera_) camera_->setEnabled(true);
  });
}

// Frames are drawn after the updates, so an enabled camera here is one that has just rendered.
void ReflectionCamLimiter::LateUpdate() {
  if (!camera_ || !camera_->enabled()) return;
  ++renders_;
  camera_->setEnabled(false);
}
