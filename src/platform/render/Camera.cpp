/*
 * Looks up the main camera by tag and turns screen pixels into world points using the camera's
 * transform and vertical field of view.
 */
#include "platform/render/Camera.h"

#include <cmath>

namespace render {

Camera* Camera::main() {
  for (Camera* camera : engine::All<Camera>()) {
    if (camera->CompareTag("MainCamera")) return camera;
  }
  return nullptr;
}

math::Vector3 Camera::ScreenToWorldPoint(math::Vector3 screen) const {
  float halfHeight = screen.z * std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
  float halfWidth = halfHeight * Screen::width / Screen::height;
  // Pixels become -1 to 1 across the screen: x = 960 of 1920 gives 0, the centre line.
  math::Vector3 local{(screen.x / Screen::width * 2 - 1) * halfWidth,
                      (screen.y / Screen::height * 2 - 1) * halfHeight, screen.z};
  return transform().position() + transform().rotation() * local;
}

}  // namespace render
