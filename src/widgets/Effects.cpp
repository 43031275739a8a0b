/*
 * Two effects driven by the main camera, each idle on a frame without one: a press is turned into
 * a world point that receives a timed copy of a prefab, and a label copies the camera's rotation.
 */
#include "widgets/Effects.h"

#include "platform/engine/Time.h"
#include "platform/input/Buttons.h"
#include "platform/render/Camera.h"

void TouchParticleManager::Update() {
  // The copy's lifetime runs on game time, so one made while time stands still would stay until it
  // resumed.
  if (!input::PrimaryPointer::GetDown() || engine::Time::timeScale() == 0) return;
  render::Camera* camera = render::Camera::main();
  if (!camera || !particlePrefab) return;
  math::Vector2 at = input::PrimaryPointer::position();
  engine::GameObject* sparkle = engine::Instantiate(*particlePrefab, &transform());
  sparkle->transform().setLocalScale(math::Vector3::one());
  sparkle->transform().setPosition(camera->ScreenToWorldPoint({at.x, at.y, kDepth}));
  engine::Destroy(sparkle, kLifetime);
}

void VL_TextToCameraRotation::Update() {
  if (render::Camera* camera = render::Camera::main()) {
    transform().setRotation(camera->transform().rotation());
  }
}
