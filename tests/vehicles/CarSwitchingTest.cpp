/*
 * Plays getting in and out of a car on a hand-built scene and checks what each press changes at
 * once and what changes only after a wait. An approach gives the character's detection a target.
 * Getting in then hides the parked car and drives a fresh copy held in `obj1`, and getting out
 * destroys that copy and brings the parked car back where it stood. The tests step time by hand to
 * just before and just after each delayed change, so they pin the delays as well as the results. A
 * test that needs a car steps once, approaches, and only then presses.
 */
#include <gtest/gtest.h>

#include "content/vehicles/VehicleContent.h"
#include "gameplay/GameControllers.h"
#include "gameplay/WaterFailure.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/SceneRegistry.h"
#include "support/ShellFixture.h"
#include "vehicles/CarSwitching.h"
#include "vehicles/PlayerLook.h"

using engine::GameObject;
using engine::Ref;
using math::Quaternion;
using math::Vector3;
using store::Prefs;

namespace {

// A gameplay scene cut down to what getting in and out touches: the two control sets, the
// buttons, the vehicle camera, one parked car and the character.
class CarSwitchingTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    engine::Batch batch;
    // The exit point hangs under the template, so a copy made from it carries its own and the
    // driver is put beside the copy wherever it was driven. The template also has to exist before
    // the parked car's marker, which points at its controller.
    GameObject* carTemplate = engine::CopyAsTemplate(*content::CarTemplate("Hatchback"), "Drive");
    GameObject* exitMarker = GameObject::Create("ExitMarker", carTemplate);
    exitPoint = GameObject::Create("ExitPoint", carTemplate);
    exitPoint->transform().setLocalPosition({-2, 0, 0});
    exitMarker->AddComponent<carEngineEnable>()->playerPosition = exitPoint.get();

    manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
    character = GameObject::Create("Character");
    detection = character->AddComponent<controllerDetection>();
    GameObject* carControls = GameObject::Create("CarControls");
    // Entry 0 is being on foot and entry 1 is driving, and the tests read them by these positions.
    // The driving entry has no character because its car is only made on getting in.
    manager->allControllers = {
        {GameObject::Create("FootControls"), GameObject::Create("FootCam"), character.get()},
        {carControls, GameObject::Create("CarCam"), nullptr}};
    // The car controls start hidden, so finding them shown later proves that a switch happened.
    carControls->SetActive(false);
    manager->uiElements.carEnterBtn = GameObject::Create("EnterCar");
    manager->uiElements.carExitBtn = GameObject::Create("ExitCar");
    manager->uiElements.fadeManager = GameObject::Create("Fade");
    for (auto& button : {manager->uiElements.carEnterBtn, manager->uiElements.carExitBtn,
                         manager->uiElements.fadeManager}) {
      button->SetActive(false);
    }
    GameObject* cameraRig = GameObject::Create("MOTX_Camera");
    camera = cameraRig->AddComponent<vehicle::VehicleCamera>();
    manager->motxCamera = cameraRig;
    manager->_controllerDetection = detection.get();
    GameObject::Create("Coroutines")->AddComponent<coroutineManager>();
    GameObject::Create("MOTX_SceneManager")->AddComponent<vehicle::SceneManager>();

