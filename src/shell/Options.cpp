/*
 * Stores the player's settings and puts them into effect. The options panel writes a value to the
 * preference store and then raises OnOptionsChanged; the applier, subscribed while it is enabled,
 * reads the store again and sets the camera, master volume and music. The store is thus the shared
 * state, and a value has to be written before the event is raised. Controller type and quality
 * level go straight to their own systems instead. The graphics panel stands apart, with its own
 * key and without the event.
 */
#include "shell/Options.h"

#include <string>

#include "platform/audio/Audio.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Quality.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/Settings.h"
#include "shell/Hooks.h"

using store::Prefs;

namespace {

bool storedBool(const char* key, bool def) {
  // The default counts only while the key is absent: a stored 0 gives false even where the default
  // is true.
  return Prefs::HasKey(key) ? Prefs::GetInt(key) == 1 : def;
}

void showCheckMark(const engine::Ref<ui::Toggle>& toggle, bool shown) {
  // The toggle is not checked here, so the caller must pass one that is set. The first child
  // serves as the check mark; a toggle without children is left alone.
  engine::Transform& t = toggle->transform();
  if (t.childCount() > 0) t.GetChild(0)->gameObject().SetActive(shown);
}

audio::AudioSource* soundtrack() {
  auto* service = hooks::Find<SoundtrackService>();
  return service ? service->SoundtrackSource() : nullptr;
}

}  // namespace

void VL_OptionsManager::OnEnable() {
  showControllerType();
  showQuality();
  // Controls are filled without notifying, so opening the panel neither writes the store nor
  // raises the change event. The fallbacks for draw distance and both volumes must match those in
  // Check, or an empty store would show one value and apply another.
  if (antiAliasing) antiAliasing->SetIsOnWithoutNotify(storedBool("AntiAliasing", true));
  if (shadows) shadows->SetIsOnWithoutNotify(storedBool("Shadows", false));
  if (drawDistance) {
    drawDistance->SetValueWithoutNotify(static_cast<float>(Prefs::GetInt("DrawDistance", 300)));
  }
  if (masterVolume) masterVolume->SetValueWithoutNotify(Prefs::GetFloat("MasterVolume", 1));
  if (musicVolume) musicVolume->SetValueWithoutNotify(Prefs::GetFloat("MusicVolume", 1));
}

void VL_OptionsManager::showControllerType() {
  // All three toggles are needed because showCheckMark dereferences each of them.
  if (!touch || !tilt || !joystick || !vehicle::Settings::Instance()->mobileController) return;
  const int type = Prefs::GetInt("ControllerType", 0);
  showCheckMark(touch, type == 0);
  showCheckMark(tilt, type == 1);
  showCheckMark(joystick, type == 2);
}

void VL_OptionsManager::showQuality() {
  const int level = render::QualitySettings::GetQualityLevel();
  // The level comes from the engine, not the store, and may lie outside this panel's three. Level
  // 4, which the graphics panel sets for "High", leaves the toggles as they were.
  if (level < 0 || level > 2) return;
  const engine::Ref<ui::Toggle>* toggles[] = {&low, &med, &high};
  for (int i = 0; i < 3; ++i) {
    if (*toggles[i]) (*toggles[i])->SetIsOnWithoutNotify(i == level);
  }
}

void VL_OptionsManager::SetControllerType(ui::Toggle& toggle) {
  const std::string& name = toggle.gameObject().name;
  // The object's name selects the type, so renaming a toggle in the scene leads to the warning
  // below, with nothing stored or applied.
  const int type = name == "Touchscreen"                           ? 0
                   : name == "Accelerometer"                       ? 1
                   : name == "SteeringWheel" || name == "Joystick" ? 2
                                                                   : -1;
  if (type < 0) {
    engine::Debug::LogWarning("Unknown controller type: " + name);
    return;
  }
  Prefs::SetInt("ControllerType", type);
  vehicle::Settings::Instance()->SetMobileControllerType(type);
}

void VL_OptionsManager::SetQuality(ui::Toggle& toggle) {
  if (toggle.isOn()) {
    toggle.SetIsOnWithoutNotify(false);
    return;
  }
  const std::string& name = toggle.gameObject().name;
  const engine::Ref<ui::Toggle>* toggles[] = {&low, &med, &high};
  const int level = name == "Low" ? 0 : name == "Medium" ? 1 : name == "High" ? 2 : -1;
  // An unknown name changes neither the level nor the toggles, though listeners are still
  // notified.
  if (level >= 0) {
    render::QualitySettings::SetQualityLevel(level);
    for (int i = 0; i < 3; ++i) {
      if (*toggles[i]) (*toggles[i])->SetIsOnWithoutNotify(false);
    }
    // The pressed one shows as chosen, so the panel reads as the level now in force.
    toggle.SetIsOnWithoutNotify(true);
  }
  OnOptionsChanged();
}

