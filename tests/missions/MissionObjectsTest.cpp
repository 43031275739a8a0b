/*
 * Checks three scene components, each with its own fixture: MapItem, which points the map, HUD and
 * traffic at the control set just switched on; PointerNode, which tracks a press on a touch area;
 * and OnTrigerWithPlayer, which wears down a car that enters it. The map tests switch whole sets
 * on and off and compare the shared services with the active set. The other two feed pointer and
 * trigger events in directly and read the resulting fields, with a fake wear bar standing in for
 * the car's.
 */
#include "missions/MissionObjects.h"

#include <gtest/gtest.h>

#include <vector>

#include "gameplay/Collaborators.h"
#include "platform/engine/Time.h"
#include "support/ShellFixture.h"

using engine::GameObject;
using math::Vector2;
using math::Vector3;

namespace {

// ---- MapItem ----

// Two control sets, each with its camera, followed object and re-targeting, and the three
// services they share.
class MapItemTest : public testing_support::EngineFixture {
 protected:
  struct Set {
    GameObject* controls;
    render::Camera* camera;
    GameObject* followed;
    MapItem* item;
  };

  void SetUp() override {
    EngineFixture::SetUp();
    navigation = GameObject::Create("navigation")->AddComponent<render::HudNavigationSystem>();
    minimap = GameObject::Create("minimap")->AddComponent<render::MinimapController>();
    traffic = GameObject::Create("traffic")->AddComponent<traffic::TrafficSpawner>();
    // The spawner starts away from both cameras and turned 45 degrees against their 90, so
    // matching position and direction later can only come from a set moving it.
    traffic->transform().setPosition({50, 3, 50});
    traffic->transform().setRotation(math::Quaternion::Euler(0, 45, 0));
    foot = makeSet("foot", {0, 2, 0});
    car = makeSet("car", {100, 4, -20});
    // makeSet leaves each set switched on, so the car set goes off again here and the tests begin
    // with only the foot set active.
    car.controls->SetActive(false);
  }

  Set makeSet(const std::string& name, Vector3 cameraAt) {
    GameObject* controls = GameObject::Create(name + " controls");
    // The controls stay off until every field of the item is filled in. Added to an active object,
    // the item would be enabled with empty references.
    controls->SetActive(false);
    GameObject* cameraObject = GameObject::Create(name + " camera");
    cameraObject->transform().setPosition(cameraAt);
    cameraObject->transform().setRotation(math::Quaternion::Euler(0, 90, 0));
    Set set{controls, cameraObject->AddComponent<render::Camera>(),
            GameObject::Create(name + " player"), controls->AddComponent<MapItem>()};
    set.item->getData = navigation;
    set.item->gameController = minimap;
    set.item->cam = traffic;
    set.item->_Cam = set.camera;
    set.item->newCam = set.camera;
    set.item->_Player = set.followed;
    set.item->PlayerScript = set.followed->AddComponent<render::MinimapPlayer>();
    set.item->FirstDis = set.followed->AddComponent<render::MinimapItem>();
    controls->SetActive(true);
    return set;
  }

  // Checks every shared service against one set. The references must be the set's own, and the
  // spawner must be a child of its camera, at the same position and facing the same way: a dot
  // product of 1 between two unit directions means they are parallel.
  void expectPointedAt(const Set& set) {
    EXPECT_EQ(navigation->PlayerCamera.get(), set.camera);
    EXPECT_EQ(navigation->PlayerController.get(), set.followed);
    EXPECT_EQ(minimap->player.get(), set.item->PlayerScript.get());
    EXPECT_EQ(minimap->fieldOfViewItem.get(), set.item->FirstDis.get());
    EXPECT_EQ(traffic->mainCamera.get(), set.camera);
    EXPECT_EQ(traffic->transform().parent(), &set.camera->transform());
    EXPECT_LT((traffic->transform().position() - set.camera->transform().position()).magnitude(),
              1e-4);
    EXPECT_NEAR(Vector3::Dot(traffic->transform().forward(), set.camera->transform().forward()), 1,
                1e-4);
  }

