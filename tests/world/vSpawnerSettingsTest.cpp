#include "world/vSpawnerSettings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/character/AICharacter.h"
#include "platform/character/Character.h"
#include "platform/character/Items.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

class SpawnerTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    enemy = GameObject::CreateTemplate("Enemy");
    enemy->AddComponent<character::AIMotor>();
    enemy->AddComponent<character::Health>();
  }

  // An automatic spawner at the origin with a countdown of `secs` seconds and no player, so it
  // refills as if the player were away.
  vSpawnerSettings* Spawner(int maxSpawn, int secs = 5) {
    engine::Batch batch;
    GameObject* object = GameObject::Create("Camp");
    auto* spawner = object->AddComponent<vSpawnerSettings>();
    spawner->SpawnPosition = vPositionType::Automatic;
    spawner->AutomaticPositionSpawnRadius = 5;
    spawner->AIPrefab = {{enemy, 1}};
    spawner->MaxSpawn = maxSpawn;
    spawner->minutes = 0;
    spawner->seconds = secs;
    spawner->DisableAIOnRadiusDetection = false;
    spawner->TextTime = GameObject::Create("Time", object)->AddComponent<ui::Text>();
    spawner->TextWave = GameObject::Create("Wave", object)->AddComponent<ui::Text>();
    return spawner;
  }

  static std::vector<character::Health*> Alive(vSpawnerSettings& spawner) {
    std::vector<character::Health*> out;
    for (auto* life : spawner.gameObject().GetComponentsInChildren<character::Health>()) {
      if (!life->dead()) out.push_back(life);
    }
    return out;
  }
  static void KillAll(vSpawnerSettings& spawner) {
    for (auto* life : Alive(spawner)) life->TakeDamage(1000);
  }
  // Steps until the spawner's live count becomes `count`, failing after `cap` seconds.
  static bool SpawnedReaches(vSpawnerSettings& spawner, int count, float cap = 80) {
    for (int frame = 0; frame < static_cast<int>(cap * 60); ++frame) {
      if (spawner.spawned == count) return true;
      step();
    }
    return spawner.spawned == count;
  }

  GameObject* enemy = nullptr;
};

// The label shown from the countdown's start to its spawn pass, one entry per change.
struct CountdownCase {
  int minutes, seconds;
  std::vector<std::string> first;  // the first labels
  std::string last;
  float passAfter;  // seconds from the countdown's start to the pass
};

class CountdownTest : public SpawnerTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(CountdownTest, LabelSequenceAndPassTime) {
  const CountdownCase& c = GetParam();
  vSpawnerSettings* spawner = Spawner(1, c.seconds);
  spawner->minutes = c.minutes;
  spawner->TypeSpawn = vSpawnerType::WavesSpawner;
  step(2);  // start, then the first countdown begins
  std::vector<std::string> labels{spawner->TextTime->text};
  int frames = 0;
  while (spawner->spawned == 0 && frames < 200 * 60) {
    step();
    ++frames;
    if (spawner->TextTime->text != labels.back()) labels.push_back(spawner->TextTime->text);
  }
  ASSERT_GE(labels.size(), c.first.size());
  EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + c.first.size()), c.first);
  EXPECT_EQ(labels.back(), c.last);
  EXPECT_NEAR(frames / 60.0, c.passAfter, 0.1);
  for (const std::string& label : labels) EXPECT_NE(label, "1:00");
}

INSTANTIATE_TEST_SUITE_P(
    Labels, CountdownTest,
    ::testing::Values(
        CountdownCase{1, 0, {"1:05", "1:04", "1:03", "1:02", "1:01", "0:59"}, "0:00", 64},
        CountdownCase{0, 10, {"0:10", "0:09", "0:08"}, "0:00", 10},
        CountdownCase{0, 3, {"0:05", "0:04"}, "0:00", 5}));

TEST_F(SpawnerTest, WavesFollowEachClearedWaveAndEndOnce) {
  vSpawnerSettings* spawner = Spawner(2);
  spawner->TypeSpawn = vSpawnerType::WavesSpawner;
  spawner->WavesSpawnerAmount = 3;
  int ends = 0;
  spawner->onWaveEnd.push_back([&] { ++ends; });
  for (int wave = 1; wave <= 3; ++wave) {
    ASSERT_TRUE(SpawnedReaches(*spawner, 2)) << "wave " << wave;
    EXPECT_EQ(spawner->TextWave->text, "Wave " + std::to_string(wave));
    EXPECT_EQ(ends, 0);
    KillAll(*spawner);
    step(2);  // the deaths are counted, then the spawner sees the wave gone
  }
  EXPECT_EQ(ends, 1);
  runFor(20);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(spawner->ControlWave, 3);
  EXPECT_EQ(spawner->spawned, 0);
}

TEST_F(SpawnerTest, KeepMaxSpawnTopsUpAfterOneDeath) {
  for (bool keep : {true, false}) {
    engine::Engine::get().Reset();
    SetUp();
    vSpawnerSettings* spawner = Spawner(4);
    spawner->KeepMaxSpawn = keep;
    ASSERT_TRUE(SpawnedReaches(*spawner, 4));
    Alive(*spawner).front()->TakeDamage(1000);
    step();
    EXPECT_EQ(spawner->spawned, 3);
    runFor(8);
    EXPECT_EQ(spawner->spawned, keep ? 4 : 3) << "keep " << keep;
  }
}

