#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/UI.h"
#include "platform/ui/ValueControls.h"

// Presses the button on its object when the named input button goes down (Enter submits).
class VL_UIKeyEnter : public engine::Component {
 public:
  std::string inputName = "Submit";

  void Awake() override;
  void Update() override;

 private:
  engine::Ref<ui::Button> button_;
};

// A tooltip shown while the pointer is over this element, beside the pointer; on the side that
// stays on screen when the element sits off its edge.
class VL_UIShowInfoOnMouseEnter : public engine::Component, public ui::PointerHandler {
 public:
  engine::Ref<engine::GameObject> info;
  float offsetX = 135;
  float offsetY = -50;

  void Start() override;
  void Update() override;
  void OnPointerEnter() override;
  void OnPointerExit() override;
};

// Writes its slider's value, with one decimal, into its label.
class VL_UISliderTextReader : public engine::Component {
 public:
  engine::Ref<ui::Slider> slider;  // from the parents when not set
  engine::Ref<ui::Text> text;      // from the children when not set

  void Awake() override;
  void Update() override;
};
