/*
 * Drives a walking character through simulated frames on a flat ground block and checks where it
 * ends up. Tests write to the shared input component, let time run, then read the walker's
 * position, velocity or grounded state. Walls, floors and triggers are all box colliders, so the
 * same helper builds each obstacle. The camera and trigger tests attach further components that
 * follow or listen to the same walker.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/character/Character.h"
#include "platform/physics/Collider.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using math::Vector3;

namespace {

using character::CharacterInput;
using character::ThirdPersonCamera;
using character::WalkingCharacter;

class CharacterTest : public testing_support::EngineFixture {
 protected:
  // The base fixture goes first, before objects are created. The ground is 1 high and centred at y
  // = -0.5, so its top lies at y = 0, and its edges are 100 from the origin in x and z.
  void SetUp() override {
    EngineFixture::SetUp();
    block("ground", {0, -0.5f, 0}, {200, 1, 200});
    auto* controls = GameObject::Create("on-foot controls");
    input = controls->AddComponent<CharacterInput>();
    auto* body = GameObject::Create("character");
    walker = WalkingCharacter::AddTo(*body);
    walker->input = input;
  }

  // The position is the box's centre and the size its full extent, so a face lies half a size away
  // from `at`.
  static GameObject* block(std::string name, Vector3 at, Vector3 size, bool trigger = false) {
    auto* o = GameObject::Create(std::move(name));
    o->transform().setPosition(at);
    auto* c = o->AddComponent<physics::BoxCollider>();
    c->setSize(size);
    c->setTrigger(trigger);
    return o;
  }

  Vector3 position() const { return walker->transform().position(); }

  CharacterInput* input = nullptr;
  WalkingCharacter* walker = nullptr;
};

TEST_F(CharacterTest, WalksAndRunsAtItsSpeedsAndStops) {
  struct Case {
    bool run;
    float speed;
  };
  for (Case c : {Case{false, walker->walkSpeed}, Case{true, walker->runSpeed}}) {
    // The second case would otherwise start where the first stopped, and the distance check counts
    // from the origin.
    walker->transform().setPosition({});
    input->move = {0, 1};
    input->run = c.run;
    runFor(2);
    EXPECT_NEAR(position().z, 2 * c.speed, 0.1f) << "run " << c.run;
    EXPECT_NEAR(position().y, 0, 0.01f) << "stays on the ground";
    EXPECT_NEAR(walker->velocity().magnitude(), c.speed, 0.01f);
    input->move = {};
    Vector3 stopped = position();
    runFor(1);
    EXPECT_NEAR(Vector3::Distance(position(), stopped), 0, 1e-4f) << "run " << c.run;
    EXPECT_NEAR(walker->velocity().magnitude(), 0, 1e-4f);
  }
}

TEST_F(CharacterTest, TurnsToWhereItWalksRelativeToTheView) {
  auto* view = GameObject::Create("camera");
  // A yaw of 90 degrees turns forward from +z to +x, so forward input must now move the character
  // along x and leave z alone.
  view->transform().setEulerAngles({0, 90, 0});
  walker->view = view;
  input->move = {0, 1};
  runFor(1);
  EXPECT_NEAR(position().x, walker->walkSpeed, 0.1f);
  EXPECT_NEAR(position().z, 0, 0.01f);
  EXPECT_NEAR(walker->transform().eulerAngles().y, 90, 0.5f);
}

TEST_F(CharacterTest, AWallStopsItAndItSlidesAlongIt) {
  block("wall", {0, 1, 3}, {40, 2, 0.5f});
  // The input has length 1. The wall takes away its z part, and the x part of 0.6 must still carry
  // the character sideways.
  input->move = {0.6f, 0.8f};
  runFor(4);
  // The wall's near face is at 3 - 0.25 = 2.75. The character's centre must stay a further radius
  // short of it, with 0.01 of slack.
  EXPECT_LT(position().z, 3 - 0.25f - walker->radius + 0.01f);
  EXPECT_GT(position().z, 2);
  EXPECT_GT(position().x, 3) << "slides sideways along the wall";
}

TEST_F(CharacterTest, FallsOntoTheFloorAndWalksOffAnEdge) {
  walker->transform().setPosition({0, 3, 0});
  runFor(1.5f);
  EXPECT_NEAR(position().y, 0, 0.01f);
  EXPECT_TRUE(walker->isGrounded());
  // One unit inside the ground's edge at z = 100, so walking forward soon leaves the floor behind.
  walker->transform().setPosition({0, 0, 99});
  input->move = {0, 1};
  runFor(1.5f);
  EXPECT_LT(position().y, -1) << "no floor beyond the ground's edge";
  EXPECT_FALSE(walker->isGrounded());
}

// Notes the trigger callbacks that reach the character's own object.
struct TriggerLog : engine::Component {
  std::vector<std::string> seen;
  void OnTriggerEnter(physics::Collider& o) override {
    if (o.CompareTag("Collectable")) seen.push_back("enter " + o.gameObject().name);
  }
  void OnTriggerExit(physics::Collider& o) override {
    if (o.CompareTag("Collectable")) seen.push_back("exit " + o.gameObject().name);
  }
};

TEST_F(CharacterTest, ItsTriggerVolumeSeesACarEntryTriggerOnce) {
  EXPECT_EQ(walker->gameObject().tag, "Player");
  auto* log = walker->gameObject().AddComponent<TriggerLog>();
  // The volume spans z from 3.5 to 4.5, straight across the path. The run crosses it completely,
  // so exactly one enter and one exit are expected.
  block("entry", {0, 1, 4}, {3, 2, 1}, true)->tag = "Collectable";
  input->move = {0, 1};
  input->run = true;
  runFor(2);
  EXPECT_EQ(log->seen, (std::vector<std::string>{"enter entry", "exit entry"}));
  EXPECT_GT(position().z, 6) << "a trigger does not block the way";
}

TEST_F(CharacterTest, CameraFollowsFromBehindLookingAtTheHead) {
  auto* camera = GameObject::Create("camera")->AddComponent<ThirdPersonCamera>();
  camera->target = &walker->gameObject();
  input->move = {1, 0};
  runFor(1);
  Vector3 at = position();
  // The walker moves along +x, so behind it means towards -x. The position is worked out from the
  // camera's own distance and height, so changing those settings does not break the test.
  Vector3 expected = at - Vector3{1, 0, 0} * camera->distance + Vector3::up() * camera->height;
  EXPECT_NEAR(Vector3::Distance(camera->transform().position(), expected), 0, 0.05f);
  Vector3 look = (at + Vector3::up() * camera->lookHeight - expected).normalized();
  // The dot product of two unit vectors is 1 when they point the same way; a tolerance of 0.001
  // allows about 2.6 degrees.
  EXPECT_NEAR(Vector3::Dot(camera->transform().forward(), look), 1, 1e-3f);
}

}  // namespace
