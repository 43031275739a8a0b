#include <gtest/gtest.h>

#include <cmath>

#include "content/Builders.h"
#include "content/city/CityBuilders.h"
#include "content/city/StuntJumps.h"
#include "content/vehicles/VehicleContent.h"
#include "gameplay/GameControllers.h"
#include "gameplay/StuntJumps.h"
#include "platform/engine/Format.h"
#include "platform/engine/Registry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/SceneRegistry.h"
#include "support/ShellFixture.h"

using engine::GameObject;
using engine::Ref;
using math::Quaternion;
using math::Vector3;

namespace {

// A ground 200 m square, the jump manager with its labels, camera and shake receiver, the
// exit button, and a jump-assisted hatchback template.
class StuntJumpsTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    engine::Batch batch;
    content::StaticBox("Ground", {0, -0.5f, 0}, {200, 1, 200}, nullptr);
    registry = content::VehicleManagers();
    carTemplate = engine::CopyAsTemplate(*content::CarTemplate("Hatchback"), "Jumper");
    content::EquipJumpAssistant(*carTemplate);
    GameObject* hud = GameObject::Create("JumpHud");
    manager = hud->AddComponent<VehicleControllerManager>();
    manager->WellDoneObject = GameObject::Create("JumpPanel", hud);
    manager->JumpDistanceText = label("JumpDistance");
    manager->WellDoneText = label("WellDone");
    manager->HighestJumpText = label("HighestJump");
    GameObject* cameraRig = GameObject::Create("MOTX_Camera");
    manager->Camera = cameraRig->AddComponent<vehicle::VehicleCamera>();
    manager->StressReceiver = cameraRig->AddComponent<vehicle::CameraShake>();
    manager->StressReceiver->recovery = 0;  // the stress given stays to be read
    auto* gameManager = GameObject::Create("GameManager")->AddComponent<GameManager>();
    exitButton = GameObject::Create("ExitCar");
    gameManager->uiElements.carExitBtn = exitButton.get();
  }

  static ui::Text* label(const char* name) {
    return GameObject::Create(name)->AddComponent<ui::Text>();
  }

  // A copy of the template at `at`, heading +z, left hanging without gravity until `drop`.
  VehicleController* car(Vector3 at, Quaternion rotation = Quaternion::identity()) {
    Ref<GameObject> copy = engine::Instantiate(*carTemplate, at, rotation);
    copy->GetComponent<physics::Rigidbody>()->useGravity = false;
    registry->activePlayerVehicle = copy->GetComponent<vehicle::CarController>();
    step(3);  // started, and through a physics step
    return copy ? copy->GetComponent<VehicleController>() : nullptr;
  }
  static void drop(VehicleController& c) { c.Rigidbody()->useGravity = true; }
  // Runs until the car's jump has ended; false when it is still in the air after 10 s.
  static bool land(const Ref<VehicleController>& c) {
    for (int frame = 0; frame < 600 && c && (c->isJumping || !grounded(*c)); ++frame) step();
    return c && !c->isJumping;
  }
  static bool grounded(VehicleController& c) {
    return !c.GetComponentInChildren<AeroDynamicsAirControl>()->Inair;
  }
  static bool shown(const Ref<ui::Text>& t) { return t && t->gameObject().activeSelf(); }

  vehicle::SceneManager* registry = nullptr;
  GameObject* carTemplate = nullptr;
  VehicleControllerManager* manager = nullptr;
  Ref<GameObject> exitButton;
};

