/*
 * Follows driving inputs from on-screen controls and bound keys to the player's car. MobileInputs
 * reads its controls into one MOTX_Inputs; InputManager joins that with the keys of its action
 * asset, reshapes it for the gear selector and writes the car's _P fields. Some tests call Read,
 * ReadActions or Feed directly, others only step the engine, and then the car must be known as the
 * player's vehicle. The mobileController setting decides whether the touch controls drive it.
 */
#include <gtest/gtest.h>

#include "platform/input/Buttons.h"
#include "platform/input/InputManager.h"
#include "platform/input/MobileInputs.h"
#include "platform/vehicle/SceneRegistry.h"
#include "platform/vehicle/Settings.h"
#include "support/VehicleFixture.h"

using engine::Batch;
using engine::GameObject;
using input::AutomaticGear;
using Type = vehicle::Gearbox::TransmissionType;

namespace {

// A control whose reading is set by hand. It is also a component, so a test can destroy it like
// any other scene object.
class HeldControl : public engine::Component, public input::TouchControl {
 public:
  float held = 0;
  float Value() const override { return held; }
};

class MobileInputsTest : public testing_support::VehicleFixture {
 protected:
  static HeldControl* control(float held) {
    auto* c = GameObject::Create("Control")->AddComponent<HeldControl>();
    c->held = held;
    return c;
  }
};

TEST_F(MobileInputsTest, ReadsTheSixControls) {
  auto* mobile = GameObject::Create("Mobile")->AddComponent<input::MobileInputs>();
  mobile->gasButton = control(0.8f);
  mobile->brakeButton = control(0.1f);
  mobile->leftButton = control(1);
  mobile->rightButton = control(0.25f);
  mobile->handbrakeButton = control(0.5f);
  vehicle::MOTX_Inputs read = mobile->Read();
  EXPECT_FLOAT_EQ(read.throttleInput, 0.8f);
  EXPECT_FLOAT_EQ(read.brakeInput, 0.1f);
  // Steering is right minus left: 0.25 - 1 = -0.75.
  EXPECT_FLOAT_EQ(read.steerInput, -0.75f);
  EXPECT_FLOAT_EQ(read.handbrakeInput, 0.5f);
  EXPECT_FLOAT_EQ(read.nosInput, 0);  // no boost button

  // The mobile object is not told that its pedal is gone; after the step the destroyed control has
  // to read as 0.
  engine::Destroy(mobile->gasButton);
  step();
  EXPECT_FLOAT_EQ(mobile->Read().throttleInput, 0);
}

TEST_F(MobileInputsTest, FeedsThePlayerCarOnlyWithTheMobileControllerOn) {
  vehicle::CarController* car = GearboxOnlyCar(Type::Automatic);
  vehicle::SceneManager::RegisterPlayerVehicle(car);
  auto* mobile = GameObject::Create("Mobile")->AddComponent<input::MobileInputs>();
  mobile->gasButton = control(1);
  mobile->nosButton = control(1);
  EXPECT_EQ(input::MobileInputs::Instance(), mobile);

  // With the setting off, the pedals held at 1 must leave the car's fields alone, so the 0.3
  // written next survives the step.
  vehicle::Settings::Instance()->mobileController = false;
  car->throttleInput_P = 0.3f;
  step();
  EXPECT_FLOAT_EQ(car->throttleInput_P, 0.3f);  // another input source drives

  vehicle::Settings::Instance()->mobileController = true;
  step();
  EXPECT_FLOAT_EQ(car->throttleInput_P, 1);
  EXPECT_FLOAT_EQ(car->boostInput_P, 1);
}

TEST_F(MobileInputsTest, ReadingMissingManagersMakesNoneAndACarWithoutASelectorDrivesAsInD) {
  vehicle::Settings::Instance()->mobileController = true;
  auto* mobile = GameObject::Create("Mobile")->AddComponent<input::MobileInputs>();
  mobile->gasButton = control(1);
  step();
  // Looking for a manager must not create one: both are still null after a step that needed them,
  // and the scene has gained no object.
  EXPECT_EQ(vehicle::SceneManager::Instance(), nullptr);
  EXPECT_EQ(input::InputManager::Instance(), nullptr);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().roots().size(), 2u);  // mobile and its pedal