void VL_OptionsManager::SetMasterVolume(ui::Slider& slider) {
  Prefs::SetFloat("MasterVolume", slider.value());
  audio::AudioListener::setVolume(slider.value());
  OnOptionsChanged();
}

void VL_OptionsManager::SetMusicVolume(ui::Slider& slider) {
  Prefs::SetFloat("MusicVolume", slider.value());
  if (audio::AudioSource* music = soundtrack()) music->volume = slider.value();
  OnOptionsChanged();
}

void VL_OptionsManager::SetDrawDistance(ui::Slider& slider) {
  // The cast drops the fraction: 299.9 is stored as 299.
  Prefs::SetInt("DrawDistance", static_cast<int>(slider.value()));
  OnOptionsChanged();
}

void VL_OptionsManager::storeToggle(const char* key, const ui::Toggle& toggle) {
  // Written as 1 or 0, the form storedBool reads back, and before the event so that listeners find
  // the new value.
  Prefs::SetInt(key, toggle.isOn() ? 1 : 0);
  OnOptionsChanged();
}

void VL_OptionsManager::QuitGame() { engine::Application::Quit(); }

// Takes everything from the store rather than from the event, so it can run at any time and
// repeating it is harmless. A missing main camera or soundtrack is skipped.
void VL_QualitySettingsApplier::Check() {
  if (render::Camera* camera = render::Camera::main()) {
    camera->farClipPlane = static_cast<float>(Prefs::GetInt("DrawDistance", 300));
  }
  audio::AudioListener::setVolume(Prefs::GetFloat("MasterVolume", 1));
  if (audio::AudioSource* music = soundtrack()) {
    // A stored 0.8 plays at 0.4.
    music->volume = Prefs::GetFloat("MusicVolume", 1) * 0.5f;
  }
}

void VL_QualitySettingsApplier::OnEnable() {
  VL_OptionsManager::OnOptionsChanged.add<&VL_QualitySettingsApplier::Check>(this);
}

void VL_QualitySettingsApplier::OnDisable() {
  // Must name the same method and object as the add in OnEnable. The event is static and outlives
  // the component, so a subscription left behind would call an object that is gone.
  VL_OptionsManager::OnOptionsChanged.remove<&VL_QualitySettingsApplier::Check>(this);
}

void HX_GraphicSetting::updateGraphics(int graphicID) {
  static constexpr struct {
    int engineLevel;
    const char* name;
  } kChoices[] = {{1, "Low"}, {3, "Medium"}, {4, "High"}};
  // Rejected before anything is set, stored or played. An accepted ID indexes both kChoices and
  // looks, so the two must keep the same order: 1 gives engine level 3, the name "Medium" and
  // mediumGraphic.
  if (graphicID < 0 || graphicID > 2) return;
  render::QualitySettings::SetQualityLevel(kChoices[graphicID].engineLevel);
  Prefs::SetString("QualityLevel", kChoices[graphicID].name);
  if (auto* sounds = hooks::Find<MenuSoundService>()) sounds->PlayMainButtonSound();
  const Look* looks[] = {&lowGraphic, &mediumGraphic, &highGraphic};
  showChosen(*looks[graphicID]);
}

void HX_GraphicSetting::loadGraphic() {
  if (!Prefs::HasKey("QualityLevel")) {
    // With nothing stored yet, High is chosen and saved through the same path as a button press,
    // including its sound.
    updateGraphics(2);
    return;
  }
  const std::string stored = Prefs::GetString("QualityLevel");
  // These levels repeat those in kChoices and must change together with them. A name that matches
  // none leaves both the level and the looks untouched.
  if (stored == "Low") {
    render::QualitySettings::SetQualityLevel(1);
    acticveLowGraphics();
  } else if (stored == "Medium") {
    render::QualitySettings::SetQualityLevel(3);
    acticveMediumGraphics();
  } else if (stored == "High") {
    render::QualitySettings::SetQualityLevel(4);
    acticveHighGraphics();
  }
}

void HX_GraphicSetting::showChosen(const Look& chosen) {
  for (const Look* look : {&lowGraphic, &mediumGraphic, &highGraphic}) {
    // Compares addresses, not contents, so the argument must be one of this object's own three
    // members; a copy would match none and show every look as not chosen.
    const bool isChosen = look == &chosen;
    if ((*look)[0]) (*look)[0]->SetActive(isChosen);
    if ((*look)[1]) (*look)[1]->SetActive(!isChosen);
  }
}
