/*
 * Shows the state of the player's car on the driving overlay and runs the button that sets a stuck
 * car upright. Each LateUpdate takes the car from the scene registry into carController and hands
 * it to the helpers for lamps, gauges, texts and gear controls. ResetCarPosition works on that
 * same stored car and uses up resetCount, which DisplayAd fills again. Separately, a customization
 * station finds the dashboard when a suitable car drives in and opens its panel.
 */
#include "vehicles/Dashboard.h"

#include <algorithm>
#include <string>

#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/vehicle/SceneRegistry.h"
#include "platform/vehicle/Settings.h"
#include "shell/Hooks.h"
#include "vehicles/Recorder.h"

namespace {

constexpr math::Color kLampOn{1, 1, 1, 1};
// An unlit lamp is a faint black shape rather than invisible, so its place on the dashboard can
// still be seen.
constexpr math::Color kLampOff{0, 0, 0, 0.2f};
constexpr float kRevBarFullRPM = 8500;
constexpr float kResetLift = 3;  // metres
constexpr float kResetCooldownSeconds = 1.5f;

// Returning a reference lets Operate both read and write the chosen angle. Z leaves the switch by
// break, so a value outside the enum also ends at v.z.
float& axisOf(math::Vector3& v, TurnAxis axis) {
  switch (axis) {
    case TurnAxis::X:
      return v.x;
    case TurnAxis::Y:
      return v.y;
    case TurnAxis::Z:
      break;
  }
  return v.z;
}

void showLamp(const engine::Ref<ui::Image>& lamp, bool on) {
  if (lamp) lamp->color = on ? kLampOn : kLampOff;
}

void setFill(const engine::Ref<ui::Image>& gauge, float fill) {
  if (gauge) gauge->fillAmount = fill;
}

// Read-outs are refreshed every frame but change rarely: write only a new text.
void setText(const engine::Ref<ui::Text>& label, std::string text) {
  if (label && label->text != text) label->text = std::move(text);
}

// Only a change of state is applied, so a panel shown or hidden by hand stays so.
void showWhenDifferent(const engine::Ref<engine::GameObject>& panel, bool shown) {
  if (panel && panel->activeSelf() != shown) panel->SetActive(shown);
}

void show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

std::string gearLabel(const vehicle::CarController& car) {
  // Reverse is tested first, so it wins over the N shown during a shift. Gears count from 0, so
  // currentGear 0 reads "1".
  if (car.direction != 1) return "R";
  return car.shiftingNow ? "N" : std::to_string(car.currentGear + 1);
}

}  // namespace

void MOTX_UIManager::SpeedOMeter::Operate(float rpm) {
  if (!needle) return;
  engine::Transform& t = needle->transform();
  math::Vector3 angles = t.localEulerAngles();
  if (defRotation == -1) defRotation = axisOf(angles, turnAxis);
  input = rpm;
  // Only the bar is limited, not the needle. At 4250 rpm it is half full and has the second
  // colour, which runs from above 3825 to 8075 rpm.
  amount = std::clamp(input / kRevBarFullRPM, 0.0f, 1.0f);
  if (fillBar) {
    fillBar->fillAmount = amount;
    fillBar->color = amount <= 0.45f ? _colors[0] : amount <= 0.95f ? _colors[1] : _colors[2];
  }
  // The turn is added to the rest angle and not to the last one, or the needle would creep further
  // every frame. At 4000 rpm and -0.0245 degrees per rpm it stands 98 degrees below rest.
  currentRotation = defRotation + input * multiplierRotation;
  axisOf(angles, turnAxis) = currentRotation;
  t.setLocalEulerAngles(angles);
}

void MOTX_UIManager::Awake() {
  // The receivers are switched only as a pair, which leaves exactly one of them active.
  if (oldEventReceiver && newEventReceiver) {
    bool newInput = MOTXSettings()->useNewInputSystem;
    newEventReceiver->SetActive(newInput);
    oldEventReceiver->SetActive(!newInput);
  }
  if (spawnVehicles) {
    spawnVehicles->SetActive(true);
    show(spawnPrototypeVehicles, false);
  }
}

void MOTX_UIManager::OnEnable() { vehicle::VehicleEvents::OnUISpawned(); }
void MOTX_UIManager::OnDisable() { vehicle::VehicleEvents::OnUIDestroyed(); }

void MOTX_UIManager::Start() {
  resetCount = maxResetsBeforeAd;
  refreshResetCounter();
  // The button may outlive the dashboard.
  if (resetButton) {
    resetButton->AddListener([self = engine::Ref<MOTX_UIManager>(this)] {
      if (self) self->ResetCarPosition();
    });
  }
}