  // This gearbox obeys a selector, but no InputManager exists to hold one. The car must drive as
  // in D: full throttle and the clutch at 0, not the 1 that N or P would give.
  vehicle::CarController* car = GearboxOnlyCar(Type::Automatic_DNRP);
  vehicle::SceneManager::RegisterPlayerVehicle(car);
  step();
  EXPECT_FLOAT_EQ(car->throttleInput_P, 1);
  EXPECT_FLOAT_EQ(car->clutchInput_P, 0);
}

TEST_F(MobileInputsTest, TheSelectorShapesTheInputsOfADnrpGearbox) {
  // Every row feeds throttle 0.7 and brake 0.2. With the DNRP gearbox, R swaps the two, N sets the
  // clutch to 1, and P sets both clutch and handbrake to 1. The last two rows show that other
  // gearboxes ignore the selector.
  struct Case {
    Type type;
    AutomaticGear gear;
    float throttle, brake, clutch, handbrake;
  } cases[] = {
      {Type::Automatic_DNRP, AutomaticGear::D, 0.7f, 0.2f, 0, 0},
      {Type::Automatic_DNRP, AutomaticGear::N, 0.7f, 0.2f, 1, 0},
      {Type::Automatic_DNRP, AutomaticGear::R, 0.2f, 0.7f, 0, 0},
      {Type::Automatic_DNRP, AutomaticGear::P, 0.7f, 0.2f, 1, 1},
      {Type::Automatic, AutomaticGear::R, 0.7f, 0.2f, 0, 0},
      {Type::Manual, AutomaticGear::P, 0.7f, 0.2f, 0, 0},
  };
  // One manager serves all rows, so each row must set its gear before feeding; the car is new each
  // time.
  auto* manager = GameObject::Create("MOTX_InputManager")->AddComponent<input::InputManager>();
  EXPECT_EQ(input::InputManager::Instance(), manager);
  for (const Case& c : cases) {
    vehicle::CarController* car = GearboxOnlyCar(c.type);
    manager->SetAutomaticGear(c.gear);
    manager->Feed(*car, {0.7f, 0.2f, 0.4f, 0, 0, 0, {}});
    SCOPED_TRACE(testing::Message() << int(c.type) << " " << int(c.gear));
    EXPECT_FLOAT_EQ(car->throttleInput_P, c.throttle);
    EXPECT_FLOAT_EQ(car->brakeInput_P, c.brake);
    EXPECT_FLOAT_EQ(car->clutchInput_P, c.clutch);
    EXPECT_FLOAT_EQ(car->handbrakeInput_P, c.handbrake);
    // Steering passes through unchanged whatever the gearbox and gear.
    EXPECT_FLOAT_EQ(car->steerInput_P, 0.4f);
  }
}

}  // namespace

namespace {

class ActionInputsTest : public testing_support::VehicleFixture {
 protected:
  // The base set-up runs before any object is created here. The asset is complete before the
  // manager is given it.
  void SetUp() override {
    VehicleFixture::SetUp();
    asset_ = std::make_unique<input::InputActionAsset>();
    input::InputActionMap& map = asset_->AddMap("Driving");
    // A composite is one header entry, with the first flag set, followed by its four direction
    // parts, with the second flag set. Together they turn four keys into one two-axis action.
    map.AddAction("Drive").bindings = {{"c", "2DVector", "", "", true, false},
                                       {"u", "up", "<Keyboard>/w", "", false, true},
                                       {"d", "down", "<Keyboard>/s", "", false, true},
                                       {"l", "left", "<Keyboard>/a", "", false, true},
                                       {"r", "right", "<Keyboard>/d", "", false, true}};
    map.AddAction("Handbrake").bindings = {{"h", "", "<Keyboard>/space", "", false, false}};
    manager_ = GameObject::Create("MOTX_InputManager")->AddComponent<input::InputManager>();
    // The manager gets a bare pointer, so the asset stays owned by the fixture and must not be
    // replaced while the manager still reads it.
    manager_->actions = asset_.get();
  }