    // The parked car stands unturned at x = 10 with its trigger 3 m along z and turned by 90
    // degrees, so the trigger is at x = 10, z = 3. The offset and turn let a test tell a copy
    // placed at the trigger from one placed at the car's own origin.
    parked = GameObject::Create("ParkedCar");
    parked->transform().setPosition({10, 0, 0});
    entry = GameObject::Create("EntryTrigger", parked.get());
    entry->tag = "Collectable";
    entry->transform().setLocalPosition({0, 0.5f, 3});
    entry->transform().setLocalRotation(Quaternion::Euler(0, 90, 0));
    trigger = entry->AddComponent<physics::BoxCollider>();
    trigger->setTrigger(true);
    marker = GameObject::Create("Marker", parked.get());
    // The same component has two roles in this scene: here it names the car to drive, while on the
    // template it names the spot for the driver who gets out.
    auto* engineMarker = marker->AddComponent<carEngineEnable>();
    engineMarker->motxCarEngine = carTemplate->GetComponent<vehicle::CarController>();
    entry->AddComponent<controllerCollision>()->carEngineEnabled = marker.get();
    marker->SetActive(false);
  }

  // Calls the trigger callback directly, so the approach takes effect at once without moving the
  // character or waiting for physics.
  void approach() { detection->OnTriggerEnter(*trigger); }
  // False for an object that is unset or destroyed, as well as for one switched off. It reads the
  // object's own switch, not that of its parents.
  bool shown(const Ref<GameObject>& o) const { return o && o->activeSelf(); }

  GameManager* manager = nullptr;
  Ref<GameObject> character, parked, entry, marker, exitPoint;
  Ref<controllerDetection> detection;
  Ref<vehicle::VehicleCamera> camera;
  physics::BoxCollider* trigger = nullptr;
};

// The target outlives the exit from the trigger, so a set `controller` does not mean that the
// player is still near the car.
TEST_F(CarSwitchingTest, ApproachingShowsTheMarkerAndLeavingKeepsTheTarget) {
  step();
  approach();
  EXPECT_EQ(detection->controllerName, "Collectable");
  EXPECT_EQ(detection->controller.get(), entry.get());
  EXPECT_TRUE(shown(marker));
  EXPECT_TRUE(shown(manager->uiElements.carEnterBtn));
  detection->OnTriggerExit(*trigger);
  EXPECT_FALSE(shown(marker));
  EXPECT_FALSE(shown(manager->uiElements.carEnterBtn));
  EXPECT_EQ(detection->controller.get(), entry.get());
}

TEST_F(CarSwitchingTest, GettingInSwapsTheParkedCarForADriveableCopyAtTheTrigger) {
  testing_support::RecordingHandler* handler = addHandler();
  step();
  approach();
  detection->getInBtn();
  EXPECT_EQ(handler->count("showWaitInterstitial"), 1);
  EXPECT_EQ(Prefs::GetInt("adShowMore"), 5);
  EXPECT_EQ(Prefs::GetInt("loadInterstitialAD"), 5);
  EXPECT_FALSE(shown(parked));
  // No frame has run since the press, so the copy, the camera target, the controls and the fade
  // are all changed within the call itself. Only the button swap comes later.
  ASSERT_TRUE(detection->obj1);
  Vector3 at = detection->obj1->transform().position();
  EXPECT_NEAR(at.x, 10, 1e-3);
  EXPECT_NEAR(at.z, 3, 1e-3);
  EXPECT_NEAR(detection->obj1->transform().eulerAngles().y, 90, 1e-2);
  auto* car = detection->obj1->GetComponent<vehicle::CarController>();
  EXPECT_EQ(camera->cameraTarget.get(), car);
  EXPECT_EQ(vehicle::SceneManager::Instance()->activePlayerVehicle.get(), car);
  EXPECT_TRUE(shown(manager->allControllers[1].Controller));
  EXPECT_FALSE(shown(manager->allControllers[0].Controller));
  EXPECT_TRUE(shown(manager->uiElements.fadeManager));
  EXPECT_EQ(analytics::Analytics::count("PLAYER_HAS_ENTERED_THE_VEHICLE"), 1);

  // Brackets the button swap: the enter button is still up 0.75 s after the press and gone by 0.85
  // s.
  runFor(0.75f);
  EXPECT_TRUE(shown(manager->uiElements.carEnterBtn));
  runFor(0.1f);
  EXPECT_FALSE(shown(manager->uiElements.carEnterBtn));
  EXPECT_TRUE(shown(manager->uiElements.carExitBtn));
}

// A get-in while a copy is driven, or about to be left, must not make a second car.
struct GetInAgain {
  // Becomes the end of the test's name, so it must be unique and hold only characters that a test
  // name allows.
  const char* when;
  bool leaving;  // the exit button was pressed and the car is not yet left
  // Seconds run between the last of the earlier presses and the repeated get-in.
  float after;
};

