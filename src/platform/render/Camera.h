#pragma once

#include <array>

#include "platform/engine/GameObject.h"

namespace render {

// The screen the game draws on, in pixels.
struct Screen {
  static constexpr float width = 1920;
  static constexpr float height = 1080;
};

// A camera as state: what it would draw, without drawing. The component's enabled flag says
// whether it renders.
class Camera : public engine::Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  // How far objects of each layer are drawn; 0 draws them to the far plane.
  std::array<float, 32> layerCullDistances{};

  // The first rendering camera on an object tagged "MainCamera"; null when none is.
  static Camera* main();

  // A screen point (pixels, z = metres in front of the camera) in world space.
  math::Vector3 ScreenToWorldPoint(math::Vector3 screen) const;

  // Whether a sphere on `layer` lies, at least in part, inside what this camera draws.
  bool Sees(math::Vector3 centre, float radius, int layer) const;
};

// Keeps its object where the main camera is, for whatever measures distances from "the camera"
// while the player switches between the cameras on foot and in the car.
class MainCameraAnchor : public engine::Component {
 public:
  void LateUpdate() override;
};

}  // namespace render