// A 12.35 m jump: both read-outs, the best and "Well Done!" for 4 s; a shorter jump after it
// changes only the distance read-out.
TEST_F(StuntJumpsTest, TheBestJumpShowsWellDoneForFourSecondsAndAShorterOneDoesNot) {
  // Carried 1 m above the ground, out of reach of the wheels, then set down on them as far from
  // the take-off: the wheels feel the ground a step late, so the set-down point is measured too.
  auto jump = [this](const Ref<VehicleController>& c, float metres) {
    c->Rigidbody()->useGravity = false;
    c->Rigidbody()->setVelocity({});
    c->transform().setPosition({0, 1, 0});
    step(5);
    c->transform().setPosition({0, 1, metres});
    step(5);
    EXPECT_FALSE(shown(manager->WellDoneText)) << "nothing is praised before the landing";
    EXPECT_FALSE(exitButton->activeSelf());
    EXPECT_TRUE(shown(manager->JumpDistanceText));
    EXPECT_EQ(manager->JumpDistanceText->text,
              "Jump Distance: " + engine::FormatFixed(metres, 2) + " meters");
    c->transform().setPosition({0, 0.05f, std::sqrt(metres * metres - 0.95f * 0.95f)});
    drop(*c);
    return land(c);
  };
  Ref<VehicleController> c = car({0, 0.05f, 0});
  ASSERT_TRUE(jump(c, 12.347f));  // 12.345 as a float lies just below the rounding edge
  EXPECT_EQ(manager->JumpDistanceText->text, "Jump Distance: 12.35 meters");
  EXPECT_EQ(manager->HighestJumpText->text, "Highest Jump: 12.35 meters");
  EXPECT_EQ(manager->WellDoneText->text, "Well Done!");
  EXPECT_TRUE(shown(manager->WellDoneText));
  EXPECT_TRUE(shown(manager->HighestJumpText));
  EXPECT_FALSE(shown(manager->JumpDistanceText)) << "the read-out goes with the landing";
  EXPECT_TRUE(exitButton->activeSelf());
  runFor(3.8f);
  EXPECT_TRUE(shown(manager->WellDoneText));
  runFor(0.4f);
  EXPECT_FALSE(shown(manager->WellDoneText));
  EXPECT_FALSE(shown(manager->HighestJumpText));

  ASSERT_TRUE(jump(c, 5));
  EXPECT_EQ(manager->JumpDistanceText->text, "Jump Distance: 5.00 meters");
  EXPECT_EQ(manager->HighestJumpText->text, "Highest Jump: 12.35 meters");
  EXPECT_FALSE(shown(manager->WellDoneText));
}

// A drop from above the threshold shakes the camera once on landing, a lower one does not; both
// jumps go cinematic in the air and back to third person on the ground, and the second still
// goes cinematic.
TEST_F(StuntJumpsTest, AHighDropShakesTheCameraOnceAndEveryJumpGoesCinematic) {
  manager->CamShake = true;
  manager->isCinimaticCamera = true;
  struct Case {
    float height;
    bool shakes;
  };
  for (Case k : {Case{6, true}, Case{4, false}}) {
    SCOPED_TRACE(k.height);
    manager->StressReceiver->stress = 0;
    Ref<VehicleController> c = car({0, k.height, 0});
    EXPECT_EQ(manager->Camera->cameraMode, 4);
    drop(*c);
    ASSERT_TRUE(land(c));
    EXPECT_FLOAT_EQ(manager->StressReceiver->stress, k.shakes ? 0.3f : 0.0f);
    EXPECT_EQ(manager->Camera->cameraMode, 0);
    EXPECT_TRUE(manager->isCinimaticCamera) << "the setting holds for later jumps";
    engine::Destroy(c);
    step();
  }
}

// Taking off tilted, the car turns its underside to the ground and lands on its wheels.
TEST_F(StuntJumpsTest, ACarTiltedAtTakeOffLandsUpright) {
  Ref<VehicleController> c = car({0, 8, 0}, Quaternion::Euler(15, 40, 25));
  drop(*c);
  ASSERT_TRUE(land(c));
  EXPECT_NEAR(Vector3::Dot(c->transform().up(), Vector3::up()), 1, 1e-3);
  Vector3 ahead = c->transform().forward();
  EXPECT_NEAR(std::atan2(ahead.x, ahead.z) * 180 / 3.14159265, 40, 5) << "the heading is kept";
}

// The city's ground is on two layers: the streets on their own, the ramps and buildings on the
// default one. Over either, the car in the air finds the ground and turns its underside to it.
TEST_F(StuntJumpsTest, InTheAirOverAStreetOrARampTheCarTurnsToTheGroundBelow) {
  struct Case {
    const char* ground;
    int layer;
  };
  for (Case k : {Case{"ramp", 0}, Case{"street", content::kGroundLayer}}) {
    SCOPED_TRACE(k.ground);
    // Off the fixture's ground, so this slab is all there is below.
    content::StaticBox("Below", {400, -0.5f, 0}, {20, 1, 20}, nullptr)->layer = k.layer;
    Ref<VehicleController> c = car({400, 8, 0}, Quaternion::Euler(20, 0, 15));
    runFor(1);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->isJumping);
    EXPECT_TRUE(c->_groundHit) << "the ground probe finds the " << k.ground;
    EXPECT_NEAR(Vector3::Dot(c->transform().up(), Vector3::up()), 1, 1e-3);
    engine::Destroy(&c->gameObject());
    engine::Destroy(GameObject::Find("Below"));
    step();
  }
}