class GetInAgainTest : public CarSwitchingTest, public testing::WithParamInterface<GetInAgain> {};

TEST_P(GetInAgainTest, DoesNothing) {
  testing_support::RecordingHandler* handler = addHandler();
  step();
  approach();
  detection->getInBtn();
  Ref<GameObject> copy = detection->obj1;
  if (GetParam().leaving) detection->getOutBtn();
  runFor(GetParam().after);
  // Counted before and after rather than against a fixed number, so other controllers in the scene
  // do not matter.
  auto cars = [] { return engine::FindObjectsOfType<vehicle::CarController>().size(); };
  std::size_t before = cars();
  detection->getInBtn();
  step();
  EXPECT_EQ(detection->obj1.get(), copy.get());
  EXPECT_EQ(cars(), before);
  EXPECT_EQ(analytics::Analytics::count("PLAYER_HAS_ENTERED_THE_VEHICLE"), 1);
  EXPECT_EQ(handler->count("showWaitInterstitial"), 1);
}

// The entry swap comes between 0.75 and 0.85 s, so 0.1 s falls before it and 1.0 s after it. A car
// is left between 0.9 and 1.05 s after the exit press, so at 0.5 s it is still there.
INSTANTIATE_TEST_SUITE_P(WhileDriving, GetInAgainTest,
                         testing::Values(GetInAgain{"DuringTheEntrySwap", false, 0.1f},
                                         GetInAgain{"AfterIt", false, 1.0f},
                                         GetInAgain{"WhileLeaving", true, 0.5f}),
                         [](const auto& info) { return std::string(info.param.when); });

// getOut leaves the driver inside the parked car's entry trigger, so the enter button is back
// at once; getting in then must not be undone by the exit swap still waiting.
TEST_F(CarSwitchingTest, GettingBackInDuringTheExitSwapKeepsThePlayerInTheCar) {
  step();
  approach();
  detection->getInBtn();
  runFor(1);
  detection->getOutBtn();
  runFor(1.05f);  // left; the exit swap waits 0.7 s more
  // The copy must be gone before the next press, because a get-in while it is still being left
  // does nothing.
  ASSERT_FALSE(detection->obj1);
  approach();
  detection->getInBtn();
  ASSERT_TRUE(detection->obj1);
  // Long enough for both waits to end: what remains of the old exit swap, at most 0.7 s, and the
  // new entry swap, due within 0.85 s.
  runFor(1);
  EXPECT_TRUE(detection->obj1);
  EXPECT_FALSE(shown(parked));
  EXPECT_TRUE(shown(manager->allControllers[1].Controller));
  EXPECT_FALSE(shown(manager->allControllers[0].Controller));
  EXPECT_TRUE(shown(manager->uiElements.carExitBtn));
  EXPECT_FALSE(shown(manager->uiElements.carEnterBtn));
}

TEST_F(CarSwitchingTest, GettingOutPutsTheParkedCarWhereTheCopyStoodAndTheDriverBeside) {
  step();
  approach();
  detection->getInBtn();
  runFor(1);
  Ref<GameObject> copy = detection->obj1;
  // Far from where the car was parked, so the parked car can only end up here by taking the copy's
  // place.
  copy->transform().setPosition({40, 0.4f, 20});
  copy->transform().setRotation(Quaternion::Euler(0, 180, 0));
  detection->getOutBtn();
  // The drag is set by the press itself, while the car is only left about a second later.
  EXPECT_FLOAT_EQ(copy->GetComponent<physics::Rigidbody>()->drag, 2);
  runFor(0.9f);
  EXPECT_TRUE(copy);
  // Hold the copy still so the positions below are the ones it had when the driver left.
  copy->GetComponent<physics::Rigidbody>()->isKinematic = true;
  runFor(0.15f);
  EXPECT_FALSE(copy);
  EXPECT_FALSE(detection->obj1);
  EXPECT_TRUE(shown(parked));
  EXPECT_NEAR(parked->transform().position().x, 40, 1e-3);
  EXPECT_NEAR(parked->transform().eulerAngles().y, 180, 1e-2);
  // The exit point sits 2 m to the copy's left; turned round, that is +x.
  EXPECT_NEAR(character->transform().position().x, 42, 1e-2);
  EXPECT_TRUE(shown(manager->allControllers[0].Controller));
  EXPECT_EQ(analytics::Analytics::count("PLAYER_HAS_EXITED_THE_VEHICLE"), 1);
  EXPECT_TRUE(shown(manager->uiElements.carExitBtn));
  // 1.8 s after the press: the car was left by 1.05 s at the latest, and the swap follows 0.7 s
  // after that.
  runFor(0.75f);
  EXPECT_FALSE(shown(manager->uiElements.carExitBtn));
}