  render::HudNavigationSystem* navigation = nullptr;
  render::MinimapController* minimap = nullptr;
  traffic::TrafficSpawner* traffic = nullptr;
  Set foot{}, car{};
};

TEST_F(MapItemTest, EachSwitchedOnSetPointsTheMapHudAndTrafficAtItsCameraAndPlayer) {
  // The car set was the last to be switched on, so the foot set needs this first frame before the
  // services are expected to point at it.
  step();  // the sets' first frames
  expectPointedAt(foot);
  // The old set goes off before the new one comes on, and no frame is stepped in between, so
  // switching on must re-target the services at once.
  foot.controls->SetActive(false);
  car.controls->SetActive(true);
  expectPointedAt(car);
  car.controls->SetActive(false);
  foot.controls->SetActive(true);
  expectPointedAt(foot);
}

// A set without a camera of its own tells the traffic so, and leaves the spawner where it is.
TEST_F(MapItemTest, ASetWithoutACameraLeavesTheSpawnerInPlace) {
  foot.controls->SetActive(false);
  // Detaches the spawner from the foot camera, so that a null parent afterwards means the car set
  // did not attach it anywhere.
  traffic->transform().SetParent(nullptr);
  const Vector3 at = traffic->transform().position();
  car.item->newCam = nullptr;
  car.controls->SetActive(true);
  // The missing camera is passed on as null and replaces the foot camera, while the rest of the
  // set still takes over, as the HUD's player shows.
  EXPECT_EQ(traffic->mainCamera.get(), nullptr);
  EXPECT_EQ(traffic->transform().parent(), nullptr);
  EXPECT_EQ(traffic->transform().position(), at);
  EXPECT_EQ(navigation->PlayerController.get(), car.followed);
}

// ---- PointerNode ----

class PointerNodeTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The handler is registered before the node exists because the node asks for its banners as it
    // starts up; a later handler would miss both calls.
    ads = addHandler();
    area = GameObject::Create("touch area");
    node = area->AddComponent<PointerNode>();
    node->touchPointer = GameObject::Create("pointer", area);
    step();
  }

  testing_support::RecordingHandler* ads = nullptr;
  GameObject* area = nullptr;
  PointerNode* node = nullptr;
};

TEST_F(PointerNodeTest, ItAsksForBothSmallBannersAndHidesThePointerBeforeItsFirstFrame) {
  EXPECT_EQ(ads->count("Show_SmallBanner1"), 1);
  EXPECT_EQ(ads->count("Show_SmallBanner2"), 1);
  EXPECT_FALSE(node->touchPointer->activeSelf());
}

TEST_F(PointerNodeTest, APressShowsThePointerWhereItIsAndTheReleaseHidesItThere) {
  // The event carries a pointer id, here 4, and a screen position; the graphic is placed at that
  // position with z = 0.
  ui::PointerDown(*area, {4, {120, 340}});
  EXPECT_TRUE(node->isPressed);
  EXPECT_EQ(node->currentPointerID, 4);
  EXPECT_EQ(node->previoustouchPosition, (Vector2{120, 340}));
  EXPECT_TRUE(node->touchPointer->activeSelf());
  EXPECT_EQ(node->touchPointer->transform().position(), (Vector3{120, 340, 0}));

  // A non-zero direction is set by hand so that the release has something to clear. The release
  // point also differs from the press point, which shows that the graphic moves once more before
  // it is hidden.
  node->touchDirection = {0.5f, -1};
  ui::PointerUp(*area, {4, {130, 350}});
  EXPECT_FALSE(node->isPressed);
  EXPECT_EQ(node->touchDirection, (Vector2{0, 0}));
  EXPECT_FALSE(node->touchPointer->activeSelf());
  EXPECT_EQ(node->touchPointer->transform().position(), (Vector3{130, 350, 0}));
  EXPECT_EQ(node->previoustouchPosition, (Vector2{120, 340}));  // only a press moves it
}

TEST_F(PointerNodeTest, WithoutAPointerGraphicItStillFollowsThePointer) {
  // The step lets the destruction take effect, so the press below meets a reference to an object
  // that is gone.
  engine::Destroy(node->touchPointer.get());
  step();
  ui::PointerDown(*area, {2, {10, 20}});
  EXPECT_TRUE(node->isPressed);
  EXPECT_EQ(node->currentPointerID, 2);
  ui::PointerUp(*area, {2, {10, 20}});
  EXPECT_FALSE(node->isPressed);
}

// ---- OnTrigerWithPlayer ----