TEST_F(SpawnerTest, RandomCountWithMaxSpawnOneMakesOne) {
  vSpawnerSettings* spawner = Spawner(1);
  spawner->RandomMaxSpawner = true;
  for (int pass = 0; pass < 3; ++pass) {
    ASSERT_TRUE(SpawnedReaches(*spawner, 1));
    step(10);
    EXPECT_EQ(Alive(*spawner).size(), 1u);
    KillAll(*spawner);
    step();
  }
}

TEST_F(SpawnerTest, TemplatesArePickedByDropRate) {
  GameObject* kinds[3] = {GameObject::CreateTemplate("A"), GameObject::CreateTemplate("B"),
                          GameObject::CreateTemplate("C")};
  GameObject* object = GameObject::Create("Camp");
  auto* spawner = object->AddComponent<vSpawnerSettings>();
  spawner->AIPrefab = {{kinds[0], 0.2f}, {kinds[1], 0.5f}, {kinds[2], 1.0f}};
  engine::Random::InitState(7);
  std::map<GameObject*, int> picks;
  constexpr int kDraws = 20000;
  for (int i = 0; i < kDraws; ++i) ++picks[spawner->PickLootDropFSMAIPrefabs().AIPrefab.get()];
  EXPECT_NEAR(picks[kinds[0]] / double(kDraws), 0.2, 0.015);
  EXPECT_NEAR(picks[kinds[1]] / double(kDraws), 0.3, 0.015);
  EXPECT_NEAR(picks[kinds[2]] / double(kDraws), 0.5, 0.015);
}

TEST_F(SpawnerTest, LootFollowsRatesAndCounts) {
  GameObject* bag = GameObject::CreateTemplate("Bag");
  bag->AddComponent<character::ItemCollection>();
  vSpawnerSettings* spawner = Spawner(1);
  spawner->EnableLootsystem = true;
  spawner->collectionObject = bag;
  spawner->table = {{{1, "Never", true, {}}, 1, 1, 0.0f},
                    {{2, "Bullet", false, {}}, 2, 4, 1.0f},
                    {{3, "Coin", true, {}}, 5, 5, 1.0f}};
  int drops = 0;
  spawner->onCreate.push_back([&] { ++drops; });
  for (int death = 0; death < 20; ++death) {
    ASSERT_TRUE(SpawnedReaches(*spawner, 1));
    KillAll(*spawner);
    step();
    ASSERT_EQ(drops, death + 1);
    std::map<int, int> entries, amounts;
    character::ItemCollection* dropped = nullptr;
    for (auto* c : engine::All<character::ItemCollection>()) dropped = c;
    ASSERT_NE(dropped, nullptr);
    for (auto& item : dropped->items) {
      ++entries[item.id];
      amounts[item.id] += item.amount;
    }
    EXPECT_EQ(entries[1], 0);
    EXPECT_TRUE(entries[2] == 2 || entries[2] == 3) << entries[2];
    EXPECT_EQ(entries[3], 1);
    EXPECT_EQ(amounts[3], 5);
    engine::Destroy(&dropped->gameObject());
  }
}

TEST_F(SpawnerTest, PooledObjectsAreRevivedInPlace) {
  vSpawnerSettings* spawner = Spawner(2, 10);
  spawner->UsePoolingsystem = vGenerationSystem::Object_Pooling_Beta;
  int passes = 0;
  spawner->onSpawn.push_back([&] { ++passes; });
  step(2);
  ASSERT_EQ(spawner->spawned, 2);
  std::vector<character::Health*> pool = Alive(*spawner);
  KillAll(*spawner);
  step();
  EXPECT_EQ(spawner->spawned, 0);
  runFor(6);  // the bodies are put away, hidden, not destroyed
  for (auto* life : pool) EXPECT_FALSE(life->gameObject().activeSelf());
  ASSERT_TRUE(SpawnedReaches(*spawner, 2, 30));
  EXPECT_EQ(Alive(*spawner), pool);  // the same two, alive again
  for (auto* life : pool) EXPECT_EQ(life->currentHealth, life->maxHealth);
  const int before = passes;
  spawner->MaxSpawn = 3;  // a pass with only living objects listed revives nothing
  spawner->ObjectDestroyed = true;
  ASSERT_TRUE(stepUntil([&] { return passes > before; }, "the next pass"));
  EXPECT_EQ(spawner->spawned, 2);
}

// The player just outside and just inside the area of a spawner that spawns only near them.
TEST_F(SpawnerTest, InAreaSpawningNeedsThePlayerInside) {
  for (float offset : {4.0f, -1.0f}) {
    engine::Engine::get().Reset();
    SetUp();
    GameObject* you = GameObject::Create("You");
    you->tag = "Player";
    vSpawnerSettings* spawner = Spawner(1);
    spawner->GenerateAIOnRadiusAreaSpawner = true;
    spawner->AIDetectPlayerRadius = 20;
    you->transform().setPosition({20 + offset, 0, 0});
    runFor(8);
    EXPECT_EQ(spawner->spawned, offset < 0 ? 1 : 0) << "offset " << offset;
    EXPECT_EQ(spawner->PlayerInArea, offset < 0);
  }
}

TEST_F(SpawnerTest, AMissingTemplateListSpawnsNothing) {
  vSpawnerSettings* spawner = Spawner(1);
  spawner->AIPrefab.clear();
  runFor(10);
  EXPECT_EQ(spawner->spawned, 0);
  EXPECT_FALSE(spawner->enabled());
}

}  // namespace
