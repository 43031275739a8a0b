/*
 * Links the dashboard's option controls to the game state they stand for, in both directions. On
 * being enabled, the three drop-downs copy the current state into the widget through
 * SetValueWithoutNotify, so showing a value does not count as the player choosing it. A choice
 * travels the other way, through GetGearbox, SetAudio and SetQualityLevel. The slider has no such
 * callback: it is polled every frame, and a changed position is sent to the input manager.
 */
#include "vehicles/DashboardSettings.h"

#include <string>

#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"
#include "platform/input/InputManager.h"
#include "platform/render/Quality.h"
#include "platform/vehicle/SceneRegistry.h"

using Transmission = vehicle::Gearbox::TransmissionType;

namespace {

vehicle::CarController* activeCar() {
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  return registry ? registry->activePlayerVehicle.get() : nullptr;
}

}  // namespace

void MOTX_UI_SetGearbox::Awake() {
  // The event outlives this component, so OnDestroy has to remove the same handler.
  vehicle::VehicleEvents::OnVehicleChanged.add<&MOTX_UI_SetGearbox::onVehicleChanged>(this);
}

void MOTX_UI_SetGearbox::OnDestroy() {
  vehicle::VehicleEvents::OnVehicleChanged.remove<&MOTX_UI_SetGearbox::onVehicleChanged>(this);
}

void MOTX_UI_SetGearbox::OnEnable() {
  currentCarController = activeCar();
  refresh();
}

void MOTX_UI_SetGearbox::onVehicleChanged() {
  currentCarController = activeCar();
  refresh();
}

// Must mirror the index mapping in GetGearbox. With no car, gearbox or drop-down, the old
// selection stays on show.
void MOTX_UI_SetGearbox::refresh() {
  const vehicle::Gearbox* box = currentCarController ? currentCarController->Gearbox() : nullptr;
  auto* dropdown = GetComponent<ui::Dropdown>();
  if (!box || !dropdown) return;
  switch (box->transmissionType) {
    case Transmission::Automatic:
      dropdown->SetValueWithoutNotify(0);
      break;
    case Transmission::Automatic_DNRP:
      dropdown->SetValueWithoutNotify(1);
      break;
    case Transmission::Manual:
      dropdown->SetValueWithoutNotify(2);
      break;
  }
}

void MOTX_UI_SetGearbox::GetGearbox(int index) {
  vehicle::Gearbox* box = currentCarController ? currentCarController->Gearbox() : nullptr;
  if (!box) return;
  switch (index) {
    case 0:
      box->transmissionType = Transmission::Automatic;
      break;
    case 1:
      box->transmissionType = Transmission::Automatic_DNRP;
      break;
    case 2:
      box->transmissionType = Transmission::Manual;
      break;
    default:
      engine::Debug::LogError("MOTX_UI_SetGearbox: no gearbox type " + std::to_string(index));
  }
}

void MOTX_UI_SetAudio::Awake() {
  if (!dropdown) dropdown = GetComponent<ui::Dropdown>();
}

void MOTX_UI_SetAudio::OnEnable() {
  if (dropdown) dropdown->SetValueWithoutNotify(audio::AudioListener::pause() ? 1 : 0);
}

void MOTX_UI_SetAudio::SetAudio(const ui::Dropdown& choice) {
  audio::AudioListener::setPause(choice.value() == 1);
}

void MOTX_UI_SetQuality::OnEnable() {
  if (dropdown) dropdown->SetValueWithoutNotify(render::QualitySettings::GetQualityLevel());
}

void MOTX_UI_SetQuality::SetQualityLevel(const ui::Dropdown& choice) {
  render::QualitySettings::SetQualityLevel(choice.value());
}

void MOTX_UI_DashboardSlider::Awake() {
  // Seeding both values alike keeps the first Update from sending a gear the player never chose.
  if (slider) sliderValue = sliderValueOld = static_cast<int>(slider->value());
}

void MOTX_UI_DashboardSlider::Update() {
  if (!slider) return;
  // The cast drops the fraction, so 1.9 still counts as 1 and a gear changes only at a whole step.
  sliderValue = static_cast<int>(slider->value());
  if (sliderValue != sliderValueOld) OnValueChanged();
  sliderValueOld = sliderValue;
}

void MOTX_UI_DashboardSlider::OnValueChanged() {
  // Keeps the cast below within the four selector positions.
  if (sliderValue < 0 || sliderValue > 3) return;
  input::InputManager* selector = input::InputManager::Instance();
  if (!selector) {
    engine::Debug::LogError("the gear selector has no input manager in this scene");
    return;
  }
  selector->SetAutomaticGear(static_cast<input::AutomaticGear>(sliderValue));
}