// A car's wear bar as the hazard sees it, with three smoke emitters.
class FakeWearBar : public engine::Component, public WearBar {
 public:
  ui::Image* image = nullptr;
  float smokeRate_ = 1;
  float hit = 1;
  std::vector<math::Color> colours{3, math::Color{0.1f, 0.2f, 0.3f, 0.4f}};
  int completions = 0;

  ui::Image* bar() override { return image; }
  float smokeRate() const override { return smokeRate_; }
  float hitLoss() const override { return hit; }
  // Hands out pointers into the vector, so the hazard's changes are visible to the test. The
  // vector must keep at least three elements and must not reallocate while they are in use.
  std::vector<math::Color*> smoke() override { return {&colours[0], &colours[1], &colours[2]}; }
  void OnFillerComplete() override { ++completions; }
};

class OnTrigerWithPlayerTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    hazard = GameObject::Create("hazard")->AddComponent<OnTrigerWithPlayer>();
    carObject = GameObject::Create("car");
    wear = carObject->AddComponent<FakeWearBar>();
    wear->image = carObject->AddComponent<ui::Image>();
    // The tagged collider sits on a child while the wear bar is on its parent, so the hazard has
    // to look upwards from the collider it is given.
    GameObject* body = GameObject::Create("body", carObject);
    body->tag = "Player";
    bodyCollider = body->AddComponent<physics::BoxCollider>();
    step();
  }

  OnTrigerWithPlayer* hazard = nullptr;
  GameObject* carObject = nullptr;
  FakeWearBar* wear = nullptr;
  physics::BoxCollider* bodyCollider = nullptr;
};

TEST_F(OnTrigerWithPlayerTest, AnEntryTakesTheHitOffTheBarAndThickensTheSmoke) {
  struct Case {
    float fill, hit;
    float fillAfter;
    int completions;
  };
  // 1 - 0.4 leaves 0.6 and the bar goes on; 1 - 1 reaches 0 and completes it; 0.3 - 0.5 gives
  // -0.2, which also completes it and is stored as it is, not raised to 0.
  for (Case c : {Case{1, 0.4f, 0.6f, 0}, Case{1, 1, 0, 1}, Case{0.3f, 0.5f, -0.2f, 1}}) {
    wear->image->fillAmount = c.fill;
    wear->hit = c.hit;
    wear->smokeRate_ = 2;
    wear->completions = 0;
    // Every entry adds to the colours in place, so they are put back to their starting values for
    // each case.
    wear->colours.assign(3, math::Color{0.1f, 0.2f, 0.3f, 0.4f});
    hazard->OnTriggerEnter(*bodyCollider);
    ASSERT_GT(engine::Time::deltaTime(), 0);  // so the smoke has a frame to thicken over
    EXPECT_NEAR(wear->image->fillAmount, c.fillAfter, 1e-5) << c.fill << " - " << c.hit;
    EXPECT_EQ(wear->completions, c.completions) << c.fill << " - " << c.hit;
    // The rate of 2 is multiplied by the frame time and added to colour and alpha alike, so red
    // goes from 0.1 and alpha from 0.4 by the same amount.
    const float smoke = 2 * engine::Time::deltaTime();
    for (const math::Color& colour : wear->colours) {
      EXPECT_NEAR(colour.r, 0.1f + smoke, 1e-5);
      EXPECT_NEAR(colour.a, 0.4f + smoke, 1e-5);
    }
  }
  // The hit count is not reset between the cases, so the three entries add up, including those
  // that emptied the bar.
  EXPECT_EQ(hazard->hits(), 3);
}

// Only the player counts; a player with nothing that wears is counted and nothing else happens.
TEST_F(OnTrigerWithPlayerTest, OnlyThePlayerCountsAndAPlayerWithoutAWearBarWearsNothing) {
  GameObject* traffic = GameObject::Create("traffic car");
  hazard->OnTriggerEnter(*traffic->AddComponent<physics::BoxCollider>());
  EXPECT_EQ(hazard->hits(), 0);

  // Only the wear component goes; the image stays on the car, so its untouched fill of 1 can still
  // be read at the end.
  engine::Destroy(wear);
  step();
  hazard->OnTriggerEnter(*bodyCollider);
  EXPECT_EQ(hazard->hits(), 1);
  EXPECT_EQ(carObject->GetComponent<ui::Image>()->fillAmount, 1);
}

}  // namespace
