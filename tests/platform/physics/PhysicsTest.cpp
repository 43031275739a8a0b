/*
 * Runs the physics layer through whole engine steps and checks what game code can observe: contact
 * callbacks, ray and overlap queries, forces, teleports and sleep. Tests place boxes and balls,
 * step, then read positions or the log of a Recorder on one of the objects. A frame is 1/60 s and
 * a physics step 0.02 s, so a few frames hold fewer physics steps. Later tests compare shortcuts,
 * such as passing over sleeping pairs and keeping shapeless kinematic bodies out of Bullet's
 * world, with the plain way and demand equal results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/World.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace physics;

namespace {

class PhysicsTest : public testing_support::EngineFixture {
 protected:
  // Without a Rigidbody the box is static scenery. The object is returned so that a test can set
  // its layer or add a listener.
  static GameObject* box(std::string name, Vector3 at, Vector3 size, bool trigger = false) {
    auto* o = GameObject::Create(std::move(name));
    o->transform().setPosition(at);
    auto* c = o->AddComponent<BoxCollider>();
    c->setSize(size);
    c->setTrigger(trigger);
    return o;
  }
  // The collider keeps its default radius of 0.5, which the expected resting heights and touching
  // distances depend on. Gravity is off unless asked for, so a ball flies straight.
  static Rigidbody* ball(Vector3 at, Vector3 velocity, bool gravity = false) {
    auto* o = GameObject::Create("ball");
    o->transform().setPosition(at);
    o->AddComponent<SphereCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->useGravity = gravity;
    rb->setVelocity(velocity);
    return rb;
  }
};

// Notes every contact callback its object receives.
struct Recorder : Component {
  // One entry per callback in order of arrival, each naming the other object, so comparing the
  // whole list also catches repeats.
  std::vector<std::string> seen;
  Vector3 lastRelativeVelocity;
  void OnTriggerEnter(Collider& o) override {
    seen.push_back("trigger enter " + o.gameObject().name);
  }
  void OnTriggerExit(Collider& o) override {
    seen.push_back("trigger exit " + o.gameObject().name);
  }
  void OnCollisionEnter(Collision& c) override {
    seen.push_back("collision enter " + c.gameObject->name);
    lastRelativeVelocity = c.relativeVelocity;
  }
  void OnCollisionExit(Collision& c) override {
    seen.push_back("collision exit " + c.gameObject->name);
  }
};

TEST_F(PhysicsTest, TriggerPairEntersOnceAndExitsOnceOnBothSides) {
  auto* gate = box("gate", {0, 0, 5}, {4, 4, 1}, true);
  auto* gateLog = gate->AddComponent<Recorder>();
  // The gate spans z 4.5 to 5.5, so at 10 m/s the ball is in and out again well within the second.
  Rigidbody* rb = ball({0, 0, 0}, {0, 0, 10});
  auto* ballLog = rb->gameObject().AddComponent<Recorder>();
  runFor(1.0f);  // passes through the gate at 10 m/s
  EXPECT_EQ(gateLog->seen, (std::vector<std::string>{"trigger enter ball", "trigger exit ball"}));
  EXPECT_EQ(ballLog->seen, (std::vector<std::string>{"trigger enter gate", "trigger exit gate"}));
  EXPECT_GT(rb->transform().position().z, 9.0f);  // a trigger does not stop the ball
}

TEST_F(PhysicsTest, DisablingAColliderInsideATriggerExitsOnce) {
  auto* zone = box("zone", {0, 0, 0}, {4, 4, 4}, true);
  auto* log = zone->AddComponent<Recorder>();
  Rigidbody* rb = ball({0, 0, 0}, {});
  step(3);
  // Hiding the ball ends the contact without any movement. The steps that follow must yield one
  // exit and not repeat it.
  rb->gameObject().SetActive(false);
  step(3);
  EXPECT_EQ(log->seen, (std::vector<std::string>{"trigger enter ball", "trigger exit ball"}));
}

TEST_F(PhysicsTest, CollisionReportsImpactSpeedAndStopsTheBall) {
  auto* wall = box("wall", {0, 0, 3}, {10, 10, 1});
  auto* wallLog = wall->AddComponent<Recorder>();
  Rigidbody* rb = ball({0, 0, 0}, {0, 0, 12});
  runFor(1.0f);
  ASSERT_FALSE(wallLog->seen.empty());
  // Only the first entry is checked, since later contacts or exits depend on how the ball
  // rebounds.
  EXPECT_EQ(wallLog->seen.front(), "collision enter ball");
  EXPECT_NEAR(wallLog->lastRelativeVelocity.magnitude(), 12.0f, 0.5f);
  // The wall's near face is at 2.5; a ball that had tunnelled through would be near z = 12.
  EXPECT_LT(rb->transform().position().z, 3.0f);
}

TEST_F(PhysicsTest, IgnoredLayersPassThroughEachOther) {
  auto* wall = box("wall", {0, 0, 3}, {10, 10, 1});
  wall->layer = 8;
  Rigidbody* rb = ball({0, 0, 0}, {0, 0, 12});
  rb->gameObject().layer = 9;
  Physics::IgnoreLayerCollision(8, 9);
  // Asked with the layers swapped, because ignoring a pair holds in both directions.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  runFor(1.0f);
  // Unhindered, 12 m/s for a second carries the ball to about z = 12, well past the wall at 3.
  EXPECT_GT(rb->transform().position().z, 10.0f);
}

// Masks are 32 bits wide: a layer outside 0-31 collides, and is found, as Default, and says so.
TEST_F(PhysicsTest, OutOfRangeLayersCountAsDefaultAndAreReported) {
  for (int bad : {32, -1, 1000}) {
    // Cleared for each value, so that the warning found below was raised by this row.
    Debug::clearHistory();
    auto* wall = box("wall", {0, 0, 3}, {10, 10, 1});
    wall->layer = bad;
    Rigidbody* rb = ball({0, 0, 0}, {0, 0, 12});
    rb->gameObject().layer = bad;
    runFor(1.0f);
    EXPECT_LT(rb->transform().position().z, 3.0f) << bad;
    // The ray drops from y = 6 onto the wall's top at y = 5. It is found with only the Default bit
    // set and, in the next check, missed with every bit but that one.
    EXPECT_TRUE(Physics::Raycast({0, 6, 3}, {0, -1, 0}, 10.0f, LayerMask::Bit(0),
                                 QueryTriggerInteraction::Ignore))
        << bad;
    EXPECT_FALSE(Physics::Raycast({0, 6, 3}, {0, -1, 0}, 10.0f, ~LayerMask::Bit(0),
                                  QueryTriggerInteraction::Ignore))
        << bad;
    EXPECT_TRUE(Debug::contains("layer " + std::to_string(bad) + " of 'wall' is outside")) << bad;
    EXPECT_EQ(LayerMask::Bit(bad), LayerMask::Bit(0));
    // The engine is not reset between values, so the wall and ball are removed here; left in place
    // they would block the next row's ball.
    Destroy(wall);
    Destroy(&rb->gameObject());
    step();
  }
}

TEST_F(PhysicsTest, RaycastHonoursLayerMaskAndTriggers) {
  // The three boxes are 0.2 deep, so their near faces lie at 1.9, 3.9 and 5.9.
  box("near trigger", {0, 0, 2}, {2, 2, 0.2f}, true);
  auto* middle = box("middle", {0, 0, 4}, {2, 2, 0.2f});
  middle->layer = 8;
  box("far", {0, 0, 6}, {2, 2, 0.2f});

  struct Case {
    std::uint32_t mask;
    QueryTriggerInteraction triggers;
    std::string expected;
    float distance;
  };
  // Each row takes away the nearest remaining hit: first nothing, then the trigger, then also
  // layer 8, leaving "far".
  const Case cases[] = {
      {LayerMask::kEverything, QueryTriggerInteraction::Collide, "near trigger", 1.9f},
      {LayerMask::kEverything, QueryTriggerInteraction::Ignore, "middle", 3.9f},
      {~LayerMask::Bit(8), QueryTriggerInteraction::Ignore, "far", 5.9f},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, c.mask, c.triggers));
    EXPECT_EQ(hit.collider->gameObject().name, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The surface normal points back towards the start of the ray, hence -1 along z.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  }
  // The trigger at 1.9 is ignored and the next face, at 3.9, lies beyond the limit of 3.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 3.0f, LayerMask::kEverything,
                                QueryTriggerInteraction::Ignore));
  // No trigger setting is passed, and the trigger is counted among the three hits.
  auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2].collider->gameObject().name, "far");
}

TEST_F(PhysicsTest, OverlapSphereFindsCollidersOnTheMask) {
  box("a", {0, 0, 0}, {1, 1, 1});
  box("b", {3, 0, 0}, {1, 1, 1})->layer = 8;
  box("far", {20, 0, 0}, {1, 1, 1});
  // The faces of a (x = 0.5) and b (x = 2.5) are each 1 away from the centre at 1.5, inside the
  // radius of 2, while the third box starts at 19.5.
  EXPECT_EQ(Physics::OverlapSphere({1.5f, 0, 0}, 2).size(), 2u);
  auto onlyB = Physics::OverlapSphere({1.5f, 0, 0}, 2, LayerMask::Bit(8));
  ASSERT_EQ(onlyB.size(), 1u);
  EXPECT_EQ(onlyB[0]->gameObject().name, "b");
}

TEST_F(PhysicsTest, DragDividesVelocityEveryStep) {
  Rigidbody* rb = ball({0, 0, 0}, {0, 0, 10});
  rb->drag = 1;
  step(3);  // three frames of 1/60 s: two physics steps of 0.02 s
  // A step divides the velocity by 1 + drag * 0.02 = 1.02, so two steps bring 10 down to about
  // 9.61.
  EXPECT_NEAR(rb->velocity().z, 10.0f / (1.02f * 1.02f), 1e-3f);
}

TEST_F(PhysicsTest, ForceModesScaleByMassAndTime) {
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // after one physics step on a 2 kg body, pushed with 10
  };
  // The expected speeds are 0.1, 0.2, 5 and 10. Force and Impulse divide by the mass, Force and
  // Acceleration multiply by the step time, and VelocityChange does neither.
  const Case cases[] = {{ForceMode::Force, 10 / 2.0f * 0.02f},
                        {ForceMode::Acceleration, 10 * 0.02f},
                        {ForceMode::Impulse, 10 / 2.0f},
                        {ForceMode::VelocityChange, 10}};
  for (const Case& c : cases) {
    // Resetting gives each row the same timing, which matters because the count of physics steps
    // in two frames depends on where the clock started.
    Engine::get().Reset();
    Rigidbody* rb = ball({0, 0, 0}, {});
    rb->mass = 2;
    rb->AddForce({10, 0, 0}, c.mode);
    step(2);  // the first physics step falls in the second frame
    EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f) << int(c.mode);
  }
}

TEST_F(PhysicsTest, GravityPullsAndTheGroundHolds) {
  box("ground", {0, -0.5f, 0}, {20, 1, 20});
  Rigidbody* rb = ball({0, 3, 0}, {}, true);
  runFor(3.0f);
  // The ground's top is at y = 0, so a ball of radius 0.5 comes to rest with its centre at 0.5.
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsTheBody) {
  Rigidbody* rb = ball({0, 0, 0}, {});
  step(2);
  // The body has already been simulated at the origin. Its own pose must give way to the new
  // transform and not write the old position back.
  rb->transform().setPosition({5, 0, 0});
  step(2);
  EXPECT_NEAR(rb->transform().position().x, 5.0f, 1e-4f);
  EXPECT_NEAR(rb->worldCenterOfMass().x, 5.0f, 1e-4f);
}

}  // namespace

namespace {

// Where a ray along +z from the origin first meets a solid, or -1.
float solidAhead() {
  RaycastHit hit;
  if (!Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::kEverything,
                        QueryTriggerInteraction::Ignore)) {
    return -1;
  }
  return hit.distance;
}

TEST_F(PhysicsTest, HidingAndShowingBeforeAStepIsNeitherExitNorEnter) {
  struct Case {
    const char* name;
    bool hideTheTrigger;  // else the ball
    bool wholeObject;     // SetActive, else the collider's enabled flag
  };
  const Case cases[] = {{"ball collider", false, false},
                        {"ball object", false, true},
                        {"trigger collider", true, false},
                        {"trigger object", true, true}};
  for (const Case& c : cases) {
    // A clean engine per row, so the zone and ball of the row before cannot add entries to this
    // one's log.
    Engine::get().Reset();
    auto* zone = box("zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* log = zone->AddComponent<Recorder>();
    Rigidbody* rb = ball({0, 0, 0}, {});
    step(3);
    GameObject& hidden = c.hideTheTrigger ? *zone : rb->gameObject();
    // The argument is the wanted visibility, so hide(false) switches the target off and hide(true)
    // switches it on again.
    auto hide = [&](bool shown) {
      if (c.wholeObject) {
        hidden.SetActive(shown);
      } else {
        hidden.GetComponent<Collider>()->setEnabled(shown);
      }
    };
    // Both changes fall between two steps, so the simulation never runs with the pair apart and
    // the log must stay as it was.
    hide(false);
    hide(true);
    step(3);
    EXPECT_EQ(log->seen, (std::vector<std::string>{"trigger enter ball"})) << c.name;
    // Moving the ball away shows that the pair is still tracked: its exit arrives, once.
    rb->transform().setPosition({0, 0, 20});
    step(3);
    EXPECT_EQ(log->seen, (std::vector<std::string>{"trigger enter ball", "trigger exit ball"}))
        << c.name;
  }
}

TEST_F(PhysicsTest, QueriesSeeTransformsSetJustBeforeThem) {
  auto* parent = GameObject::Create("parent");
  auto* wall = box("wall", {0, 0, 0}, {4, 4, 0.2f});
  // The false keeps the local position as it is instead of preserving the world position, so the
  // wall follows the parent from its own local origin.
  wall->transform().SetParent(&parent->transform(), false);
  // Lets the wall enter the physics world first, so the moves below have to update an existing
  // shape.
  step(2);
  struct Case {
    const char* name;
    void (*move)(GameObject& parent, GameObject& wall);
    float distance;
  };
  // The rows build on each other, so their order matters. The wall at 5 gives 4.9; with the parent
  // at 3 it stands at 8, giving 7.9; turned half round, it lies at 3 - 5 = -2, behind the ray; off
  // the parent its local 5 counts again.
  const Case cases[] = {
      {"the wall itself",
       [](GameObject&, GameObject& w) {
         w.transform().setLocalPosition({0, 0, 5});
       },
       4.9f},
      {"its parent",
       [](GameObject& p, GameObject&) {
         p.transform().setPosition({0, 0, 3});
       },
       7.9f},
      {"the parent turned",
       [](GameObject& p, GameObject&) { p.transform().setRotation(Quaternion::Euler(0, 180, 0)); },
       -1},
      {"taken off the parent",
       [](GameObject&, GameObject& w) { w.transform().SetParent(nullptr, false); }, 4.9f},
  };
  for (const Case& c : cases) {
    c.move(*parent, *wall);
    // No step runs between the move and this ray, so the query itself must bring the world up to
    // date.
    EXPECT_NEAR(solidAhead(), c.distance, 1e-3f) << c.name;
  }
}

TEST_F(PhysicsTest, AMovedChildOfAMovedParentReachesTheSimulation) {
  auto* parent = GameObject::Create("parent");
  auto* gate = box("gate", {0, 0, 0}, {2, 2, 2}, true);
  gate->transform().SetParent(&parent->transform(), false);
  auto* log = gate->AddComponent<Recorder>();
  Rigidbody* rb = ball({0, 0, 10}, {});
  step(3);
  // Parent and child both move before the next step. Only the sum, 7 + 3 = 10, puts the gate on
  // the ball; applying either move alone leaves them apart.
  parent->transform().setPosition({0, 0, 7});
  gate->transform().setLocalPosition({0, 0, 3});
  step(3);
  EXPECT_EQ(log->seen, (std::vector<std::string>{"trigger enter ball"}));
  EXPECT_NEAR(rb->transform().position().z, 10.0f, 1e-4f);
}

TEST_F(PhysicsTest, ColliderSettingsChangedAfterBuildingReachQueries) {
  struct Case {
    const char* name;
    void (*change)(BoxCollider& c);
    float distance;
  };
  // The front face is at 5 - 1 = 4 with the new depth of 2, and at 5 - 2 - 0.1 = 2.9 with the
  // shifted centre. The last two rows leave no solid to hit.
  const Case cases[] = {
      {"size",
       [](BoxCollider& c) {
         c.setSize({4, 4, 2});
       },
       4.0f},
      {"centre",
       [](BoxCollider& c) {
         c.setCenter({0, 0, -2});
       },
       2.9f},
      {"made a trigger", [](BoxCollider& c) { c.setTrigger(true); }, -1},
      {"disabled", [](BoxCollider& c) { c.setEnabled(false); }, -1},
  };
  for (const Case& c : cases) {
    Engine::get().Reset();
    auto* wall = box("wall", {0, 0, 5}, {4, 4, 0.2f});
    step(2);
    // Confirms the starting face at 5 - 0.1 = 4.9, so a wrong result below can only come from the
    // change.
    ASSERT_NEAR(solidAhead(), 4.9f, 1e-3f);
    c.change(*wall->GetComponent<BoxCollider>());
    EXPECT_NEAR(solidAhead(), c.distance, 1e-3f) << c.name;
  }
}

}  // namespace

namespace {

// The bodies of these callbacks are empty on purpose: what counts is which functions a type
// overrides, not what they do.
struct EnterOnly : Component {
  void OnTriggerEnter(Collider&) override {}
};
struct CollisionStayOnly : Component {
  void OnCollisionStay(Collision&) override {}
};
// The override is private, yet it must be detected like a public one.
struct HiddenExit : Component {
 private:
  void OnTriggerExit(Collider&) override {}
};
// Overrides nothing itself, so its callbacks have to be found in its base.
struct InheritsRecorder : Recorder {};

TEST(ContactCallbacks, AreTheOnesTheTypeOverrides) {
  namespace k = contact;
  // The base declares every callback but counts as listening to none of them.
  EXPECT_EQ(ContactCallbacksOf<Component>(), 0);
  EXPECT_EQ(ContactCallbacksOf<EnterOnly>(), k::kTriggerEnter);
  EXPECT_EQ(ContactCallbacksOf<CollisionStayOnly>(), k::kCollisionStay);
  EXPECT_EQ(ContactCallbacksOf<HiddenExit>(), k::kTriggerExit);
  EXPECT_EQ(ContactCallbacksOf<InheritsRecorder>(),
            k::kTriggerEnter | k::kTriggerExit | k::kCollisionEnter | k::kCollisionExit);
}

TEST_F(PhysicsTest, AnObjectHearsWhatItsComponentsOverrideCopiesIncluded) {
  auto* o = GameObject::Create("o");
  o->AddComponent<EnterOnly>();
  auto* stay = o->AddComponent<CollisionStayOnly>();
  // The object's set is the union of what its components override.
  EXPECT_EQ(o->contactCallbacks(), contact::kTriggerEnter | contact::kCollisionStay);
  // The copy must have the same set without anyone adding components to it by hand.
  GameObject* copy = Instantiate(*o);
  EXPECT_EQ(copy->contactCallbacks(), o->contactCallbacks());
  Destroy(stay);
  step();
  // Once the component is really gone its bit must go too, while the bit of the one that remains
  // is kept.
  EXPECT_EQ(o->contactCallbacks(), contact::kTriggerEnter);
}

// Counts the Stay callbacks its object receives; overrides nothing else.
struct StayCounter : Component {
  int stays = 0;
  void OnTriggerStay(Collider&) override { ++stays; }
  void OnCollisionStay(Collision&) override { ++stays; }
};

// A mover touching static scenery, nobody listening at first: a collision, a moving trigger in
// solid scenery (a pair that skips the narrow phase while unheard), a body in a static trigger.
struct TouchCase {
  const char* name;
  bool moverIsTrigger;
  bool sceneryIsTrigger;
  bool listenOnScenery;  // else on the mover
};
const TouchCase kTouchCases[] = {
    {"ball on a floor, floor listens", false, false, true},
    {"ball on a floor, ball listens", false, false, false},
    {"moving trigger in a floor, floor listens", true, false, true},
    {"moving trigger in a floor, trigger listens", true, false, false},
    {"ball in a static trigger, trigger listens", false, true, true},
    {"ball in a static trigger, ball listens", false, true, false},
};

struct Touch {
  GameObject* scenery;
  GameObject* mover;
  Rigidbody* rb;
};

Touch touching(const TouchCase& c) {
  Touch t;
  t.scenery = GameObject::Create("scenery");
  t.scenery->transform().setPosition({0, -0.5f, 0});
  auto* floor = t.scenery->AddComponent<BoxCollider>();
  floor->setSize({10, 1, 10});
  floor->setTrigger(c.sceneryIsTrigger);
  t.mover = GameObject::Create("mover");
  // Only two solids rest on each other: the ball starts at 0.5, just touching the floor's top at
  // 0, and gravity holds it there. With a trigger involved it starts at 0.3, sunk 0.2 into the
  // floor, with gravity off so that it stays.
  bool rests = !c.moverIsTrigger && !c.sceneryIsTrigger;
  t.mover->transform().setPosition({0, rests ? 0.5f : 0.3f, 0});
  t.mover->AddComponent<SphereCollider>()->setTrigger(c.moverIsTrigger);
  t.rb = t.mover->AddComponent<Rigidbody>();
  // Kinematic, so the moving trigger keeps its place and moves only when its transform is set.
  t.rb->isKinematic = c.moverIsTrigger;
  t.rb->useGravity = rests;
  return t;
}

TEST_F(PhysicsTest, AListenerAddedMidContactHearsItsEnterAndARemovedOneLeavesNoExit) {
  for (const TouchCase& c : kTouchCases) {
    Engine::get().Reset();
    Touch t = touching(c);
    GameObject& listener = c.listenOnScenery ? *t.scenery : *t.mover;
    // One trigger in the pair is enough to make the contact report through the trigger callbacks.
    std::string kind = c.moverIsTrigger || c.sceneryIsTrigger ? "trigger " : "collision ";
    std::string other = c.listenOnScenery ? "mover" : "scenery";
    // The contact begins and goes on with nobody listening, so the Enter expected below cannot be
    // one that was simply delivered at first touch.
    step(3);
    auto* first = listener.AddComponent<Recorder>();
    step(3);
    // Exactly one Enter, although the pair has been touching for several steps.
    EXPECT_EQ(first->seen, (std::vector<std::string>{kind + "enter " + other})) << c.name;
    Destroy(first);
    step(3);
    // The second listener must get an Enter of its own, even though an earlier listener on the
    // same object already had one for this contact.
    auto* second = listener.AddComponent<Recorder>();
    step(3);
    EXPECT_EQ(second->seen, (std::vector<std::string>{kind + "enter " + other})) << c.name;
    // Gravity and speed are cleared so that the mover stays at y = 20 and the log ends with a
    // single Exit.
    t.rb->useGravity = false;
    t.rb->setVelocity({});
    t.mover->transform().setPosition({0, 20, 0});
    step(3);
    EXPECT_EQ(second->seen,
              (std::vector<std::string>{kind + "enter " + other, kind + "exit " + other}))
        << c.name;
  }
}

TEST_F(PhysicsTest, StayReachesAComponentThatOverridesOnlyStay) {
  for (const TouchCase& c : kTouchCases) {
    Engine::get().Reset();
    Touch t = touching(c);
    auto* counter = (c.listenOnScenery ? t.scenery : t.mover)->AddComponent<StayCounter>();
    // Ten frames last about 0.167 s, which is eight physics steps; asking for five leaves room for
    // the first touch.
    step(10);
    EXPECT_GE(counter->stays, 5) << c.name;  // every step after the first touch
  }
}

// Every body's pose to the bit and every callback heard, step by step, for a pile of boxes
// dropped on a floor that settles and falls asleep, some of them hit later by a dropped ball,
// with a moving trigger passing through.
struct PileRun {
  // Seven floats for each body in each frame: position x, y, z, then rotation x, y, z, w.
  std::vector<float> poses;
  std::vector<std::string> heard;
  int asleep = 0;  // most boxes asleep at once
};

// Two runs with the same seed must differ in nothing but the flag. Any new random draw or object
// must therefore happen in both, whatever the flag says.
PileRun dropPile(unsigned seed, bool passOverSleepers) {
  Engine::get().Reset();
  // Set after the reset, because the reset discards the physics world and the setting with it.
  World::get().passOverSleepers = passOverSleepers;
  std::mt19937 random(seed);
  // All draws come from one generator, so their order is part of the scene. Inside braces the
  // arguments are evaluated left to right, which keeps that order fixed.
  auto between = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  auto* floor = GameObject::Create("floor");
  floor->transform().setPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->setSize({40, 1, 40});
  std::vector<Rigidbody*> bodies;
  std::vector<Recorder*> logs;
  for (int i = 0; i < 12; ++i) {
    auto* o = GameObject::Create("box" + std::to_string(i));
    o->transform().setPosition({between(-4, 4), between(0.5f, 3), between(-4, 4)});
    o->transform().setRotation(Quaternion::Euler(0, between(0, 90), 0));
    o->AddComponent<BoxCollider>()->setSize({between(0.5f, 1.5f), between(0.5f, 1), 1});
    auto* rb = o->AddComponent<Rigidbody>();
    rb->useGravity = true;
    bodies.push_back(rb);
    // Boxes 0, 3, 6 and 9 listen and the other eight do not, so the pile holds both heard and
    // unheard pairs.
    if (i % 3 == 0) logs.push_back(o->AddComponent<Recorder>());
  }
  // A moving trigger sweeps through the pile and back, heard on its own side.
  auto* sweeper = GameObject::Create("sweeper");
  sweeper->AddComponent<SphereCollider>()->setTrigger(true);
  sweeper->AddComponent<Rigidbody>()->isKinematic = true;
  logs.push_back(sweeper->AddComponent<Recorder>());
  PileRun run;
  for (int frame = 0; frame < 600; ++frame) {
    // Swings between x = -6 and 6, taking about 314 frames for a full cycle, so 600 frames cross
    // the pile several times.
    sweeper->transform().setPosition({std::sin(frame * 0.02f) * 6, 0.5f, 0});
    // By frame 300 the boxes have had five seconds to settle, so these balls land on a pile that
    // is largely at rest.
    if (frame == 300 || frame == 420) {
      // The list grows by one with each ball, so the second ball may be dropped on the first.
      Rigidbody* hit = bodies[random() % bodies.size()];
      Vector3 above = hit->transform().position() + Vector3{between(-0.2f, 0.2f), 1.5f, 0};
      auto* o = GameObject::Create("ball");
      o->transform().setPosition(above);
      o->AddComponent<SphereCollider>();
      auto* rb = o->AddComponent<Rigidbody>();
      rb->useGravity = true;
      rb->setVelocity({0, -2, 0});
      bodies.push_back(rb);
    }
    Engine::get().StepFrames(1);
    int asleep = 0;
    for (Rigidbody* rb : bodies) {
      Vector3 p = rb->transform().position();
      Quaternion q = rb->transform().rotation();
      run.poses.insert(run.poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
      asleep += rb->IsSleeping();
    }
    run.asleep = std::max(run.asleep, asleep);
    // A frame's events come in the order of the colliders' addresses, which differ run to run.
    std::vector<std::string> frameHeard;
    for (Recorder* log : logs) {
      for (const std::string& s : log->seen) {
        frameHeard.push_back(std::to_string(frame) + " " + log->gameObject().name + " " + s);
      }
      // Emptied every frame, so that each entry is stamped with the frame in which it was heard.
      log->seen.clear();
    }
    std::sort(frameHeard.begin(), frameHeard.end());
    run.heard.insert(run.heard.end(), frameHeard.begin(), frameHeard.end());
  }
  return run;
}

TEST_F(PhysicsTest, PassingOverSleepersStepsTheSameAsBulletsOwnStep) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    // The two runs step the same scene, first with the shortcut and then without it.
    PileRun fast = dropPile(seed, true);
    PileRun slow = dropPile(seed, false);
    EXPECT_GE(fast.asleep, 6) << seed;  // the pile did sleep, so the skips were taken
    EXPECT_TRUE(std::any_of(fast.heard.begin(), fast.heard.end(), [](const std::string& h) {
      return h.find("sweeper trigger enter") != std::string::npos;
    })) << seed;
    // Must hold before the raw comparison below, which reads as many bytes from the slow run as
    // the fast one has.
    ASSERT_EQ(fast.poses.size(), slow.poses.size());
    // Compares bits, not values, so even 0 against -0 would count as a difference.
    EXPECT_EQ(0,
              std::memcmp(fast.poses.data(), slow.poses.data(), fast.poses.size() * sizeof(float)))
        << seed;
    EXPECT_EQ(fast.heard, slow.heard) << seed;
  }
}

// A ball asleep on the floor keeps hearing its Stay; a ball dropped on it wakes it on the step
// the two touch, and it still rests on the floor.
TEST_F(PhysicsTest, ASleepingPairWokenByAHitStillCollidesAndIsHeard) {
  box("floor", {0, -0.5f, 0}, {10, 1, 10});
  Rigidbody* rb = ball({0, 0.5f, 0}, {}, true);
  // Four seconds let the ball fall asleep on the floor; the assertion stops the test if it did
  // not, as the rest would prove nothing.
  runFor(4);
  ASSERT_TRUE(rb->IsSleeping());
  auto* stays = rb->gameObject().AddComponent<StayCounter>();
  auto* log = rb->gameObject().AddComponent<Recorder>();
  // Five frames hold about four physics steps: one brings the Enter and the others a Stay each.
  step(5);
  EXPECT_EQ(log->seen, (std::vector<std::string>{"collision enter floor"}));
  EXPECT_GE(stays->stays, 3);  // every step after its Enter
  // Adding the listeners and delivering their callbacks must not wake the ball.
  EXPECT_TRUE(rb->IsSleeping());
  // The dropped ball's underside starts at 1.1, only 0.1 above the sleeper's top at 1.0, so they
  // meet within a few steps.
  ball({0, 1.6f, 0}, {0, -3, 0}, true)->gameObject().name = "dropped";
  // Goes frame by frame so that the sleeper is examined in the very frame the second Enter
  // arrives. The limit of 60 ends the loop if it never does.
  for (int frames = 0; log->seen.size() < 2 && frames < 60; ++frames) {
    step();
    if (log->seen.size() == 2) {
      EXPECT_FALSE(rb->IsSleeping());
    }
  }
  EXPECT_EQ(log->seen.back(), "collision enter dropped");
  step(30);
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
}

// A listener added to a body's object hears what the body's child collider touches, however
// long the pair has rested unheard.
TEST_F(PhysicsTest, AListenerAddedAboveARestingColliderHearsItsEnter) {
  box("floor", {0, -0.5f, 0}, {10, 1, 10});
  auto* crate = GameObject::Create("crate");
  crate->transform().setPosition({0, 0.5f, 0});
  crate->AddComponent<Rigidbody>()->useGravity = true;
  // The collider sits on a child while the body is on the crate, so contacts of the child have to
  // reach listeners on the crate.
  GameObject::Create("side", crate)->AddComponent<SphereCollider>();
  runFor(4);
  auto* log = crate->AddComponent<Recorder>();
  step(3);
  EXPECT_EQ(log->seen, (std::vector<std::string>{"collision enter floor"}));
  // Removing the listener and adding a new one must work a second time, with the contact unbroken
  // throughout.
  Destroy(log);
  step(3);
  log = crate->AddComponent<Recorder>();
  step(3);
  EXPECT_EQ(log->seen, (std::vector<std::string>{"collision enter floor"}));
}

// A pair that rested unheard and parted leaves nothing behind for the next pair: a listener
// there since before hears its own pair, with no component added or removed in between.
TEST_F(PhysicsTest, APairAfterAnUnheardOneThatPartedIsHeard) {
  box("floor", {0, -0.5f, 0}, {10, 1, 10});
  Rigidbody* resting = ball({0, 0.5f, 0}, {}, true);
  // Hangs at y = 20 without gravity, touching nothing, so its listener is in place long before its
  // first contact.
  Rigidbody* heard = ball({3, 20, 0}, {});
  auto* log = heard->gameObject().AddComponent<Recorder>();
  runFor(4);
  ASSERT_TRUE(resting->IsSleeping());
  // Lifted away with gravity off, the first ball ends its unheard pair with the floor and cannot
  // come back to it.
  resting->useGravity = false;
  resting->transform().setPosition({-3, 30, 0});
  step(3);
  // Puts the second ball on the floor. Its Enter must come even though no component was added to
  // prompt a fresh look at the listeners.
  heard->transform().setPosition({3, 0.5f, 0});
  step(3);
  EXPECT_EQ(log->seen, (std::vector<std::string>{"collision enter floor"}));
}

}  // namespace

namespace {

// A kinematic body with no shapes (a walker's) is kept out of Bullet's world; it must read the
// same velocities as one with a shape moved the same way, and join the world when it gets one.
TEST_F(PhysicsTest, AKinematicBodyWithoutShapesMovesAsOneWithShapes) {
  auto kinematic = [](const char* name, bool shaped) {
    auto* o = GameObject::Create(name);
    if (shaped) o->AddComponent<BoxCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    return rb;
  };
  Rigidbody* bare = kinematic("bare", false);
  Rigidbody* shaped = kinematic("shaped", true);
  for (int frame = 0; frame < 30; ++frame) {
    // Speed and turning rate change along the path, so a velocity that lagged by a frame in one
    // body would show as a difference.
    float t = 0.1f * float(frame);
    for (Rigidbody* rb : {bare, shaped}) {
      rb->transform().setPosition({3 * std::sin(t), 0.5f * t, 2 * std::cos(t)});
      rb->transform().setRotation(math::Quaternion::Euler(10 * t, 40 * t, 0));
    }
    step();
    // Exact equality is meant: both bodies must arrive at their velocity by the same arithmetic.
    ASSERT_EQ(bare->velocity(), shaped->velocity()) << "frame " << frame;
    ASSERT_EQ(bare->angularVelocity(), shaped->angularVelocity()) << "frame " << frame;
  }
  // Guards against both bodies agreeing only because they read zero.
  EXPECT_GT(bare->velocity().magnitude(), 1.0f);

  bare->transform().setPosition({0, 0, 10});
  // The collider comes after the move and the ray follows at once, so the body must join the world
  // at its new place without waiting for a step.
  bare->gameObject().AddComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 10}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.rigidbody, bare) << "with a shape it is in the world";
  Destroy(&bare->gameObject());
  Rigidbody* falling = kinematic("falling", false);
  step();
  // Without a shape this body was outside Bullet's world while kinematic; now it must be
  // simulated. Half a second of free fall is about 1.2 m, well over the 0.5 asked for.
  falling->isKinematic = false;
  runFor(0.5f);
  EXPECT_LT(falling->transform().position().y, -0.5f) << "no longer kinematic, it falls";
}

// Bodies leave the step's lists from the middle while others stay, and a walker's body moves from
// the shapeless ones into Bullet's world: every body left still falls or reads its velocity.
TEST_F(PhysicsTest, BodiesLeftWhenOthersGoStillMove) {
  std::vector<Rigidbody*> balls, walkers;
  for (int i = 0; i < 12; ++i) {
    // Three units apart, so the falling balls never touch and each one's fall depends only on its
    // still being stepped.
    balls.push_back(ball({3.0f * float(i), 10, 0}, {}, true));
    auto* rb = GameObject::Create("walker")->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    walkers.push_back(rb);
  }
  step();
  // Takes out numbers 0, 3, 6 and 9 of both kinds, so entries vanish from the front and the middle
  // while eight of each remain.
  for (int i = 0; i < 12; i += 3) {
    Destroy(&balls[i]->gameObject());
    Destroy(&walkers[i]->gameObject());
  }
  step();
  std::vector<Rigidbody*> leftBalls, leftWalkers;
  for (int i = 0; i < 12; ++i) {
    if (i % 3 == 0) continue;
    leftBalls.push_back(balls[i]);
    leftWalkers.push_back(walkers[i]);
  }
  // With a shape this walker changes from one kind of body to the other while its neighbours stay
  // as they were.
  leftWalkers[1]->gameObject().AddComponent<BoxCollider>()->setTrigger(false);
  std::vector<float> heights;
  for (Rigidbody* rb : leftBalls) heights.push_back(rb->transform().position().y);
  for (int frame = 1; frame <= 30; ++frame) {
    // A tenth of a unit per frame is about 6 units a second, so any walker still being updated
    // reads well above 1.
    for (Rigidbody* rb : leftWalkers) rb->transform().setPosition({0.1f * float(frame), 0, 0});
    step();
  }
  for (std::size_t i = 0; i < leftBalls.size(); ++i) {
    // Measured from the heights taken after the removals, so the fall must have happened since
    // then.
    EXPECT_LT(leftBalls[i]->transform().position().y, heights[i] - 0.5f) << "ball " << i;
  }
  for (Rigidbody* rb : leftWalkers) EXPECT_GT(rb->velocity().x, 1.0f);
}

}  // namespace