void MOTX_UIManager::LateUpdate() {
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  // Reading the registry every frame picks up a car that was just entered or exchanged without
  // needing an event.
  carController = registry ? registry->activePlayerVehicle.get() : nullptr;
  vehicle::CarController* car = carController.get();
  // This comes before the early return so that the panels are also hidden once the car is gone.
  if (registry && registry->disableUIWithNoPlayerVehicle) showPanels(car != nullptr);
  if (!car) return;
  if (speedometer.needle) speedometer.Operate(car->engineRPM);
  showLamps(*car);
  showGauges(*car);
  showTexts(*car);
  showGearControls(*car);
}

void MOTX_UIManager::showPanels(bool hasCar) {
  if (MOTXSettings()->mobileController) showWhenDifferent(mobileControllers, hasCar);
  showWhenDifferent(dashboard, hasCar);
}

// A car without one of these components leaves the matching lamps as they last were.
void MOTX_UIManager::showLamps(vehicle::CarController& car) {
  if (const vehicle::Stability* aids = car.Stability()) {
    showLamp(ESP, aids->ESPEngaged);
    showLamp(ABS, aids->ABSEngaged);
    showLamp(TCS, aids->TCSEngaged);
  }
  if (const vehicle::Lights* lights = car.Lights()) {
    showLamp(headlights, lights->lowBeamHeadlightsOn());
    showLamp(left, lights->indicatorLeftOn());
    showLamp(right, lights->indicatorRightOn());
  }
}

void MOTX_UIManager::showGauges(vehicle::CarController& car) {
  // Unlike the lamps, a gauge whose boost or tank is missing is written as empty.
  const vehicle::OtherAddonsManager* addons = car.OtherAddonsManager();
  setFill(NOS, addons && addons->boost ? addons->boost->fillAmount : 0);
  setFill(gas, addons && addons->fuelTank ? addons->fuelTank->fuelTankFillAmount : 0);
  // The cast gives null for a missing recorder or one of another type, and both signs then keep
  // their state. Otherwise at most one of them shows.
  if (const auto* recorder =
          addons ? dynamic_cast<const MOTX_Recorder*>(addons->recorder.get()) : nullptr) {
    showWhenDifferent(recording, recorder->mode == RecorderMode::Record);
    showWhenDifferent(replaying, recorder->mode == RecorderMode::Play);
  }
}

void MOTX_UIManager::showTexts(const vehicle::CarController& car) {
  setText(speedText, engine::FormatFixed(car.speed, 0));
  setText(RPMText, engine::FormatFixed(car.engineRPM, 0));
  setText(gearText, gearLabel(car));
}

void MOTX_UIManager::showGearControls(vehicle::CarController& car) {
  using Type = vehicle::Gearbox::TransmissionType;
  // Only one kind of control can show at a time; a plain automatic, or a car without a gearbox,
  // shows neither.
  const vehicle::Gearbox* box = car.Gearbox();
  bool manual = box && box->transmissionType == Type::Manual;
  bool selector = box && box->transmissionType == Type::Automatic_DNRP;
  show(gearUp, manual);
  show(gearDown, manual);
  show(dnrp, selector);
}

void MOTX_UIManager::ResetCarPosition() {
  vehicle::CarController* car = carController.get();
  if (!car) return;
  // With three resets, three presses lift the car and the label goes from 3 to "AD"; the fourth
  // press lifts nothing and comes here.
  if (resetCount <= 0) {
    if (resetButton) resetButton->interactable = true;
    DisplayAd();
  } else {
    engine::Transform& t = car->transform();
    t.setPosition(t.position() + math::Vector3::up() * kResetLift);
    // Only the heading survives: pitch and roll go to zero, while the lift above gives the car
    // room to come upright.
    t.setEulerAngles({0, t.eulerAngles().y, 0});
    if (resetButton) {
      // The pause keeps quick taps from stacking lifts and using up the resets at once.
      resetButton->interactable = false;
      Invoke("ResetCooldown", kResetCooldownSeconds, [this] {
        if (resetButton) resetButton->interactable = true;
      });
    }
    --resetCount;
  }
  refreshResetCounter();
}

void MOTX_UIManager::DisplayAd() {
  // The refill comes with the request and does not wait for the ad to be watched. Without a
  // handler the count stays at zero, and the next press ends up here again.
  if (hooks::FindHandler()) {
    hooks::RequestLoadingScreenAd();
    resetCount = maxResetsBeforeAd;
  }
  hooks::StandardInterstitialRequest();
}

void MOTX_UIManager::refreshResetCounter() {
  setText(resetCounterText, resetCount <= 0 ? "AD" : std::to_string(resetCount));
}

void MOTX_CustomizationStation::OnTriggerEnter(physics::Collider& other) {
  // The collider that enters may belong to a part of the car, so the controller is looked for
  // upwards from it.
  auto* car = other.GetComponentInParent<vehicle::CarController>();
  if (!car || !car->Customizer()) return;
  MOTX_UIManager* dashboard = MOTX_UIManager::Instance();
  if (!dashboard) {
    engine::Debug::LogError("MOTX_UIManager couldn't be found in the scene.");
    return;
  }
  show(dashboard->customization, true);
}