  std::unique_ptr<input::InputActionAsset> asset_;
  input::InputManager* manager_ = nullptr;
};

// Keys join the touch controls: the stronger pedal wins and the steering adds up.
TEST_F(ActionInputsTest, HeldKeysJoinTheTouchInputs) {
  vehicle::CarController* car = GearboxOnlyCar(Type::Automatic);
  input::Buttons::Hold("<Keyboard>/w", true);
  input::Buttons::Hold("<Keyboard>/d", true);
  input::Buttons::Hold("<Keyboard>/space", true);
  // Throttle is the larger of 0.3 and the key's 1; brake stays 0.2, as S is up; steering is -0.5 +
  // 1 = 0.5; the space bar alone gives the handbrake 1.
  manager_->Feed(*car, {0.3f, 0.2f, -0.5f, 0, 0, 0, {}});
  EXPECT_FLOAT_EQ(car->throttleInput_P, 1);
  EXPECT_FLOAT_EQ(car->brakeInput_P, 0.2f);
  EXPECT_FLOAT_EQ(car->steerInput_P, 0.5f);
  EXPECT_FLOAT_EQ(car->handbrakeInput_P, 1);
}

// Without touch controls the keys drive the player's car alone, and let go of it once released;
// with no key held the car is left to whatever else drives it.
TEST_F(ActionInputsTest, WithoutTouchControlsTheKeysDriveThePlayersCar) {
  vehicle::Settings::Instance()->mobileController = false;
  vehicle::CarController* car = GearboxOnlyCar(Type::Automatic);
  auto* registry = GameObject::Create("Registry")->AddComponent<vehicle::SceneManager>();
  registry->activePlayerVehicle = car;
  input::Buttons::Hold("<Keyboard>/s", true);
  step();
  EXPECT_FLOAT_EQ(car->brakeInput_P, 1);
  // On the first step after the release the manager must still write once, to bring the brake back
  // to 0; otherwise the car would keep braking.
  input::Buttons::Hold("<Keyboard>/s", false);
  step();
  EXPECT_FLOAT_EQ(car->brakeInput_P, 0);
  // Now that the release has been passed on, a further step without keys must not write again, or
  // this 0.6 would be wiped to 0.
  car->SetPlayerInputs({0.6f, 0, 0, 0, 0, 0, {}});
  step();
  EXPECT_FLOAT_EQ(car->throttleInput_P, 0.6f);
}

// The actions are found by name once, yet one added later and a new asset are read.
TEST_F(ActionInputsTest, ActionsAddedOrSwappedAfterAReadAreRead) {
  // The key is down before any action uses it, so the first read gives 0. That read also makes the
  // manager look for an action that is not there yet.
  input::Buttons::Hold("<Keyboard>/leftShift", true);
  EXPECT_FLOAT_EQ(manager_->ReadActions().nosInput, 0);
  asset_->maps().front()->AddAction("Boost").bindings = {
      {"b", "", "<Keyboard>/leftShift", "", false, false}};
  EXPECT_FLOAT_EQ(manager_->ReadActions().nosInput, 1);

  auto swapped = std::make_unique<input::InputActionAsset>();
  // The new asset binds the same key to another action and has no Boost. A manager still holding
  // the old asset's actions would report nos 1 and handbrake 0.
  swapped->AddMap("Driving").AddAction("Handbrake").bindings = {
      {"h", "", "<Keyboard>/leftShift", "", false, false}};
  manager_->actions = swapped.get();
  const vehicle::MOTX_Inputs read = manager_->ReadActions();
  EXPECT_FLOAT_EQ(read.nosInput, 0);
  EXPECT_FLOAT_EQ(read.handbrakeInput, 1);
}

}  // namespace
