#include "platform/character/AICharacter.h"

#include <gtest/gtest.h>

#include "platform/character/Character.h"
#include "platform/character/Items.h"
#include "platform/physics/Collider.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

class AICharacterTest : public testing_support::EngineFixture {};

// Health running out is the one death: told once; health given back revives.
TEST_F(AICharacterTest, DamageKillsOnceAndHealthBackRevives) {
  auto* life = GameObject::Create("enemy")->AddComponent<character::Health>();
  int deaths = 0;
  life->onDeath = [&] { ++deaths; };
  life->TakeDamage(60);
  EXPECT_FALSE(life->dead());
  life->TakeDamage(60);
  life->TakeDamage(60);
  EXPECT_TRUE(life->dead());
  EXPECT_EQ(life->currentHealth, 0);
  EXPECT_EQ(deaths, 1);
  life->AddHealth(0);
  EXPECT_TRUE(life->dead());
  life->AddHealth(500);
  EXPECT_FALSE(life->dead());
  EXPECT_EQ(life->currentHealth, life->maxHealth);
}

// An enemy hurts its target only within reach, once per interval, and not once either is dead
// or the target is hidden (the player in a car).
TEST_F(AICharacterTest, AnEnemyHurtsItsTargetWithinReachOncePerInterval) {
  GameObject* enemy = GameObject::Create("enemy");
  auto* own = enemy->AddComponent<character::Health>();
  auto* motor = enemy->AddComponent<character::AIMotor>();
  GameObject* player = GameObject::Create("player");
  auto* target = player->AddComponent<character::Health>();
  motor->target = target;
  motor->attackDamage = 30;
  player->transform().setPosition({3, 0, 0});
  runFor(2);
  EXPECT_EQ(target->currentHealth, 100) << "out of reach";
  player->transform().setPosition({1, 0, 0});
  runFor(1.5f);
  EXPECT_EQ(target->currentHealth, 40) << "at once, then a second later";
  player->SetActive(false);
  runFor(2);
  EXPECT_EQ(target->currentHealth, 40) << "hidden";
  player->SetActive(true);
  own->Kill();
  runFor(2);
  EXPECT_EQ(target->currentHealth, 40) << "the enemy is dead";
}

// A pick-up gives its items to the player's item manager, hidden or not (the player drives),
// when the walking player or the player's car touches it, and to nobody else.
TEST_F(AICharacterTest, APickUpIsCollectedByThePlayerOrTheirCar) {
  struct Case {
    const char* tag;
    int layer;
    bool hidden;
    int collected;
  };
  for (Case c :
       {Case{"Player", 0, false, 3}, Case{"Untagged", 21, true, 3}, Case{"Enemy", 0, false, 0}}) {
    SetUp();
    GameObject* player = GameObject::Create("player");
    auto* items = player->AddComponent<character::ItemManager>();
    step();
    GameObject* toucher = GameObject::Create("toucher");
    toucher->tag = c.tag;
    toucher->layer = c.layer;
    auto* box = GameObject::Create("part", toucher)->AddComponent<physics::BoxCollider>();
    GameObject* pickUp = GameObject::Create("coin");
    auto* collection = pickUp->AddComponent<character::ItemCollection>();
    collection->items = {{7, 3}};
    int used = 0;
    collection->onUse.push_back([&] { ++used; });
    player->SetActive(!c.hidden);
    collection->OnTriggerEnter(*box);
    collection->OnTriggerEnter(*box);  // the same frame: once
    EXPECT_EQ(items->count(7), c.collected) << c.tag;
    EXPECT_EQ(used, c.collected ? 1 : 0) << c.tag;
    TearDown();
  }
}

}  // namespace
