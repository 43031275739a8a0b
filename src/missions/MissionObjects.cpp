#include "missions/MissionObjects.h"

#include "gameplay/Collaborators.h"
#include "platform/engine/Time.h"
#include "shell/Hooks.h"

// ---- MapItem ----

void MapItem::retarget() {
  if (getData) {
    getData->PlayerCamera = _Cam;
    getData->PlayerController = _Player;
  }
  if (gameController) {
    gameController->player = PlayerScript;
    gameController->fieldOfViewItem = FirstDis;
  }
  if (!cam) return;
  cam->mainCamera = newCam;
  if (!newCam) return;
  // The spawner rides on the camera, so traffic keeps appearing around wherever it looks from.
  engine::Transform& spawner = cam->transform();
  spawner.SetParent(&newCam->transform());
  spawner.setLocalPosition({0, 0, 0});
  spawner.setLocalRotation(math::Quaternion::identity());
}

// ---- PointerNode ----

void PointerNode::Start() {
  hooks::WithHandler("Show_SmallBanner1", [](Handler& h) { h.Show_SmallBanner1(); });
  hooks::WithHandler("Show_SmallBanner2", [](Handler& h) { h.Show_SmallBanner2(); });
  if (touchPointer) touchPointer->SetActive(false);
}

void PointerNode::placePointer(math::Vector2 at, bool shown) {
  if (!touchPointer) return;
  touchPointer->transform().setPosition({at.x, at.y, 0});
  touchPointer->SetActive(shown);
}

void PointerNode::OnPointerDown(const ui::PointerEventData& event) {
  placePointer(event.position, true);
  isPressed = true;
  currentPointerID = event.pointerId;
  previoustouchPosition = event.position;
}

void PointerNode::OnPointerUp(const ui::PointerEventData& event) {
  placePointer(event.position, false);
  isPressed = false;
  touchDirection = {0, 0};
}

// ---- OnTrigerWithPlayer ----

// One entry takes the bar's hit value off its fill and darkens the smoke by a frame's worth.
void OnTrigerWithPlayer::OnTriggerEnter(physics::Collider& other) {
  if (!other.CompareTag("Player")) return;
  hits_ += 1;
  // A car with nothing that wears yet is passed.
  if (auto* wear = other.gameObject().GetComponentInParent<WearBar>()) wear->contact();
}