// The exit swap waits 0.7 s from getOut itself, however the player came to leave.
TEST_F(CarSwitchingTest, ExitSwapIsTimedFromGetOut) {
  step();
  approach();
  detection->getInBtn();
  runFor(1);
  detection->getOut();
  EXPECT_TRUE(shown(manager->allControllers[0].Controller));
  // The driver lands in the parked car's entry trigger, which shows the enter button again.
  approach();
  ASSERT_TRUE(shown(manager->uiElements.carEnterBtn));
  runFor(0.65f);
  EXPECT_TRUE(shown(manager->uiElements.carExitBtn));
  EXPECT_TRUE(shown(manager->uiElements.carEnterBtn));
  runFor(0.1f);
  // The swap clears both buttons, even though the approach had just brought the enter button back.
  EXPECT_FALSE(shown(manager->uiElements.carExitBtn));
  EXPECT_FALSE(shown(manager->uiElements.carEnterBtn));
}

// Each switch asks the advert handler and nudges the timed advert, each in its own way.
struct AdvertPacing {
  const char* action;
  void (controllerDetection::*press)();
  // The exact calls expected, in order. An empty list also means that the timer must stay as it
  // was.
  std::vector<std::string> calls;
  int adShowMore, loadInterstitialAD;  // -1: not written
};

class AdvertPacingTest : public CarSwitchingTest,
                         public testing::WithParamInterface<AdvertPacing> {};

TEST_P(AdvertPacingTest, AsksTheHandlerAndNudgesTheTimer) {
  const AdvertPacing& c = GetParam();
  testing_support::RecordingHandler* handler = addHandler();
  auto* timer = GameObject::Create("timer")->AddComponent<TimerScriptAD>();
  step();
  approach();
  // Leaving needs a car, so these cases get in first and let the entry swap finish.
  if (c.press != &controllerDetection::getInBtn) {
    detection->getInBtn();
    runFor(1);
  }
  // Wipes what the get-in above wrote. Otherwise the leaving case, which expects `adShowMore`
  // unwritten, would read the 5 left by getting in.
  Prefs::DeleteAll();
  handler->calls.clear();
  timer->myFloat = 12;
  (detection.get()->*c.press)();
  EXPECT_EQ(handler->calls, c.calls);
  EXPECT_EQ(Prefs::GetInt("adShowMore", -1), c.adShowMore);
  EXPECT_EQ(Prefs::GetInt("loadInterstitialAD", -1), c.loadInterstitialAD);
  // No frame runs after the timer is set to 12, so the difference comes from the press alone: 12 +
  // 10 = 22 where an advert was asked for.
  EXPECT_FLOAT_EQ(timer->myFloat, c.calls.empty() ? 12 : 22);
}

// The exit press writes only `adShowMore`, and the leaving itself writes only `loadInterstitialAD`
// and asks the handler. Getting in does all of this in one call.
INSTANTIATE_TEST_SUITE_P(
    Switches, AdvertPacingTest,
    testing::Values(
        AdvertPacing{"GetIn", &controllerDetection::getInBtn, {"showWaitInterstitial"}, 5, 5},
        AdvertPacing{"AskToLeave", &controllerDetection::getOutBtn, {}, 5, -1},
        AdvertPacing{"Leave", &controllerDetection::getOut, {"showWaitInterstitial"}, -1, 5}),
    [](const auto& info) { return std::string(info.param.action); });

