/*
 * Drives the on-screen controls with simulated pointer events and steps frames to watch their
 * values change. The pedal tests cover the ramp up and down and what happens when a held button is
 * disabled or made unusable. The boost tests add a gauge, a camera and a wind object, and follow
 * charges from press to advert and reward. The last two tests cover the hover fade of a label and
 * a whole car driven by a touch throttle. Order matters throughout: a pointer event comes first,
 * then the steps that let the control react to it.
 */
#include <gtest/gtest.h>

#include "content/vehicles/VehicleContent.h"
#include "platform/input/MobileInputs.h"
#include "platform/ui/Pointer.h"
#include "platform/vehicle/SceneRegistry.h"
#include "platform/vehicle/Settings.h"
#include "support/VehicleFixture.h"
#include "vehicles/Dashboard.h"
#include "vehicles/TouchControls.h"

using engine::Batch;
using engine::GameObject;
using math::Color;

namespace {

class TouchControlsTest : public testing_support::VehicleFixture {
 protected:
  // Builds a button and its controller inside one batch, which closes as the function returns, so
  // callers set fields such as sensitivity afterwards and before the first step.
  static MOTX_UIController* makePedal(const char* name = "Gas") {
    Batch batch;
    GameObject* o = GameObject::Create(name);
    o->AddComponent<ui::Button>();
    return o->AddComponent<MOTX_UIController>();
  }
};

TEST_F(TouchControlsTest, PedalRisesWhileHeldAndFallsWhenReleased) {
  MOTX_UIController* pedal = makePedal();
  pedal->sensitivity = 5;
  pedal->gravity = 2.5f;
  ASSERT_TRUE(ui::PointerDown(pedal->gameObject()));
  // Six frames make 0.1 s, so a frame is 1/60 s. At sensitivity 5 the input has climbed 5 * 0.1 =
  // 0.5.
  step(6);  // 0.1 s
  EXPECT_NEAR(pedal->input, 0.5f, 1e-3);
  // Another 0.5 s would add 2.5, so this also shows that the input stops at 1.
  step(30);
  EXPECT_FLOAT_EQ(pedal->input, 1);
  ui::PointerUp(pedal->gameObject());
  // Gravity sets the fall: 1 - 2.5 * 0.2 = 0.5. The 60 frames after that would take off 2.5 more,
  // which shows the floor at 0.
  step(12);  // 0.2 s
  EXPECT_NEAR(pedal->input, 0.5f, 1e-3);
  step(60);
  EXPECT_FLOAT_EQ(pedal->input, 0);
}

TEST_F(TouchControlsTest, DisablingAHeldPedalDropsItsValue) {
  MOTX_UIController* pedal = makePedal();
  ui::PointerDown(pedal->gameObject());
  step(30);
  pedal->gameObject().SetActive(false);
  // No step runs between disabling and this check, so the value has to drop at once and not fall
  // with gravity.
  EXPECT_FLOAT_EQ(pedal->input, 0);
  pedal->gameObject().SetActive(true);
  // No PointerUp was sent, yet the earlier hold must not resume once the pedal is active again.
  step(10);
  EXPECT_FLOAT_EQ(pedal->input, 0);
  EXPECT_FALSE(pedal->isPressing);
}

TEST_F(TouchControlsTest, AnUnusableButtonHoldsNothing) {
  MOTX_UIController* pedal = makePedal();
  ui::PointerDown(pedal->gameObject());
  step(3);
  pedal->GetComponent<ui::Button>()->interactable = false;
  // One frame is enough to clear both the input and the press, although the pointer is still down.
  step();
  EXPECT_FLOAT_EQ(pedal->input, 0);
  EXPECT_FALSE(pedal->isPressing);
}

TEST_F(TouchControlsTest, AHiddenControlGetsNoTouch) {
  MOTX_UIController* pedal = makePedal();
  pedal->gameObject().SetActive(false);
  // PointerDown reports whether the object took the event. The steps after reactivation show that
  // the refused touch was not kept for later.
  EXPECT_FALSE(ui::PointerDown(pedal->gameObject()));
  pedal->gameObject().SetActive(true);
  step(5);
  EXPECT_FLOAT_EQ(pedal->input, 0);
}

// The boost button with its gauge, the chase camera and the wind effect.
class BoostTest : public TouchControlsTest {
 protected:
  // Wires the whole boost chain in one batch that stays open to the end of SetUp. The button reads
  // its tank level through nosFiller, and the scene manager holds the camera whose field of view
  // the boost widens. The wind starts inactive, so boosting() is false until a press takes effect.
  void SetUp() override {
    TouchControlsTest::SetUp();
    Batch batch;
    gauge = GameObject::Create("Dashboard")->AddComponent<MOTX_UIManager>();
    gauge->NOS = GameObject::Create("NOS", &gauge->gameObject())->AddComponent<ui::Image>();
    camera = GameObject::Create("Camera")->AddComponent<vehicle::VehicleCamera>();
    camera->TPSMaximumFOV = 65;
    GameObject::Create("MOTX_SceneManager")
        ->AddComponent<vehicle::SceneManager>()
        ->activePlayerCamera = camera;
    auto* mobile = GameObject::Create("Mobile")->AddComponent<input::MobileInputs>();
    wind = GameObject::Create("Wind");
    mobile->windEffect = wind;
    wind->SetActive(false);
    nos = GameObject::Create("NOS button")->AddComponent<MOTX_UIController>();
    nos->isNos = true;
    nos->nosFiller = gauge;
    nos->count = 2;
    nos->Counter = GameObject::Create("Counter")->AddComponent<ui::Text>();
  }

