/*
 * Tests scene helpers: how far a camera shows each layer, an object that hides once out of view,
 * rows placed along a road, and a minimap switch. Visibility is asked of the renderer, with the
 * camera at the origin looking along +Z, so a thing's z is its distance. Fields are filled in
 * before the frame, call or activation that puts them to use.
 */
#include "world/WorldObjects.h"

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using math::Vector3;

namespace {

class WorldObjectsTest : public testing_support::EngineFixture {
 protected:
  // A camera at the origin looking along +Z.
  static render::Camera* Eye() {
    return GameObject::Create("camera")->AddComponent<render::Camera>();
  }
  static render::Renderer* Thing(Vector3 at, int layer = 0) {
    GameObject* o = GameObject::Create("thing");
    o->transform().setPosition(at);
    o->layer = layer;
    return o->AddComponent<render::Renderer>();
  }
};

// The camera draws each layer only as far as its cull distance; a layer left at 0 goes to the
// far plane.
TEST_F(WorldObjectsTest, CullDistancesLimitWhatEachLayerShows) {
  render::Camera* eye = Eye();
  auto* cull = eye->gameObject().AddComponent<CullDistance>();
  cull->BuildingHouse = 300;
  step();
  struct Case {
    int layer;
    float z;
    bool seen;
  };
  // BuildingHouse governs layer 20: a sphere of radius 1 at 290 ends at 291, inside the limit of
  // 300, and one at 310 begins at 309, outside it. Layer 9 is limited somewhere between 55 and 65
  // without being set here, and layer 3 has no distance of its own.
  for (Case c : {Case{9, 55, true}, Case{9, 65, false}, Case{20, 290, true}, Case{20, 310, false},
                 Case{3, 900, true}, Case{3, 1100, false}}) {
    render::Renderer* r = Thing({0, 0, c.z}, c.layer);
    r->boundsRadius = 1;
    EXPECT_EQ(r->isVisible(), c.seen) << "layer " << c.layer << " at " << c.z;
    engine::Destroy(&r->gameObject());
  }
  EXPECT_FALSE(Thing({0, 0, -5})->isVisible());   // behind
  EXPECT_FALSE(Thing({0, 30, 10})->isVisible());  // above the view
  eye->setEnabled(false);
  EXPECT_FALSE(Thing({0, 0, 10})->isVisible());  // no camera draws
}

// Shown while seen; once hidden it no longer watches and stays hidden.
TEST_F(WorldObjectsTest, ASeenOnlyObjectHidesWhenUnseenAndStaysHidden) {
  render::Camera* eye = Eye();
  render::Renderer* sign = Thing({0, 0, 20});
  sign->gameObject().name = "Sign";
  auto* view = sign->gameObject().AddComponent<ActivateInCameraView>();
  step();
  EXPECT_TRUE(view->isVisible);
  EXPECT_TRUE(engine::Debug::contains("Object became visible: Sign"));
  eye->transform().setEulerAngles({0, 180, 0});
  step();
  EXPECT_FALSE(view->isVisible);
  EXPECT_FALSE(sign->gameObject().activeSelf());
  EXPECT_TRUE(engine::Debug::contains("Object became invisible: Sign"));
  // The sign is in view again, but an inactive object gets no updates, so nothing on it can switch
  // it back on.
  eye->transform().setEulerAngles({0, 0, 0});
  step(5);
  EXPECT_FALSE(sign->gameObject().activeSelf());
}

TEST_F(WorldObjectsTest, ThePlacerLinesObjectsUpAlongTheRoadAndClearsThem) {
  GameObject* lamp = GameObject::CreateTemplate("lamp");
  struct Case {
    Vector3 end;
    float interval;
    int most;
    std::vector<float> at;  // distances from the start along the road
  };
  // On a road of 25 with an interval of 10 the objects stand at 0, 10 and 20, as 30 would lie past
  // the end. A limit of 2 drops the last, a road without length still gets one at its start, and a
  // limit of 0 gives none.
  for (const Case& c : {Case{{25, 0, 0}, 10, 50, {0, 10, 20}}, Case{{0, 0, 25}, 10, 2, {0, 10}},
                        Case{{0, 0, 0}, 10, 50, {0}}, Case{{25, 0, 0}, 10, 0, {}}}) {
    auto* placer = GameObject::Create("placer")->AddComponent<ObjectPlacer>();
    placer->objectPrefab = lamp;
    placer->roadStart = {1, 0, 1};
    placer->roadEnd = Vector3{1, 0, 1} + c.end;
    placer->interval = c.interval;
    placer->numberOfObjects = c.most;
    placer->PlaceObjects();
    engine::Transform& row = placer->transform();
    ASSERT_EQ(row.childCount(), static_cast<int>(c.at.size()));
    for (int i = 0; i < row.childCount(); ++i) {
      EXPECT_NEAR(Vector3::Distance(row.GetChild(i)->position(), placer->roadStart), c.at[i],
                  1e-4f);
    }
    placer->ClearObjects();
    // The children are counted after a frame, when the clearing has taken effect.
    step();
    EXPECT_EQ(row.childCount(), 0);
    engine::Destroy(&placer->gameObject());
  }
}

TEST_F(WorldObjectsTest, TheMinimapShowsTheCarCameraWhileTheSwitchIsEnabled) {
  auto* map = GameObject::Create("map")->AddComponent<render::MinimapRenderer>();
  auto* carCam = GameObject::Create("carCam")->AddComponent<render::Camera>();
  auto* isCam = GameObject::Create("isCam")->AddComponent<render::Camera>();
  auto* first = GameObject::Create("first")->AddComponent<render::MinimapItem>();
  auto* second = GameObject::Create("second")->AddComponent<render::MinimapItem>();
  isCam->setEnabled(false);
  second->setEnabled(false);
  GameObject* holder = GameObject::Create("switch");
  // The holder stays inactive while the fields are assigned, so the switch is first enabled with
  // its references in place.
  holder->SetActive(false);
  auto* sw = holder->AddComponent<spawnerPos>();
  sw->_Cam = carCam;
  sw->_CamProvider = map;
  sw->IsCamCar = true;
  sw->FirstDis = first;
  sw->SecondEnb = second;
  sw->ISCamEn = isCam;
  holder->SetActive(true);
  EXPECT_EQ(spawnerPos::Instance.get(), sw);
  EXPECT_EQ(map->cameraToShow.get(), carCam);
  EXPECT_FALSE(first->enabled());
  EXPECT_TRUE(second->enabled());
  EXPECT_TRUE(isCam->enabled());
  // Clearing the camera first shows that disabling the switch puts the three enabled flags back
  // but does not write to the map again.
  map->cameraToShow = nullptr;
  holder->SetActive(false);
  EXPECT_TRUE(first->enabled());
  EXPECT_FALSE(second->enabled());
  EXPECT_FALSE(isCam->enabled());
  EXPECT_EQ(map->cameraToShow.get(), nullptr);
}

}  // namespace
