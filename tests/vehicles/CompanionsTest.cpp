/*
 * Checks small independent components: body detail chosen by memory, a figure turning towards the
 * player, timed removal and hiding, and a bumper that knocks tagged bodies away. Each test builds
 * its own objects, and where a time or distance limit applies it tries values on both sides of it.
 */
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/ShellFixture.h"
#include "vehicles/CarCompanions.h"
#include "vehicles/KnockAway.h"
#include "vehicles/Lifetimes.h"
#include "vehicles/PlayerLook.h"

using engine::GameObject;
using engine::Ref;
using math::Vector3;

namespace {

// The small components around the player and cars.
class CompanionsTest : public testing_support::ShellFixture {};

TEST_F(CompanionsTest, BodyDetailFollowsDeviceMemory) {
  struct Case {
    int megabytes;
    bool high;
  };
  // The limit itself still counts as low: 4096 MB shows the low body and 4097 the high one.
  for (Case c : {Case{4096, false}, Case{4097, true}, Case{2048, false}}) {
    engine::Application::setSystemMemorySize(c.megabytes);
    BodyActivate* body;
    {
      engine::Batch batch;
      body = GameObject::Create("body")->AddComponent<BodyActivate>();
      body->bodyHigh = GameObject::Create("high");
      body->bodyLow = GameObject::Create("low");
    }
    step();
    EXPECT_EQ(body->bodyHigh->activeSelf(), c.high) << c.megabytes;
    EXPECT_EQ(body->bodyLow->activeSelf(), !c.high) << c.megabytes;
  }
  // The memory size belongs to the application and not to a scene object, so it is set back for
  // whatever runs next.
  engine::Application::setSystemMemorySize(4096);
}

TEST_F(CompanionsTest, PlayerLookTurnsOnlyBetweenStoppingDistanceAndThreshold) {
  auto* looker = GameObject::Create("npc")->AddComponent<playerLook>();
  looker->stoppingDistance = 2;
  looker->distanceThreshold = 20;
  looker->transform().setEulerAngles({0, 45, 0});
  GameObject* player = GameObject::Create("player");
  looker->playerObject = player;
  struct Case {
    Vector3 at;
    float yaw;
    bool close;
  };
  // The looker stands at the origin. A distance of about 30 is beyond 20 and one of about 1.4 is
  // within 2, so both keep the yaw of 45; these cases must come first, before anything has turned
  // it. The other two turn to 180 and 270, and the player's height adds no pitch.
  for (Case c : {Case{{0, 5, 30}, 45, false}, Case{{1, 0, 1}, 45, true},
                 Case{{0, 3, -10}, 180, false}, Case{{-5, 0, 0}, 270, false}}) {
    player->transform().setPosition(c.at);
    step();
    EXPECT_NEAR(looker->transform().eulerAngles().y, c.yaw, 1e-2) << c.at.x << "," << c.at.z;
    EXPECT_NEAR(looker->transform().eulerAngles().x, 0, 1e-3);
    EXPECT_EQ(looker->distance1, c.close);
  }
}

TEST_F(CompanionsTest, CountdownAndSelfHiding) {
  auto* timed = GameObject::Create("timed")->AddComponent<checkActive>();
  timed->count = 1;
  Ref<GameObject> timedObject = &timed->gameObject();
  runFor(2);
  EXPECT_TRUE(timedObject);  // not counting until raised
  timed->countStart = true;
  runFor(0.9f);
  EXPECT_TRUE(timedObject);
  runFor(0.2f);
  EXPECT_FALSE(timedObject);

  // Unlike the timed object, the popup is only hidden after about 2 s, not destroyed, so its
  // pointer stays usable.
  GameObject* popup = GameObject::Create("popup");
  popup->AddComponent<enableFalse>();
  runFor(1.9f);
  EXPECT_TRUE(popup->activeSelf());
  runFor(0.2f);
  EXPECT_FALSE(popup->activeSelf());
}

TEST_F(CompanionsTest, AddRigKnocksTaggedBodiesAwayAndRemovesThem) {
  auto* rig = GameObject::Create("bumper")->AddComponent<AddRig>();
  rig->targetTags = {"Human"};
  rig->hitForce = 10;
  rig->DestryTimer = 1;
  GameObject* human = GameObject::Create("walker");
  human->tag = "Human";
  // The bumper is at the origin, so a push away from it points along +z.
  human->transform().setPosition({0, 0, 3});
  auto* body = human->AddComponent<physics::Rigidbody>();
  // Without gravity the body gets its speed from the hit alone.
  body->useGravity = false;
  human->AddComponent<physics::CapsuleCollider>();
  Ref<GameObject> ref = human;
  GameObject* crate = GameObject::Create("crate");
  crate->AddComponent<physics::Rigidbody>();
  Ref<GameObject> crateRef = crate;
  rig->OnTriggerEnter(*crate->AddComponent<physics::BoxCollider>());
  rig->OnTriggerEnter(*human->GetComponent<physics::CapsuleCollider>());
  step();
  EXPECT_GT(body->velocity().z, 1);
  // Passes the removal time of 1 s. From here only the references may be asked, since the walker
  // is gone; the untagged crate must remain.
  runFor(1.1f);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(crateRef);
  EXPECT_TRUE(rig->IsTargetTag("Human"));
  EXPECT_FALSE(rig->IsTargetTag("Enemy"));
}

}  // namespace
