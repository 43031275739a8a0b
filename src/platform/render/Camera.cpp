/*
 * Answers what cameras see by plain geometry on their transforms, with no drawing. Renderer
 * visibility asks each camera's Sees() about a bounding sphere, and the anchor copies the pose of
 * the camera that main() finds.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Renderer.h"

namespace render {

Camera* Camera::main() {
  for (Camera* camera : engine::All<Camera>()) {
    if (camera->CompareTag("MainCamera")) return camera;
  }
  return nullptr;
}

math::Vector3 Camera::ScreenToWorldPoint(math::Vector3 screen) const {
  // At 60 degrees and z = 10 the half height is about 5.77 and the half width 10.26; pixel (960,
  // 540) maps to the view's axis and x = 1920 to its right edge.
  float halfHeight = screen.z * std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
  float halfWidth = halfHeight * Screen::width / Screen::height;
  math::Vector3 local{(screen.x / Screen::width * 2 - 1) * halfWidth,
                      (screen.y / Screen::height * 2 - 1) * halfHeight, screen.z};
  return transform().position() + transform().rotation() * local;
}

bool Camera::Sees(math::Vector3 centre, float radius, int layer) const {
  const math::Vector3 local =
      math::Quaternion::Inverse(transform().rotation()) * (centre - transform().position());
  // A layer outside 0 to 31 has no cull entry and falls back to the far plane.
  const float cull = layer >= 0 && layer < 32 ? layerCullDistances[layer] : 0;
  const float far = cull > 0 ? std::min(cull, farClipPlane) : farClipPlane;
  // Depth is measured along the view axis, so the cull distance acts as a nearer far plane, not as
  // a sphere around the camera.
  if (local.z < nearClipPlane - radius || local.z > far + radius) return false;
  const float up = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
  const float side = up * Screen::width / Screen::height;
  // A plane's distance grows by sqrt(1 + slope^2) per unit of offset: that much slack keeps a
  // sphere that straddles a side plane counted as seen.
  return std::abs(local.y) <= local.z * up + radius * std::sqrt(1 + up * up) &&
         std::abs(local.x) <= local.z * side + radius * std::sqrt(1 + side * side);
}

bool Renderer::isVisible() const {
  if (!isActiveAndEnabled()) return false;
  const math::Vector3 centre = transform().position();
  for (Camera* camera : engine::All<Camera>()) {
    if (camera->Sees(centre, boundsRadius, gameObject().layer)) return true;
  }
  return false;
}

void MainCameraAnchor::LateUpdate() {
  // With no main camera the anchor keeps its last pose.
  if (const Camera* camera = Camera::main()) {
    transform().setPosition(camera->transform().position());
    transform().setRotation(camera->transform().rotation());
  }
}

}  // namespace render
