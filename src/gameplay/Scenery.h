#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Minimap.h"

// Small scenery components of the gameplay scenes: the sky, spinning pickups, billboards and
// the minimap camera.

// Swaps the scene's sky between the open world and the mega-ramp levels.
class changeSkyBox : public engine::Component {
 public:
  static inline engine::Registered<changeSkyBox> instance;
  std::vector<engine::Ref<render::Material>> skyboxes;  // open world, mega-ramp

  void openWorldSkyBox() { setSky(0); }
  void megaRampSkyBox() { setSky(1); }

 private:
  void setSky(std::size_t index);
};

// Turns the sky at `rotationSpeed` degrees per second of game time.
class RotateSkybox : public engine::Component {
 public:
  float rotationSpeed = 1;

  void Update() override;
};

// Turns a cubemap by `rotation` degrees about the x axis through its material's matrix.
class CubemapRotation : public engine::Component {
 public:
  float rotation = 1;

  void Start() override;
  void FixedUpdate() override;
};

// A pickup spinning at 100 degrees per second about the vertical axis.
class Rotate : public engine::Component {
 public:
  void Start() override { angles = transform().eulerAngles(); }
  void Update() override;

 private:
  math::Vector3 angles;
};

// Keeps facing the way the main camera looks, on the vertical axis only.
class RotateToCamera : public engine::Component {
 public:
  engine::Ref<engine::GameObject> mainCamera;

  void Start() override;
  void LateUpdate() override;

 private:
  float pitch = 0;
  float roll = 0;
};

// Points the minimap at its camera.
class PlayerData : public engine::Component {
 public:
  engine::Ref<render::MinimapItem> playerarrow;
  engine::Ref<render::Camera> ISCamEn;
  engine::Ref<render::MinimapRenderer> _CamProvider;

  void Start() override { showMapCamera(); }
  void OnEnable() override { showMapCamera(); }

 private:
  void showMapCamera();
};
