#pragma once

#include <array>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/ValueControls.h"

// The player's settings: control scheme, quality, draw distance, volumes and render options,
// kept in the preference store and applied by `VL_QualitySettingsApplier` on every change.
class VL_OptionsManager : public engine::Component {
 public:
  static VL_OptionsManager* instance() { return engine::Find<VL_OptionsManager>(); }
  // Raised after every change the panel makes.
  static inline engine::StaticEvent OnOptionsChanged;

  engine::Ref<ui::Toggle> touch, tilt, joystick;
  engine::Ref<ui::Toggle> low, med, high;
  engine::Ref<ui::Toggle> antiAliasing, shadows;
  engine::Ref<ui::Slider> drawDistance, masterVolume, musicVolume;

  // Shows the stored settings (without storing them again).
  void OnEnable() override;

  // By the toggle's name: "Touchscreen" 0, "Accelerometer" 1, "SteeringWheel" or "Joystick" 2.
  void SetControllerType(ui::Toggle& toggle);
  // By the toggle's name, "Low", "Medium" or "High": quality 0, 1 or 2. A toggle that is on
  // switches off instead.
  void SetQuality(ui::Toggle& toggle);
  void SetMasterVolume(ui::Slider& slider);
  void SetMusicVolume(ui::Slider& slider);
  void SetDrawDistance(ui::Slider& slider);
  void SetAntiAliasing(ui::Toggle& toggle) { storeToggle("AntiAliasing", toggle); }
  void SetShadows(ui::Toggle& toggle) { storeToggle("Shadows", toggle); }
  void SetLensFlare(ui::Toggle& toggle) { storeToggle("LensFlare", toggle); }
  void SetBloom(ui::Toggle& toggle) { storeToggle("Bloom", toggle); }
  void SetMotionBlur(ui::Toggle& toggle) { storeToggle("MotionBlur", toggle); }
  void SetAO(ui::Toggle& toggle) { storeToggle("AO", toggle); }
  void SetRTReflections(ui::Toggle& toggle) { storeToggle("RTReflections", toggle); }
  void SetSSR(ui::Toggle& toggle) { storeToggle("SSR", toggle); }
  void QuitGame();
  void OnUpdate() {}

 private:
  void storeToggle(const char* key, const ui::Toggle& toggle);
  void showControllerType();
  void showQuality();
};

// Puts the stored settings into effect before the first frame and after every change: the main
// camera's far plane, the master volume and the music at half the stored volume.
class VL_QualitySettingsApplier : public engine::Component {
 public:
  static VL_QualitySettingsApplier* instance() { return engine::Find<VL_QualitySettingsApplier>(); }

  void Check();

  void OnEnable() override;
  void Start() override { Check(); }
  void OnDisable() override;
};

// The graphics panel: Low, Medium and High stored by name under "QualityLevel" (engine levels
// 1, 3 and 4). Each look is a pair: [0] shown when chosen, [1] shown when not.
class HX_GraphicSetting : public engine::Component {
 public:
  using Look = std::array<engine::Ref<engine::GameObject>, 2>;
  Look lowGraphic, mediumGraphic, highGraphic;

  void updateGraphics(int graphicID);
  void loadGraphic();
  void acticveLowGraphics() { showChosen(lowGraphic); }
  void acticveMediumGraphics() { showChosen(mediumGraphic); }
  void acticveHighGraphics() { showChosen(highGraphic); }

  void OnEnable() override { loadGraphic(); }

 private:
  void showChosen(const Look& chosen);
};
