#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"
#include "platform/render/Camera.h"
#include "platform/render/Minimap.h"
#include "platform/render/Renderer.h"

// Small world pieces beside the pedestrians: objects shown only while seen, per-layer cull
// distances on a camera, a row of objects along a road, and the minimap's camera switch.

// Shows its object while a camera sees its renderer. Hidden, it no longer watches, so it stays
// hidden until something else shows it again.
class ActivateInCameraView : public engine::Component {
 public:
  bool isVisible = false;

  void Awake() override;
  void Update() override;

 private:
  engine::Ref<render::Renderer> body_;
};

// Gives the camera on its object a cull distance per layer before its first frame.
class CullDistance : public engine::Component {
 public:
  float Motx_Vehicle_HittingObject = 100;
  float Dumpstartree = 100;
  float Motx_DeattacheableParts = 60;
  float BuildingHouse = 400;
  float groundRoad = 500;

  void SetCullDistanceLayerMask();
  void Start() override { SetCullDistanceLayerMask(); }
};

// Lines copies of `objectPrefab` up from `roadStart` towards `roadEnd`, `interval` apart.
class ObjectPlacer : public engine::Component {
 public:
  engine::Ref<engine::GameObject> objectPrefab;
  math::Vector3 roadStart, roadEnd;
  float interval = 10;
  int numberOfObjects = 50;

  void PlaceObjects();
  void ClearObjects();
};

// Switches the minimap to the car's camera while enabled.
class spawnerPos : public engine::Component {
 public:
  static inline engine::Ref<spawnerPos> Instance;  // the last one enabled

  engine::Ref<render::Camera> _Cam;
  engine::Ref<render::MinimapRenderer> _CamProvider;
  bool IsCamCar = false;
  engine::Ref<engine::Component> FirstDis;
  engine::Ref<engine::Component> SecondEnb;
  engine::Ref<render::Camera> ISCamEn;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void showCarMap(bool car);
};
