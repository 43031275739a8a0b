/*
 * Controls the sky and a few turning objects. changeSkyBox replaces the global skybox and
 * RotateSkybox turns whichever one is set, so a swapped sky keeps turning. The other rotating
 * components work on their own transform or material.
 */
#include "gameplay/Scenery.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/Renderer.h"

using engine::Time;

void changeSkyBox::setSky(std::size_t index) {
  // The index counts from 0 but the log counts from 1, so index 2 is reported as sky number 3. The
  // current sky stays in place.
  if (index >= skyboxes.size()) {
    engine::Debug::LogError("changeSkyBox on " + gameObject().name + " has no sky number " +
                            std::to_string(index + 1));
    return;
  }
  render::RenderSettings::skybox = skyboxes[index];
}

void RotateSkybox::Update() {
  if (render::Material* sky = render::RenderSettings::skybox.get()) {
    // The angle comes from total time, not from a running sum, so a newly set sky continues at the
    // same angle.
    sky->SetFloat("_Rotation", Time::time() * rotationSpeed);
  }
}

namespace {

// Null when there is no renderer and also when its material is of another kind.
render::SkyMaterial* rotatableMaterial(const engine::Component& c) {
  auto* renderer = c.GetComponent<render::Renderer>();
  return renderer ? dynamic_cast<render::SkyMaterial*>(renderer->material.get()) : nullptr;
}

}  // namespace

void CubemapRotation::Start() {
  if (!rotatableMaterial(*this)) {
    engine::Debug::LogError("CubemapRotation on " + gameObject().name +
                            " needs a renderer whose material takes a rotation matrix.");
  }
}

void CubemapRotation::FixedUpdate() {
  if (render::SkyMaterial* material = rotatableMaterial(*this)) {
    material->SetMatrix("_Rotation", math::Matrix4x4::TRS(math::Vector3::zero(),
                                                          math::Quaternion::Euler(rotation, 0, 0),
                                                          math::Vector3::one()));
  }
}

void Rotate::Update() {
  // 100 degrees per second, a full turn in 3.6 s.
  angles.y += Time::deltaTime() * 100;
  transform().setEulerAngles(angles);
}

void RotateToCamera::Start() {
  if (!mainCamera) mainCamera = engine::GameObject::FindWithTag("MainCamera");
  if (!mainCamera) {
    engine::Debug::LogError(
        "Could not find Main Camra. Please add a Main Camera or set it manually for -Reflection "
        "Camera- gameobject.");
  }
  // Pitch and roll are kept from the start; LateUpdate takes only the yaw from the camera, after
  // the frame's Update calls have moved it.
  math::Vector3 own = transform().eulerAngles();
  pitch = own.x;
  roll = own.z;
}

void RotateToCamera::LateUpdate() {
  if (!mainCamera) return;
  float yaw = mainCamera->transform().eulerAngles().y;
  transform().setEulerAngles({pitch, yaw, roll});
}

void PlayerData::showMapCamera() {
  if (_CamProvider) _CamProvider->cameraToShow = ISCamEn;
}
