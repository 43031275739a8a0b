#pragma once

#include "platform/engine/GameObject.h"
#include "platform/input/Actions.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/MOTX_Shared.h"

namespace input {

// Positions of the selector of an automatic gearbox with D/N/R/P.
enum class AutomaticGear { D = 0, N = 1, R = 2, P = 3 };

// Where the player's driving inputs enter a car. One per scene, made by its builder. It keeps the
// player's rebound controls under "rebinds" and drives the car from the actions of `actions`:
// "Drive" (up/down for throttle and brake, left/right to steer), "Handbrake" and "Boost".
class InputManager : public engine::Component {
 public:
  static constexpr const char* kRebindsKey = "rebinds";

  // Null when the loaded scenes have none.
  static InputManager* Instance();

  AutomaticGear automaticGear = AutomaticGear::D;
  engine::Ref<InputActionAsset> actions;

  void SetAutomaticGear(AutomaticGear gear) { automaticGear = gear; }
  // Hands `inputs`, joined with the held controls of the actions, to the car as the player's.
  // On a D/N/R/P gearbox the selector shapes them: N frees the engine from the wheels, P does
  // that and holds the handbrake, R drives backwards on the throttle.
  void Feed(vehicle::CarController& car, vehicle::MOTX_Inputs inputs) const;
  // What the actions' held controls ask of a car now.
  vehicle::MOTX_Inputs ReadActions() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Without touch controls, the actions drive the player's car on their own.
  void Update() override;

 private:
  // The actions read every frame, found by name once for each asset (again if it gains some).
  struct DrivingActions {
    engine::Ref<InputActionAsset> asset;
    std::size_t actionCount = 0;
    const InputAction* drive = nullptr;
    const InputAction* handbrake = nullptr;
    const InputAction* boost = nullptr;
  };

  const DrivingActions& drivingActions() const;
  void onActionChange(engine::Object& changed, InputActionChange change);
  bool ownsChange(engine::Object& changed) const;

  mutable DrivingActions found_;

  bool loading_ = false;
  bool drovePlayerCar_ = false;
};

}  // namespace input
