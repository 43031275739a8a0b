/*
 * Small scene helpers that work independently: one ties an object's active state to its
 * visibility, one sets the camera's draw distances by layer, one lines objects up along a road,
 * and one swaps the map components between on foot and in a car.
 */
#include "world/WorldObjects.h"

#include "platform/engine/Log.h"

using engine::GameObject;
using math::Vector3;

void ActivateInCameraView::Awake() { body_ = GetComponent<render::Renderer>(); }

// The renderer is asked each frame; a change is what the engine would report as becoming
// visible or invisible.
void ActivateInCameraView::Update() {
  // An object without a renderer counts as unseen.
  const bool seen = body_ && body_->isVisible();
  if (seen != isVisible) {
    isVisible = seen;
    engine::Debug::Log(std::string(seen ? "Object became visible: " : "Object became invisible: ") +
                       gameObject().name);
  }
  if (gameObject().activeSelf() != isVisible) gameObject().SetActive(isVisible);
}

void CullDistance::SetCullDistanceLayerMask() {
  auto* camera = GetComponent<render::Camera>();
  if (!camera) return;
  // Indexed by layer. Slots not filled below stay zero, and the whole array is assigned at the
  // end, so distances the camera had before are replaced.
  std::array<float, 32> distances{};
  distances[0] = groundRoad;
  distances[8] = 80;
  distances[9] = 60;
  distances[13] = Dumpstartree;
  distances[17] = 150;
  distances[18] = Motx_DeattacheableParts;
  distances[20] = BuildingHouse;
  distances[24] = Motx_Vehicle_HittingObject;
  distances[25] = groundRoad;
  camera->layerCullDistances = distances;
}

void ObjectPlacer::PlaceObjects() {
  if (numberOfObjects <= 0 || !objectPrefab) return;
  const float length = Vector3::Distance(roadStart, roadEnd);
  // When the ends coincide there is no direction to normalise; a zero vector avoids the division
  // and puts objects at roadStart.
  const Vector3 u = length > 1e-5f ? (roadEnd - roadStart) * (1 / length) : Vector3{};
  for (int i = 0; i < numberOfObjects; ++i) {
    const float r = interval * static_cast<float>(i);
    // The road's length can end the row before the count does: 25 long with an interval of 10 gets
    // objects at 0, 10 and 20, even if ten were asked for.
    if (r > length) break;
    engine::Instantiate(*objectPrefab, roadStart + u * r, math::Quaternion::identity(),
                        &transform());
  }
}

void ObjectPlacer::ClearObjects() {
  for (int i = 0; i < transform().childCount(); ++i) {
    engine::Destroy(&transform().GetChild(i)->gameObject());
  }
}

void spawnerPos::OnEnable() {
  // Set before the early return, so it names the spawner enabled last, whether or not it is for a
  // car.
  Instance = this;
  if (!IsCamCar) return;
  if (_CamProvider) _CamProvider->cameraToShow = _Cam;
  showCarMap(true);
}

void spawnerPos::OnDisable() {
  if (IsCamCar) showCarMap(false);
}

void spawnerPos::showCarMap(bool car) {
  // The first component is on exactly when the other two are off.
  if (FirstDis) FirstDis->setEnabled(!car);
  if (SecondEnb) SecondEnb->setEnabled(car);
  if (ISCamEn) ISCamEn->setEnabled(car);
}