  void press() { ui::PointerDown(nos->gameObject()); }
  // Sets the tank level directly, so a test need not wait for the boost to drain it.
  void fill(float amount) { gauge->NOS->fillAmount = amount; }
  // Needs both signs of a boost, so a false result alone doesn't tell which one ended. Tests that
  // care check the wind separately.
  bool boosting() const { return nos->isPressing && wind->activeSelf(); }

  MOTX_UIManager* gauge = nullptr;
  vehicle::VehicleCamera* camera = nullptr;
  GameObject* wind = nullptr;
  MOTX_UIController* nos = nullptr;
};

TEST_F(BoostTest, OnePressBoostsUntilTheTankIsNearlyEmpty) {
  fill(1);
  press();
  ui::PointerUp(nos->gameObject());  // the boost runs on
  step(15);
  EXPECT_TRUE(boosting());
  // The boost adds 15 to the 65 given in SetUp. The same field must be back at exactly 65 once the
  // boost ends.
  EXPECT_FLOAT_EQ(camera->TPSMaximumFOV, 80);
  EXPECT_EQ(nos->count, 1);  // one charge for the whole boost
  EXPECT_EQ(nos->Counter->text, "1");
  EXPECT_FLOAT_EQ(nos->input, 1);

  // A level of 0.15 already counts as nearly empty, so the boost stops before the tank reaches
  // zero.
  fill(0.15f);
  step();
  EXPECT_FALSE(boosting());
  EXPECT_FALSE(wind->activeSelf());
  EXPECT_FLOAT_EQ(camera->TPSMaximumFOV, 65);

  fill(1);
  press();
  step();
  EXPECT_EQ(nos->count, 0);
  // At zero charges the counter shows AD in place of a number.
  EXPECT_EQ(nos->Counter->text, "AD");
}

TEST_F(BoostTest, APressOnANearlyEmptyTankTakesNoCharge) {
  fill(0.15f);
  press();
  step();
  EXPECT_FALSE(boosting());
  EXPECT_EQ(nos->count, 2);
  // Refilling must not revive the refused press; a new one is needed.
  fill(0.5f);
  step(5);
  EXPECT_FALSE(boosting());  // that press is over
}

TEST_F(BoostTest, TheLastChargeBoostsOneFrameThenOffersTheAdvert) {
  testing_support::RecordingHandler* ads = addHandler();
  // Zero is not yet exhausted: the press still boosts for one frame and takes the count to -1. The
  // advert is requested on the following frame, which is why the two steps are checked apart.
  nos->count = 0;
  fill(1);
  press();
  step();
  EXPECT_TRUE(boosting());
  EXPECT_EQ(nos->count, -1);
  EXPECT_EQ(ads->count("ShowRewardedVideo"), 0);
  step();
  EXPECT_FALSE(boosting());
  EXPECT_EQ(ads->count("ShowRewardedVideo"), 1);

  // The reward brings the count from -1 to 2, and the next press spends one of those charges as
  // usual.
  ads->pay();
  EXPECT_EQ(nos->count, 2);
  EXPECT_EQ(nos->Counter->text, "2");
  press();
  step();
  EXPECT_TRUE(boosting());
  EXPECT_EQ(nos->count, 1);
}

TEST_F(BoostTest, ExhaustedChargesWaitForAnAdvertService) {
  // With no handler added yet, a press at -1 neither boosts nor lowers the count further.
  nos->count = -1;
  fill(1);
  press();
  step();
  EXPECT_FALSE(boosting());
  EXPECT_EQ(nos->count, -1);

  testing_support::RecordingHandler* ads = addHandler();
  // While nosEnd is set, a press asks for no advert. Clearing it lets the next press through, so
  // the recorded total goes from 0 to 1.
  nos->nosEnd = true;
  press();
  step();
  EXPECT_EQ(ads->count("ShowRewardedVideo"), 0);
  nos->nosEnd = false;
  press();
  step();
  EXPECT_EQ(ads->count("ShowRewardedVideo"), 1);
}

TEST_F(BoostTest, ARewardAfterTheButtonIsGoneIsHarmless) {
  testing_support::RecordingHandler* ads = addHandler();
  nos->count = -1;
  fill(1);
  press();
  step();
  // The button goes away while its advert is still unpaid, so the payout arrives with no button
  // left to credit.
  engine::Destroy(&nos->gameObject());
  step();
  ads->pay();
  EXPECT_EQ(ads->count("ShowRewardedVideo"), 1);
}

TEST_F(TouchControlsTest, HighlighterFadesTheLabelWhileHovered) {
  GameObject* button;
  ui::Text* label;
  ui::Animator* animator;
  MOTX_UI_ButtonTextHighlighter* highlight;
  {
    Batch batch;
    button = GameObject::Create("Play");
    GameObject* caption = GameObject::Create("Caption", button);
    label = caption->AddComponent<ui::Text>();
    label->color = {0.2f, 0.4f, 0.6f, 1};
    animator = caption->AddComponent<ui::Animator>();
    highlight = button->AddComponent<MOTX_UI_ButtonTextHighlighter>();
    highlight->targetTextColor = Color::red();
  }
  // The default is taken from the label's own colour, not from the red target set on the
  // highlighter.
  EXPECT_EQ(highlight->defaultTextColor, (Color{0.2f, 0.4f, 0.6f, 1}));

  ui::PointerEnter(*button);
  EXPECT_EQ(animator->state(), 0);
  EXPECT_EQ(animator->playCount(), 1);
  step();
  // After one frame red lies strictly between 0.2 and 1, which proves a gradual fade and not a
  // jump.
  EXPECT_GT(label->color.r, 0.2f);
  EXPECT_LT(label->color.r, 1);
  runFor(2);
  EXPECT_NEAR(label->color.r, 1, 1e-3);
  EXPECT_NEAR(label->color.b, 0, 1e-3);

  ui::PointerExit(*button);
  runFor(2);
  EXPECT_NEAR(label->color.b, 0.6f, 1e-3);

  ui::PointerEnter(*button);
  runFor(1);
  button->SetActive(false);
  // Disabling in mid-hover restores the colour without a step, so the comparison is exact where
  // the faded values need a tolerance.
  EXPECT_EQ(label->color, highlight->defaultTextColor);
  EXPECT_FALSE(highlight->hovering);
}

TEST_F(TouchControlsTest, PressingTheTouchThrottleDrivesTheCar) {
  vehicle::Settings::Instance()->mobileController = true;
  content::BuildTestGround();
  vehicle::CarController* car = content::SpawnPlayerCar("Hatchback", {0, 0.3f, 0});
  ASSERT_NE(car, nullptr);
  MOTX_UIController* gas = makePedal();
  GameObject::Create("Mobile")->AddComponent<input::MobileInputs>()->gasButton = gas;
  runFor(1);  // settle on the springs
  // Taken after the car has settled, so movement while it drops onto its springs doesn't count
  // towards the 15 units driven.
  float start = car->transform().position().z;
  EXPECT_LT(content::ReadCar(*car).speedKmh, 1);

  ui::PointerDown(gas->gameObject());
  runFor(4);
  EXPECT_GT(content::ReadCar(*car).speedKmh, 30);
  EXPECT_GT(car->transform().position().z - start, 15);
  EXPECT_FLOAT_EQ(car->throttleInput_P, 1);

  ui::PointerUp(gas->gameObject());
  runFor(1);
  EXPECT_FLOAT_EQ(car->throttleInput_P, 0);
}

}  // namespace
