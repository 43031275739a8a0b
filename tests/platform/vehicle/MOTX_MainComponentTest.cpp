/*
 * Builds small cars by hand and checks what their controller answers: which parts it finds and at
 * what depth, which axles count as front, rear, powered or steered, and what a reset leaves
 * behind. In the axle tests makeCar sets up the root, the axle list and the controller, and
 * addAxle then adds to that finished car. The controller is therefore read after the car has
 * changed, and a changed axle flag shows at the next call of the getter. Two shorter tests cover
 * the search through ancestors and the clearing of the inputs.
 */
#include <gtest/gtest.h>

#include "platform/vehicle/CarController.h"
#include "platform/vehicle/MOTX_Shared.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace vehicle;

namespace {

class MOTX_MainComponentTest : public testing_support::EngineFixture {};

// Keeps the car it is handed, so a test can see whether Initialize reached it and with which car.
struct Upgrade : Component, UpgradeComponent {
  Ref<CarController> given;
  void Initialize(CarController& car) override { given = &car; }
};

// A car built by hand so each test can place parts where it wants.
struct Car {
  GameObject* root;
  Axles* axles;
  std::vector<Axle*> list;

  // The axle object gets no position of its own: z goes to its left wheel, and no right wheel is
  // made. Both lists take the axle in the same order, so a test can name it by index.
  Axle* addAxle(float z) {
    GameObject* wheel = GameObject::Create("wheel", root);
    wheel->transform().setLocalPosition({-0.8f, 0, z});
    auto* a = GameObject::Create("axle", &axles->gameObject())->AddComponent<Axle>();
    a->leftWheelCollider = wheel->AddComponent<vehicle::WheelCollider>();
    list.push_back(a);
    axles->axles.emplace_back(a);
    return a;
  }
};

Car makeCar() {
  Batch batch;
  Car car;
  car.root = GameObject::Create("car");
  car.axles = GameObject::Create("Axles", car.root)->AddComponent<Axles>();
  car.root->AddComponent<CarController>();
  return car;
}

TEST_F(MOTX_MainComponentTest, PartsAreFoundOnlyOnDirectChildren) {
  GameObject* root = GameObject::Create("car");
  GameObject* child = GameObject::Create("Engine", root);
  auto* engine = child->AddComponent<vehicle::Engine>();
  GameObject* grandchild = GameObject::Create("deep", child);
  grandchild->AddComponent<vehicle::Gearbox>();
  grandchild->AddComponent<vehicle::WheelCollider>();
  GameObject* hidden = GameObject::Create("hidden", grandchild);
  hidden->AddComponent<Upgrade>();
  hidden->SetActive(false);
  // Added after the whole tree stands, and read below without a step in between.
  auto* car = root->AddComponent<CarController>();

  EXPECT_EQ(car->Engine(), engine);
  EXPECT_EQ(car->Gearbox(), nullptr);              // a grandchild is not searched
  EXPECT_EQ(car->AllWheelColliders().size(), 1u);  // wheels are found at any depth
  // Vehicle and upgrade components at any depth, inactive ones too, got the car.
  EXPECT_EQ(car->components.size(), 3u);
  ASSERT_EQ(car->upgradeComponents.size(), 1u);
  EXPECT_EQ(hidden->GetComponent<Upgrade>()->given.get(), car);
  EXPECT_EQ(engine->CarController(), car);
  // Called through the base, since inside class CarController that name means the class itself and
  // hides the accessor.
  EXPECT_EQ(static_cast<MOTX_MainComponent*>(car)->CarController(), car);
}

TEST_F(MOTX_MainComponentTest, DestroyedCacheSearchesAgain) {
  GameObject* root = GameObject::Create("car");
  GameObject::Create("old", root)->AddComponent<vehicle::Clutch>();
  auto* car = root->AddComponent<CarController>();
  // Asking for the clutch here makes the controller find the old one, so the last read meets a
  // part that is gone and not a first search.
  Destroy(&car->Clutch()->gameObject());
  auto* replacement = GameObject::Create("new", root)->AddComponent<vehicle::Clutch>();
  step();
  EXPECT_EQ(car->Clutch(), replacement);
}

TEST_F(MOTX_MainComponentTest, FrontAndRearAxlesFollowWheelPositionsNotListOrder) {
  struct Case {
    std::vector<float> z;
    int front, rear;
  };
  // Front and rear are indexes into the axles in the order they were added. In the third case the
  // largest z is 2 at index 1, the front, and the smallest is -1.5 at index 2, the rear.
  const Case cases[] = {{{-1.3f, 1.3f}, 1, 0},
                        {{1.3f, -1.3f}, 0, 1},
                        {{0.5f, 2, -1.5f}, 1, 2},
                        {{1, 1, -1}, 1, 2}};  // equal values: the later axle wins
  for (const Case& c : cases) {
    // Each case starts on an emptied engine, without the car of the case before.
    engine::Engine::get().Reset();
    Car car = makeCar();
    for (float z : c.z) car.addAxle(z);
    auto* hub = car.root->GetComponent<CarController>();
    EXPECT_EQ(hub->FrontAxle(), car.list[c.front]);
    EXPECT_EQ(hub->RearAxle(), car.list[c.rear]);
  }
}

TEST_F(MOTX_MainComponentTest, FewerThanTwoAxlesHaveNoFrontOrRear) {
  Car car = makeCar();
  // A single axle is neither front nor rear, so callers of both getters must be ready for null.
  car.addAxle(1);
  auto* hub = car.root->GetComponent<CarController>();
  EXPECT_EQ(hub->FrontAxle(), nullptr);
  EXPECT_EQ(hub->RearAxle(), nullptr);
}

TEST_F(MOTX_MainComponentTest, AxleListsFollowFlagsAndKeepContentsWhenEmpty) {
  Car car = makeCar();
  Axle* front = car.addAxle(1);
  Axle* rear = car.addAxle(-1);
  front->isSteer = true;
  rear->isPower = rear->isHandbrake = true;
  auto* hub = car.root->GetComponent<CarController>();
  // Held as a reference on purpose: the getter refills this one list, so later calls change what
  // is seen here.
  const auto& powered = hub->PoweredAxles();
  ASSERT_EQ(powered.size(), 1u);
  EXPECT_EQ(powered[0].get(), rear);
  // No brake flag is set above, yet both axles count as braked.
  EXPECT_EQ(hub->BrakedAxles().size(), 2u);
  EXPECT_EQ(hub->SteeredAxles()[0].get(), front);
  EXPECT_EQ(hub->HandbrakedAxles()[0].get(), rear);
  front->isPower = true;  // takes effect on the next read, in the same list object
  EXPECT_EQ(&hub->PoweredAxles(), &powered);
  EXPECT_EQ(powered.size(), 2u);
  rear->isPower = false;  // and a flag taken away leaves it
  ASSERT_EQ(hub->PoweredAxles().size(), 1u);
  EXPECT_EQ(powered[0].get(), front);
  // With no axles left the refill is skipped, so each list keeps the one axle it last held.
  car.axles->axles.clear();
  EXPECT_EQ(hub->PoweredAxles().size(), 1u);
  EXPECT_EQ(hub->HandbrakedAxles().size(), 1u);
}

TEST_F(MOTX_MainComponentTest, ResetVehicleClearsRunningStateButKeepsForwardAndUnitRatios) {
  Car car = makeCar();
  auto* c = car.root->GetComponent<CarController>();
  // Each field gets a value other than the one the reset gives it, so a field that was skipped
  // would show.
  c->engineRPM = 5000;
  c->currentGear = 3;
  c->currentGearRatio = c->lastGearRatio = c->differentialRatio = 2.5f;
  c->direction = -1;
  c->speed = 80;
  c->shiftingNow = c->engineRunning = c->indicatorsAll = c->lowBeamHeadlightsOn = true;
  c->throttleInput = c->throttleInput_P = c->steerInput_P = 1;
  c->ResetVehicle();
  EXPECT_EQ(c->engineRPM, 0);
  EXPECT_EQ(c->currentGear, 0);
  EXPECT_EQ(c->currentGearRatio, 1);
  EXPECT_EQ(c->lastGearRatio, 1);
  EXPECT_EQ(c->differentialRatio, 1);
  EXPECT_EQ(c->direction, 1);
  EXPECT_EQ(c->speed, 0);
  EXPECT_FALSE(c->shiftingNow || c->engineRunning || c->indicatorsAll || c->lowBeamHeadlightsOn);
  // One sum covers all three inputs: each was set to 1, so any left over makes it more than 0.
  EXPECT_EQ(c->throttleInput + c->throttleInput_P + c->steerInput_P, 0);
}

TEST_F(MOTX_MainComponentTest, AncestorSearchStartsAtTheParent) {
  GameObject* car = GameObject::Create("car");
  car->AddComponent<vehicle::Engine>();
  // The mount has no engine and the rig has its own, so the right answer must pass over both.
  GameObject* rig = GameObject::Create("rig", GameObject::Create("mount", car));
  rig->AddComponent<vehicle::Engine>();
  EXPECT_EQ(ExtensionHelpers::GetFirstParentWithComponent<vehicle::Engine>(*rig), car);
  EXPECT_EQ(ExtensionHelpers::GetFirstParentWithComponent<vehicle::Engine>(*car), nullptr);
}

TEST(MOTX_InputsTest, ClearZeroesEveryInput) {
  MOTX_Inputs in{.throttleInput = 1,
                 .brakeInput = 0.5f,
                 .steerInput = -1,
                 .handbrakeInput = 1,
                 .clutchInput = 0.2f,
                 .nosInput = 1,
                 .mouseInput = {3, 4}};
  in.Clear();
  // A new input field has to be added to this list by hand, or its clearing goes unchecked.
  for (float value : {in.throttleInput, in.brakeInput, in.steerInput, in.handbrakeInput,
                      in.clutchInput, in.nosInput, in.mouseInput.x, in.mouseInput.y}) {
    EXPECT_EQ(value, 0);
  }
}

}  // namespace
