#pragma once

#include "platform/engine/GameObject.h"
#include "platform/vehicle/MOTX_Shared.h"

namespace input {

// A touch control the mobile input reads: an analogue value from 0 (released) to 1.
class TouchControl {
 public:
  virtual ~TouchControl() = default;
  virtual float Value() const = 0;
};

// The touch-screen driving input. While the package's settings enable the mobile controller it
// reads its six controls every frame and feeds them to the player's car.
class MobileInputs : public vehicle::MOTX_GenericComponent {
 public:
  // The one in the loaded scenes; null when there is none.
  static MobileInputs* Instance();

  engine::Ref<TouchControl> gasButton;
  engine::Ref<TouchControl> brakeButton;
  engine::Ref<TouchControl> leftButton;
  engine::Ref<TouchControl> rightButton;
  engine::Ref<TouchControl> handbrakeButton;
  engine::Ref<TouchControl> nosButton;
  // Shown while a boost runs.
  engine::Ref<engine::GameObject> windEffect;

  // What the controls hold now; a missing control reads as released.
  vehicle::MOTX_Inputs Read() const;

  void Update() override;
};

}  // namespace input