TEST_F(CarSwitchingTest, PlayerLookTurnsToEachNewCopy) {
  auto* looker = GameObject::Create("npc")->AddComponent<playerLook>();
  looker->getPlayer = detection.get();
  // Well beyond the roughly 10 m between the origin and the car, so distance does not decide the
  // outcome.
  looker->distanceThreshold = 100;
  step();
  EXPECT_FALSE(looker->playerObject);
  approach();
  detection->getInBtn();
  step();
  Ref<GameObject> first = detection->obj1;
  EXPECT_EQ(looker->playerObject.get(), first.get());
  detection->getOutBtn();
  runFor(1.1f);
  EXPECT_FALSE(looker->playerObject);
  approach();
  detection->getInBtn();
  step();
  ASSERT_TRUE(detection->obj1);
  EXPECT_NE(detection->obj1.get(), first.get());
  EXPECT_EQ(looker->playerObject.get(), detection->obj1.get());
}

TEST_F(CarSwitchingTest, SecondExitPressFindsNoCarAndOnlyLogsAndSwitchesAgain) {
  step();
  approach();
  detection->getInBtn();
  runFor(1);
  detection->getOutBtn();
  runFor(0.5f);
  detection->getOutBtn();
  runFor(0.55f);  // the first leaving has run
  EXPECT_EQ(analytics::Analytics::count("PLAYER_HAS_EXITED_THE_VEHICLE"), 1);
  // Moves the driver away from the exit point, so that a second placement beside a car would show.
  // With no car left, x has to stay 0.
  character->transform().setPosition({0, 0, 0});
  runFor(0.5f);  // and the second
  EXPECT_EQ(analytics::Analytics::count("PLAYER_HAS_EXITED_THE_VEHICLE"), 2);
  EXPECT_NEAR(character->transform().position().x, 0, 1e-3);
  EXPECT_TRUE(shown(manager->allControllers[0].Controller));
  EXPECT_TRUE(shown(parked));
}

TEST_F(CarSwitchingTest, ExitWithoutACarOnlyAsksForTheLoadingAdvert) {
  step();
  detection->getOutBtn();
  // Outlasts the wait of about a second before a car is left, so a late exit would have been
  // logged by now.
  runFor(2);
  EXPECT_EQ(Prefs::GetInt("adShowMore"), 5);
  EXPECT_EQ(analytics::Analytics::count("PLAYER_HAS_EXITED_THE_VEHICLE"), 0);
}

TEST_F(CarSwitchingTest, GettingInWithNoTargetStillFadesSwapsButtonsAndLogs) {
  step();
  // Gives the name an approach would set but no `controller`, so the press goes ahead with nothing
  // to make a copy from.
  detection->controllerName = "Collectable";
  detection->getInBtn();
  EXPECT_FALSE(detection->obj1);
  EXPECT_TRUE(shown(manager->allControllers[0].Controller));
  EXPECT_TRUE(shown(manager->uiElements.fadeManager));
  EXPECT_EQ(analytics::Analytics::count("PLAYER_HAS_ENTERED_THE_VEHICLE"), 1);
  runFor(0.9f);
  EXPECT_TRUE(shown(manager->uiElements.carExitBtn));
}

TEST_F(CarSwitchingTest, WaterOnTheEntryTriggerMakesTheDriverGetOut) {
  step();
  approach();
  detection->getInBtn();
  runFor(1);
  GameObject* water = GameObject::Create("Water");
  water->tag = "Water";
  auto* waterVolume = water->AddComponent<physics::BoxCollider>();
  // The parked car and its trigger are hidden while the copy is driven, so the callback is called
  // directly.
  entry->GetComponent<controllerCollision>()->OnTriggerEnter(*waterVolume);
  // Getting out through water has the same wait as the exit button, and 1.1 s is just past it.
  runFor(1.1f);
  EXPECT_EQ(analytics::Analytics::count("PLAYER_HAS_EXITED_THE_VEHICLE"), 1);
}

}  // namespace