// Over no ground the drag eases toward its low value; the landing gives back the drag the car
// started with, and on the ground another system's drag is left alone.
TEST_F(StuntJumpsTest, TheDragEasesOverTheVoidAndComesBackOnLandingOnly) {
  Ref<VehicleController> c = car({500, 20, 0});
  runFor(3);
  EXPECT_NEAR(c->Rigidbody()->drag, c->TempDrag, 0.01f);
  c->transform().setPosition({0, 0.3f, 0});
  drop(*c);
  ASSERT_TRUE(land(c));
  EXPECT_EQ(c->Rigidbody()->drag, c->CurrentDrag());
  c->Rigidbody()->drag = 5;  // a result panel brakes the car
  runFor(0.5f);
  EXPECT_EQ(c->Rigidbody()->drag, 5);
}

// A mission hides the exit button; a jump during it does not bring the button back.
TEST_F(StuntJumpsTest, AnExitButtonHiddenBeforeTakeOffStaysHiddenAfterTheLanding) {
  exitButton->SetActive(false);
  Ref<VehicleController> c = car({0, 3, 0});
  drop(*c);
  ASSERT_TRUE(land(c));
  EXPECT_FALSE(exitButton->activeSelf());
}

// The reset puts a car lying on its roof on its wheels 3 m above, facing its old heading.
TEST_F(StuntJumpsTest, ResetCarPutsACarOnItsRoofUprightThreeMetresUp) {
  for (float heading : {0.0f, 90.0f, -135.0f}) {
    SCOPED_TRACE(heading);
    Ref<VehicleController> c = car({0, 1.5f, 0}, Quaternion::Euler(0, heading, 180));
    Vector3 before = c->transform().position();
    Vector3 ahead = c->transform().forward();
    ahead.y = 0;
    ahead = ahead.normalized();
    c->ResetCar();
    EXPECT_NEAR(c->transform().position().y, before.y + 3, 1e-4);
    EXPECT_NEAR(Vector3::Dot(c->transform().up(), Vector3::up()), 1, 1e-4);
    EXPECT_NEAR(Vector3::Dot(c->transform().forward(), ahead), 1, 1e-4);
    engine::Destroy(c);
    step();
  }
}

// Only one car has an assistant at a time. A copy made while another lives destroys itself; a
// copy made in the frame its predecessor is marked for destruction takes over.
TEST_F(StuntJumpsTest, ANewCopyTakesOverFromOneMarkedForDestructionAndOnlyThen) {
  Ref<VehicleController> first = car({0, 1, 0});
  Ref<VehicleController> second = car({10, 1, 0});
  EXPECT_FALSE(second) << "a second live copy destroys its own object";
  EXPECT_EQ(VehicleController::Instance(), first.get());

  engine::Destroy(&first->gameObject());
  EXPECT_EQ(VehicleController::Instance(), nullptr) << "a car being destroyed has handed over";
  GameObject* copy = engine::Instantiate(*carTemplate, {10, 1, 0}, Quaternion::identity());
  Ref<VehicleController> third = copy->GetComponent<VehicleController>();
  step();
  EXPECT_FALSE(first);
  ASSERT_TRUE(third);
  EXPECT_EQ(VehicleController::Instance(), third.get());

  Ref<VehicleControllerManager> extra =
      GameObject::Create("JumpHud2")->AddComponent<VehicleControllerManager>();
  step();
  EXPECT_FALSE(extra);
  EXPECT_EQ(VehicleControllerManager::Instance(), manager);
}

// The scene's best outlives the car that made it: the next copy starts its read-outs from it.
TEST_F(StuntJumpsTest, TheNextCarOfTheSceneStartsFromTheBestKept) {
  manager->highestJumpDistance = 10;
  Ref<VehicleController> c = car({0, 1, 0});
  EXPECT_EQ(manager->HighestJumpText->text, "Highest Jump: 10.00 meters");
  EXPECT_EQ(manager->JumpDistanceText->text, "Jump Distance: 0.00 meters");
}

}  // namespace
