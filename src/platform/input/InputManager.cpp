/*
 * Merges the inputs a caller passes with the controls held on the bound actions, reshapes the
 * result for the gear selector and hands it to the car. Update takes this path by itself when
 * touch controls are off. The other half keeps rebound controls: Awake restores the saved
 * overrides, and while the component is enabled each later change to its asset's bindings writes
 * the full set back.
 */
#include "platform/input/InputManager.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/SceneRegistry.h"
#include "platform/vehicle/Settings.h"

namespace input {
namespace {

void applySelector(AutomaticGear gear, vehicle::MOTX_Inputs& inputs) {
  switch (gear) {
    case AutomaticGear::D:
      break;
    case AutomaticGear::N:
      inputs.clutchInput = 1;
      break;
    case AutomaticGear::R:
      // The car's automatic reverses on a held brake at a standstill and then drives backwards
      // on it, so the pedals swap roles.
      std::swap(inputs.throttleInput, inputs.brakeInput);
      break;
    case AutomaticGear::P:
      inputs.clutchInput = 1;
      inputs.handbrakeInput = 1;
      break;
  }
}

float read(const InputAction* action) { return action ? action->ReadValue() : 0; }

// Serves as a cheap sign that the asset has gained actions since the last lookup by name.
std::size_t actionCount(const InputActionAsset& asset) {
  std::size_t count = 0;
  for (const auto& map : asset.maps()) count += map->actions().size();
  return count;
}

bool actuated(const vehicle::MOTX_Inputs& in) {
  return in.throttleInput != 0 || in.brakeInput != 0 || in.steerInput != 0 ||
         in.handbrakeInput != 0 || in.nosInput != 0;
}

}  // namespace

InputManager* InputManager::Instance() { return engine::Find<InputManager>(); }

// Dereferences `actions`, so the caller checks it first, as ReadActions does. A name that was not
// found is cached as null too, and is looked up again only when the asset or its action count
// changes.
const InputManager::DrivingActions& InputManager::drivingActions() const {
  const std::size_t count = actionCount(*actions);
  if (found_.asset != actions.get() || found_.actionCount != count) {
    found_ = {actions, count, actions->FindAction("Drive"), actions->FindAction("Handbrake"),
              actions->FindAction("Boost")};
  }
  return found_;
}

vehicle::MOTX_Inputs InputManager::ReadActions() const {
  vehicle::MOTX_Inputs inputs;
  if (!actions) return inputs;
  const DrivingActions& found = drivingActions();
  if (found.drive) {
    const math::Vector2 v = found.drive->ReadVector();
    // One axis is split into two pedals: v.y = -0.4 gives throttle 0 and brake 0.4.
    inputs.throttleInput = std::max(v.y, 0.0f);
    inputs.brakeInput = std::max(-v.y, 0.0f);
    inputs.steerInput = v.x;
  }
  inputs.handbrakeInput = read(found.handbrake);
  inputs.nosInput = read(found.boost);
  return inputs;
}

void InputManager::Feed(vehicle::CarController& car, vehicle::MOTX_Inputs inputs) const {
  const vehicle::MOTX_Inputs held = ReadActions();
  // Taking the larger value lets either source press a pedal without the other weakening it.
  // Steering adds up instead, so opposite directions cancel: -1 and 1 give 0, while 0.7 and 1 are
  // clamped to 1.
  inputs.throttleInput = std::max(inputs.throttleInput, held.throttleInput);
  inputs.brakeInput = std::max(inputs.brakeInput, held.brakeInput);
  inputs.steerInput = std::clamp(inputs.steerInput + held.steerInput, -1.0f, 1.0f);
  inputs.handbrakeInput = std::max(inputs.handbrakeInput, held.handbrakeInput);
  inputs.nosInput = std::max(inputs.nosInput, held.nosInput);
  const vehicle::Gearbox* box = car.Gearbox();
  // Runs after the merge so that the pedal swap in R covers both sources.
  if (box && box->transmissionType == vehicle::Gearbox::TransmissionType::Automatic_DNRP) {
    applySelector(automaticGear, inputs);
  }
  car.SetPlayerInputs(inputs);
}

void InputManager::Awake() {
  if (!actions || !store::Prefs::HasKey(kRebindsKey)) return;
  const std::string saved = store::Prefs::GetString(kRebindsKey);
  if (saved.empty()) return;
  // Loading raises a change event of its own; the flag keeps onActionChange from saving back what
  // was just read.
  loading_ = true;
  const bool loaded = actions->LoadBindingOverridesFromJson(saved);
  loading_ = false;
  if (!loaded) {
    engine::Debug::LogWarning(
        "InputManager: the saved \"rebinds\" cannot be read; the default "
        "controls stand until a control is rebound");
  }
}

void InputManager::OnEnable() {
  InputSystem::onActionChange.add<&InputManager::onActionChange>(this);
}

void InputManager::OnDisable() {
  InputSystem::onActionChange.remove<&InputManager::onActionChange>(this);
}

void InputManager::Update() {
  if (vehicle::Settings::Instance()->mobileController) return;  // the touch controls feed it
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  vehicle::CarController* car = registry ? registry->activePlayerVehicle.get() : nullptr;
  const bool driving = car && actuated(ReadActions());
  // Only while a control is held (and once after, to let go), so a scene without keys held
  // leaves the car to whatever else drives it.
  if (car && (driving || drovePlayerCar_)) Feed(*car, {});
  // Without a car this turns false, so a car that appears later is not sent a leftover release.
  drovePlayerCar_ = driving;
}

// Events arrive for every asset, so a change counts only if it concerns this asset itself or an
// action whose map belongs to it.
bool InputManager::ownsChange(engine::Object& changed) const {
  if (&changed == actions.get()) return true;
  auto* action = dynamic_cast<InputAction*>(&changed);
  return action && action->actionMap() && action->actionMap()->asset() == actions.get();
}

void InputManager::onActionChange(engine::Object& changed, InputActionChange change) {
  if (loading_ || !actions || change != InputActionChange::BoundControlsChanged) return;
  if (ownsChange(changed))
    store::Prefs::SetString(kRebindsKey, actions->SaveBindingOverridesAsJson());
}

}  // namespace input
