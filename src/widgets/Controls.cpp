/*
 * Small per-frame helpers for UI elements that share no state. References are tested before each
 * use, so an element set up without one does nothing. The tooltip follows the pointer only while
 * its object is active, which the pointer enter and exit calls decide.
 */
#include "widgets/Controls.h"

#include <algorithm>

#include "platform/engine/Format.h"
#include "platform/input/Buttons.h"
#include "platform/render/Camera.h"

void VL_UIKeyEnter::Awake() { button_ = GetComponent<ui::Button>(); }

// A press as the player makes it: a locked or hidden button ignores the key as it ignores a tap.
void VL_UIKeyEnter::Update() {
  if (button_ && input::Buttons::GetButtonDown(inputName)) button_->Click();
}

void VL_UIShowInfoOnMouseEnter::Start() {
  if (info) info->SetActive(false);
}

void VL_UIShowInfoOnMouseEnter::OnPointerEnter() {
  if (info) info->SetActive(true);
}

void VL_UIShowInfoOnMouseEnter::OnPointerExit() {
  if (info) info->SetActive(false);
}

void VL_UIShowInfoOnMouseEnter::Update() {
  if (!info || !info->activeSelf()) return;
  // Both ends start at the object's own position, so an element without a rect is treated as a
  // single point.
  float left = transform().position().x;
  float right = left;
  if (auto* rect = GetComponent<ui::Rect>()) {
    for (math::Vector3 corner : rect->WorldCorners()) {
      left = std::min(left, corner.x);
      right = std::max(right, corner.x);
    }
  }
  // Only an element wholly past an edge counts: corners from -50 to 20 still give pointer.x +
  // offsetX.
  bool offScreen = right < 0 || left > render::Screen::width;
  math::Vector2 pointer = input::PrimaryPointer::position();
  float x = offScreen ? pointer.x - offsetX : pointer.x + offsetX;
  info->transform().setPosition({x, pointer.y + offsetY, 0});
}

void VL_UISliderTextReader::Awake() {
  if (!slider) slider = GetComponentInParent<ui::Slider>();
  if (!text) text = GetComponentInChildren<ui::Text>();
}

void VL_UISliderTextReader::Update() {
  if (slider && text) text->text = engine::FormatFixed(slider->value(), 1);
}
