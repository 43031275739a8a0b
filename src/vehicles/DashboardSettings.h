#pragma once

#include "platform/engine/GameObject.h"
#include "platform/ui/ValueControls.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/MOTX_Shared.h"

// The dashboard's option controls: gearbox type, audio, graphics quality and the D/N/R/P slider.

// Drop-down of the player car's gearbox: 0 automatic, 1 automatic with D/N/R/P, 2 manual.
class MOTX_UI_SetGearbox : public vehicle::MOTX_UIComponent {
 public:
  engine::Ref<vehicle::CarController> currentCarController;

  void GetGearbox(int index);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void onVehicleChanged();
  void refresh();
};

// Drop-down of the sound: 0 on, 1 all audio paused.
class MOTX_UI_SetAudio : public vehicle::MOTX_UIComponent {
 public:
  engine::Ref<ui::Dropdown> dropdown;

  void SetAudio(const ui::Dropdown& choice);

  void Awake() override;
  void OnEnable() override;
};

// Drop-down of the graphics quality level.
class MOTX_UI_SetQuality : public vehicle::MOTX_UIComponent {
 public:
  engine::Ref<ui::Dropdown> dropdown;

  void SetQualityLevel(const ui::Dropdown& choice);

  void OnEnable() override;
};

// Slider of the automatic gearbox's selector: 0 D, 1 N, 2 R, 3 P.
class MOTX_UI_DashboardSlider : public vehicle::MOTX_UIComponent {
 public:
  enum class ButtonType {
    AutomaticGear_D = 0,
    AutomaticGear_N = 1,
    AutomaticGear_R = 2,
    AutomaticGear_P = 3
  };

  ButtonType buttonType = ButtonType::AutomaticGear_D;
  engine::Ref<ui::Slider> slider;
  int sliderValue = 0;
  int sliderValueOld = 0;

  void OnValueChanged();

  void Awake() override;
  void Update() override;
};
