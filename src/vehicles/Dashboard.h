#pragma once

#include <array>

#include "platform/engine/GameObject.h"
#include "platform/math/Color.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/MOTX_Shared.h"

enum class TurnAxis { X = 0, Y = 1, Z = 2 };

// The driving overlay: read-outs of the player's car, the lamps, the gauges and the reset button.
class MOTX_UIManager : public vehicle::MOTX_UIComponent {
 public:
  // The rev counter: a needle turned by the engine speed and a bar filled by it.
  struct SpeedOMeter {
    engine::Ref<engine::GameObject> needle;
    TurnAxis turnAxis = TurnAxis::Z;
    float multiplierRotation = -0.0245f;  // degrees per rpm
    engine::Ref<ui::Image> fillBar;
    std::array<math::Color, 3> _colors{math::Color::green(), math::Color{1, 1, 0, 1},
                                       math::Color::red()};

    void Operate(float rpm);

   private:
    float defRotation = -1;  // the needle's rest angle; -1 until the first call captures it
    float currentRotation = 0;
    float input = 0;
    float amount = 0;
  };

  static MOTX_UIManager* Instance() { return engine::Find<MOTX_UIManager>(); }

  engine::Ref<engine::GameObject> oldEventReceiver;
  engine::Ref<engine::GameObject> newEventReceiver;
  engine::Ref<engine::GameObject> dashboard;
  engine::Ref<engine::GameObject> mobileControllers;
  engine::Ref<engine::GameObject> customization;
  engine::Ref<engine::GameObject> spawnVehicles;
  engine::Ref<engine::GameObject> spawnPrototypeVehicles;
  engine::Ref<engine::GameObject> dnrp;
  engine::Ref<engine::GameObject> gearUp;
  engine::Ref<engine::GameObject> gearDown;
  SpeedOMeter speedometer;
  engine::Ref<ui::Image> left;
  engine::Ref<ui::Image> right;
  engine::Ref<ui::Image> headlights;
  engine::Ref<ui::Image> ESP;
  engine::Ref<ui::Image> ABS;
  engine::Ref<ui::Image> TCS;
  engine::Ref<ui::Image> NOS;
  engine::Ref<ui::Image> gas;
  engine::Ref<ui::Text> speedText;
  engine::Ref<ui::Text> RPMText;
  engine::Ref<ui::Text> gearText;
  engine::Ref<engine::GameObject> recording;
  engine::Ref<engine::GameObject> replaying;
  int maxResetsBeforeAd = 3;
  engine::Ref<ui::Text> resetCounterText;
  engine::Ref<ui::Button> resetButton;

  // Lifts a stuck car upright; once the resets are used up, shows an interstitial instead.
  void ResetCarPosition();
  // The interstitial that refills the resets.
  void DisplayAd();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void showPanels(bool hasCar);
  void showLamps(vehicle::CarController& car);
  void showGauges(vehicle::CarController& car);
  void showTexts(const vehicle::CarController& car);
  void showGearControls(vehicle::CarController& car);
  void refreshResetCounter();

  engine::Ref<vehicle::CarController> carController;
  int resetCount = 0;
};

// A place in the world that opens the dashboard's customization panel for a car driving in.
class MOTX_CustomizationStation : public vehicle::MOTX_GenericComponent {
 public:
  void OnTriggerEnter(physics::Collider& other) override;
};
