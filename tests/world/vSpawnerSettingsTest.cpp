/*
 * Runs the spawner through simulated time and checks its cycle: a countdown, a spawn pass, deaths
 * that lower the live count, then the next refill. The fixture builds a spawner with one character
 * template; tests alter its fields before the first frame, or wait for a pass and then interfere.
 * Progress is read from the spawned count, the labels, the callbacks and the log. A kill is
 * followed by a step before the count is read, because the spawner notices deaths as frames run.
 * ZoneTest repeats this for an owner whose zones each keep their own count and list.
 */
#include "world/vSpawnerSettings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/character/AICharacter.h"
#include "platform/character/Character.h"
#include "platform/character/Items.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/physics/Terrain.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

class SpawnerTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The template is made anew here because tests that reset the engine in a loop call SetUp
    // again and need one in the fresh world. Its Health is what the tests kill and count.
    enemy = GameObject::CreateTemplate("Enemy");
    enemy->AddComponent<character::AIMotor>();
    enemy->AddComponent<character::Health>();
  }

  // An automatic spawner at the origin with a countdown of `secs` seconds and no player, so it
  // refills as if the player were away.
  vSpawnerSettings* Spawner(int maxSpawn, int secs = 5) {
    // The batch closes as the function returns, with the template, countdown and labels in place;
    // tests may still change fields until the first step.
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
    // A count that already matches returns at once without a frame, so after a kill the caller
    // must step first, or the old wave is taken for the new one. The cap is in seconds of 60
    // frames: 80 gives 4800 frames.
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
  // A label is stored when it differs from the one before, so each entry stands for about a
  // second. The limit of 200 seconds ends the loop if no pass comes.
  while (spawner->spawned == 0 && frames < 200 * 60) {
    step();
    ++frames;
    if (spawner->TextTime->text != labels.back()) labels.push_back(spawner->TextTime->text);
  }
  // The prefix copied next would run past the end of the vector if fewer labels had been seen, so
  // this check has to stop the test.
  ASSERT_GE(labels.size(), c.first.size());
  EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + c.first.size()), c.first);
  EXPECT_EQ(labels.back(), c.last);
  EXPECT_NEAR(frames / 60.0, c.passAfter, 0.1);
  for (const std::string& label : labels) EXPECT_NE(label, "1:00");
}

// In the first case 0 seconds start as 5. The label falls from 1:05 to 1:01 in 4 s, skips 1:00 to
// show 0:59 a second later, then needs 59 s to reach 0:00: 4 + 1 + 59 = 64. In the third case 3
// seconds are raised to 5, while the 10 of the second stay as they are.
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
  // Twenty seconds outlast the 5 s countdown, so a fourth wave or a second end call would have had
  // time to appear.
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
    // One of four dies. The 8 seconds that follow exceed the countdown, so with KeepMaxSpawn the
    // missing one is replaced, and without it the three survivors hold the refill back.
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
    // Ten extra frames would reveal a second character arriving late; with a maximum of one, the
    // random count must come out as neither zero nor two.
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
  // The rates act as rising thresholds, not as shares: A takes draws up to 0.2, B the stretch from
  // 0.2 to 0.5 and C the rest, which gives the expected 0.2, 0.3 and 0.5.
  spawner->AIPrefab = {{kinds[0], 0.2f}, {kinds[1], 0.5f}, {kinds[2], 1.0f}};
  // A fixed seed makes the result repeatable. With 20000 draws the standard deviation of a share
  // is at most about 0.0035, so the tolerance of 0.015 is more than four of them.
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
  // After each item come its lowest count, its highest count and its rate; a rate of 0 never
  // drops. Bullet, with false as its third field, gives separate entries, 2 or 3 of them, as the
  // upper 4 is not reached. Coin, with true, gives one entry that holds the amount 5.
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
    // Destroying the bag keeps this drop from being taken for the next one in the search above.
    engine::Destroy(&dropped->gameObject());
  }
}

TEST_F(SpawnerTest, PooledObjectsAreRevivedInPlace) {
  vSpawnerSettings* spawner = Spawner(2, 10);
  spawner->UsePoolingsystem = vGenerationSystem::Object_Pooling_Beta;
  int passes = 0;
  spawner->onSpawn.push_back([&] { ++passes; });
  // The first pooled pass comes within two frames, without waiting for the 10 s countdown.
  step(2);
  ASSERT_EQ(spawner->spawned, 2);
  std::vector<character::Health*> pool = Alive(*spawner);
  KillAll(*spawner);
  step();
  EXPECT_EQ(spawner->spawned, 0);
  // Six seconds are past the five after which a body is put away, yet short of the 10 s countdown,
  // so nothing has been revived when the pool is checked.
  runFor(6);  // the bodies are put away, hidden, not destroyed
  for (auto* life : pool) EXPECT_FALSE(life->gameObject().activeSelf());
  ASSERT_TRUE(SpawnedReaches(*spawner, 2, 30));
  EXPECT_EQ(Alive(*spawner), pool);  // the same two, alive again
  for (auto* life : pool) EXPECT_EQ(life->currentHealth, life->maxHealth);
  const int before = passes;
  // With two living and a maximum of 3 there is a gap, and the flag set next asks for a refill
  // without a death. The pass runs and calls onSpawn, but finds no dead body to revive.
  spawner->MaxSpawn = 3;  // a pass with only living objects listed revives nothing
  spawner->ObjectDestroyed = true;
  ASSERT_TRUE(stepUntil([&] { return passes > before; }, "the next pass"));
  EXPECT_EQ(spawner->spawned, 2);
}

// With radius detection, the characters hide while the player is beyond the radius and show
// when the player is back; a dead body stays hidden.
TEST_F(SpawnerTest, CharactersHideBeyondThePlayersRadiusButDeadBodiesStayHidden) {
  GameObject* you = GameObject::Create("You");
  you->tag = "Player";
  // The 60 s countdown keeps a refill out of the time this test covers.
  vSpawnerSettings* spawner = Spawner(2, 60);
  spawner->UsePoolingsystem = vGenerationSystem::Object_Pooling_Beta;
  spawner->DisableAIOnRadiusDetection = true;
  spawner->AIDetectPlayerRadius = 20;
  step(2);
  const std::vector<character::Health*> pair = Alive(*spawner);
  ASSERT_EQ(pair.size(), 2u);
  auto shown = [&](std::size_t i) { return pair[i]->gameObject().activeSelf(); };
  you->transform().setPosition({100, 0, 0});
  step();
  EXPECT_FALSE(shown(0));
  EXPECT_FALSE(shown(1));
  you->transform().setPosition({0, 0, 0});
  step();
  EXPECT_TRUE(shown(0));
  EXPECT_TRUE(shown(1));
  // The player stays inside the radius for the whole six seconds, so the radius check would bring
  // the body back if it did not also consider whether the character is dead.
  pair[0]->TakeDamage(1000);
  runFor(6);
  EXPECT_FALSE(shown(0));
  EXPECT_TRUE(shown(1));
}

// The player just outside and just inside the area of a spawner that spawns only near them.
TEST_F(SpawnerTest, InAreaSpawningNeedsThePlayerInside) {
  // With a radius of 20 the player stands at 24 in the first run and at 19 in the second; the 8
  // seconds outlast the 5 s countdown in both.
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

// ---- set-up faults ----

int LinesWith(const std::string& text) {
  int count = 0;
  for (const engine::LogLine& line : engine::Debug::history()) {
    if (line.text.find(text) != std::string::npos) ++count;
  }
  return count;
}

// Each fault of the set-up gets its line; only those that would read past a list stop it.
TEST_F(SpawnerTest, SetUpFaultsAreLoggedOneLineEach) {
  struct Case {
    const char* what;
    std::function<void(vSpawnerSettings&)> spoil;
    const char* line;
    bool stops;
  };
  const std::vector<Case> cases = {
      {"MaxSpawn 0", [](vSpawnerSettings& s) { s.MaxSpawn = 0; }, "MaxSpawn below 1", false},
      {"no templates", [](vSpawnerSettings& s) { s.AIPrefab.clear(); }, "no AI templates", true},
      {"no items",
       [](vSpawnerSettings& s) {
         s.SpawnType = vTypeSpawner::Vantor_Item;
         s.table.clear();
       },
       "no items in the table", true},
      {"no points", [](vSpawnerSettings& s) { s.SpawnPosition = vPositionType::Manual; },
       "no manual spawn points", true},
      {"no sites", [](vSpawnerSettings& s) { s.SpawnPosition = vPositionType::TerrainBiome; },
       "no terrain sites", true},
      {"pooled and destroyed",
       [](vSpawnerSettings& s) {
         s.UsePoolingsystem = vGenerationSystem::Object_Pooling_Beta;
         s.DestroySpawnedObject = true;
       },
       "pooled bodies cannot be destroyed and revived: they are hidden", false},
  };
  for (const Case& c : cases) {
    engine::Engine::get().Reset();
    SetUp();
    vSpawnerSettings* spawner = Spawner(2);
    // The fault goes in after the spawner is built but before its first frame. The three frames
    // that follow show that the message is not repeated on each one.
    c.spoil(*spawner);
    step(3);
    EXPECT_EQ(LinesWith(c.line), 1) << c.what;
    EXPECT_EQ(spawner->enabled(), !c.stops) << c.what;
  }
}

// A pooled body is hidden, not destroyed, even when bodies are to be destroyed: it comes back.
TEST_F(SpawnerTest, PooledBodiesAreHiddenEvenWhenSetToBeDestroyed) {
  vSpawnerSettings* spawner = Spawner(1, 10);
  spawner->UsePoolingsystem = vGenerationSystem::Object_Pooling_Beta;
  spawner->DestroySpawnedObject = true;
  step(2);
  std::vector<character::Health*> pool = Alive(*spawner);
  ASSERT_EQ(pool.size(), 1u);
  // The Ref tells whether the object still exists, and it is used again after the refill, so a new
  // object in the old one's place would not pass.
  engine::Ref<GameObject> body = &pool[0]->gameObject();
  KillAll(*spawner);
  runFor(6);
  ASSERT_TRUE(body);
  EXPECT_FALSE(body->activeSelf());
  ASSERT_TRUE(SpawnedReaches(*spawner, 1, 30));
  EXPECT_TRUE(body->activeSelf());
}

// A body revived before its five seconds are up stays: it is not put away under the new life.
TEST_F(SpawnerTest, ABodyRevivedEarlyIsNotPutAway) {
  vSpawnerSettings* spawner = Spawner(1, 10);
  spawner->UsePoolingsystem = vGenerationSystem::Object_Pooling_Beta;
  step(2);
  std::vector<character::Health*> pool = Alive(*spawner);
  ASSERT_EQ(pool.size(), 1u);
  KillAll(*spawner);
  // Two of the five seconds have gone when EnableAI brings the body back by hand. Five more lead
  // to 7 s after the death, past the moment of putting away but before the 10 s countdown can
  // revive it.
  runFor(2);
  auto* companion = pool[0]->GetComponent<vObjectPooling>();
  ASSERT_TRUE(companion->onDeadAI);
  companion->EnableAI(true);
  runFor(5);
  EXPECT_TRUE(pool[0]->gameObject().activeSelf());
  EXPECT_FALSE(pool[0]->dead());
}

// A pass that finds the spawner full goes back to idle, so the next refill still counts down.
TEST_F(SpawnerTest, AFullSpawnerIsIdleAgainAfterItsPass) {
  vSpawnerSettings* spawner = Spawner(1);
  ASSERT_TRUE(SpawnedReaches(*spawner, 1));
  int passes = 0;
  spawner->onSpawn.push_back([&] { ++passes; });
  spawner->ObjectDestroyed = true;  // a refill due while it is full
  runFor(7);
  // ControlUpdate is 1 while the spawner is idle and 2 while a countdown runs. It has to be back
  // at 1 here, or the refill after the kill below would not start.
  EXPECT_EQ(spawner->ControlUpdate, 1);
  EXPECT_EQ(passes, 0);
  EXPECT_EQ(spawner->spawned, 1);
  KillAll(*spawner);
  step();
  ASSERT_EQ(spawner->spawned, 0);
  EXPECT_TRUE(stepUntil([&] { return spawner->spawned == 1; }, "the next pass"));
  EXPECT_EQ(passes, 1);
}

// A hand-placed point fires the enter event as the player leaves and the exit event as they
// arrive; a missing player is logged once per change, not every frame.
TEST_F(SpawnerTest, ManualPointsTellTheReversedEventsAndAMissingPlayerOnce) {
  vSpawnerSettings* spawner = Spawner(1);
  spawner->SpawnPosition = vPositionType::Manual;
  spawner->AIDetectPlayerRadius = 10;
  spawner->TransfornManualPositionSpawn = {GameObject::Create("Point")};
  std::vector<std::string> told;
  spawner->onPlayerEnterRadiusAreaSpawner.push_back([&] { told.push_back("enter"); });
  spawner->onPlayerExitRadiusAreaSpawner.push_back([&] { told.push_back("exit"); });
  step(5);
  EXPECT_EQ(LinesWith("Player Tag not found"), 1);
  GameObject* you = GameObject::Create("You");
  you->tag = "Player";
  // The point stands at the origin with a radius of 10, so 5 is inside and 50 outside.
  you->transform().setPosition({5, 0, 0});
  step(3);
  you->transform().setPosition({50, 0, 0});
  step(3);
  EXPECT_EQ(told, (std::vector<std::string>{"exit", "enter"}));
  engine::Destroy(you);
  step(5);
  EXPECT_EQ(LinesWith("Player Tag not found"), 2);
}

// ---- zones ----

class ZoneTest : public SpawnerTest {
 protected:
  // An owner with two zones 100 m apart, of maxima `first` and `second`, and a 5 s countdown.
  vSpawnerSettings* Zones(int first, int second) {
    // The owner's own maximum of 3 does not apply, since both zones set UseDifferentMaxSpawn.
    vSpawnerSettings* owner = Spawner(3);
    owner->SpawnPosition = vPositionType::MultipleZones;
    for (int i = 0; i < 2; ++i) {
      GameObject* centre = GameObject::Create("Zone" + std::to_string(i));
      centre->transform().setPosition({100.0f * (i + 1), 0, 0});
      vSpanerZone zone;
      zone.NameArea = centre->name;
      zone.TransfornZonePositionSpawn = centre;
      zone.UseDifferentMaxSpawn = true;
      zone.ZoneMaxSpawn = i == 0 ? first : second;
      owner->ZoneToSpawn.push_back(zone);
      centres.push_back(centre);
    }
    // The owner's callback fires for the passes of its zones, so this counter adds up both.
    owner->onSpawn.push_back([this] { ++passes; });
    return owner;
  }
  // Null until the owner has put a vZonePosition on the centre, so waits for the first fill test
  // zone(0) before they read it.
  vZonePosition* zone(int i) { return centres[i]->GetComponent<vZonePosition>(); }
  // Entries can stay in the zone's list when they are no longer in play, so its size is not the
  // number alive and the dead are passed over.
  int living(int i) {
    int count = 0;
    for (const vFsmAI& entry : zone(i)->PoolingSpawnedListZone) {
      auto* life = entry.AIPrefab->GetComponent<character::Health>();
      if (life && !life->dead()) ++count;
    }
    return count;
  }
  void killZone(int i) {
    for (const vFsmAI& entry : zone(i)->PoolingSpawnedListZone) {
      entry.AIPrefab->GetComponent<character::Health>()->TakeDamage(1000);
    }
  }

  std::vector<GameObject*> centres;
  int passes = 0;
};

TEST_F(ZoneTest, TwoZonesKeepTheirOwnMaximaAroundTheirCentres) {
  vSpawnerSettings* owner = Zones(2, 5);
  ASSERT_TRUE(stepUntil([&] { return zone(0) && zone(0)->spawned == 2 && zone(1)->spawned == 5; },
                        "both zones filled"));
  runFor(20);
  EXPECT_EQ(owner->spawned, 0) << "the owner spawns nothing itself";
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(living(i), i == 0 ? 2 : 5);
    for (const vFsmAI& entry : zone(i)->PoolingSpawnedListZone) {
      const math::Vector3 at = entry.AIPrefab->transform().position();
      // The centres are 100 apart and the owner is at the origin, so staying within 15 of a centre
      // rules out a character placed around the other zone or the owner.
      EXPECT_LE(std::abs(at.x - centres[i]->transform().position().x), 15);
      EXPECT_LE(std::abs(at.z), 15);
      EXPECT_EQ(entry.AIPrefab->parentObject(), centres[i]);
      EXPECT_NE(entry.AIPrefab->GetComponent<vObjectPoolingZone>(), nullptr);
    }
  }
  EXPECT_EQ(passes, 2);
}

TEST_F(ZoneTest, KillingOneZoneRestartsOnlyThatZone) {
  Zones(2, 5);
  ASSERT_TRUE(stepUntil([&] { return zone(0) && zone(0)->spawned == 2 && zone(1)->spawned == 5; },
                        "both zones filled"));
  const int before = passes;
  killZone(1);
  step(12);  // the deaths counted, then the frame delay
  EXPECT_EQ(zone(1)->spawned, 0);
  // Idle is 1, so the untouched zone has not joined the restart.
  EXPECT_EQ(zone(0)->ControlUpdate, 1);
  EXPECT_EQ(zone(1)->ControlUpdate, 2) << "its countdown runs";
  ASSERT_TRUE(stepUntil([&] { return zone(1)->spawned == 5; }, "the zone refilled"));
  EXPECT_EQ(passes, before + 1);
  EXPECT_EQ(zone(0)->spawned, 2);
}

TEST_F(ZoneTest, ARandomCountWithMaxSpawnOneMakesOnePerPass) {
  vSpawnerSettings* owner = Zones(1, 1);
  owner->RandomMaxSpawner = true;
  for (int pass = 0; pass < 3; ++pass) {
    ASSERT_TRUE(stepUntil([&] { return zone(0) && zone(0)->spawned == 1; }, "a pass"));
    step(10);
    EXPECT_EQ(living(0), 1);
    killZone(0);
    step();
  }
}

// A zone's pooled pick-ups: collected ones are put away and come back at the next pass.
TEST_F(ZoneTest, PooledPickUpsAreCollectedAndComeBack) {
  GameObject* player = GameObject::Create("Items");
  auto* items = player->AddComponent<character::ItemManager>();
  GameObject* coin = GameObject::CreateTemplate("Coin");
  coin->AddComponent<character::ItemCollection>()->items = {{9, 1}};
  vSpawnerSettings* owner = Zones(2, 1);
  owner->SpawnType = vTypeSpawner::Vantor_Item;
  owner->UsePoolingsystem = vGenerationSystem::Object_Pooling_Beta;
  owner->table = {{{.id = 9, .name = "Coin", .dropObject = coin}, 1, 1, 1.0f}};
  step(2);
  ASSERT_EQ(zone(0)->spawned, 2);
  for (const vFsmAI& entry : zone(0)->PoolingSpawnedListZone) {
    // Collect takes effect at once: the player's items, the zone's count and the hiding are
    // checked with no frame in between.
    entry.AIPrefab->GetComponent<character::ItemCollection>()->Collect();
  }
  EXPECT_EQ(items->count(9), 2);
  EXPECT_EQ(zone(0)->spawned, 0);
  for (const vFsmAI& entry : zone(0)->PoolingSpawnedListZone) {
    EXPECT_FALSE(entry.AIPrefab->activeSelf());
  }
  ASSERT_TRUE(stepUntil([&] { return zone(0)->spawned == 2; }, "the zone's pick-ups back"));
  EXPECT_EQ(zone(0)->PoolingSpawnedListZone.size(), 2u) << "the same two";
  EXPECT_EQ(zone(1)->spawned, 1);
}

// ---- terrain sites ----

// Sites are taken by their ground height; a site the filter refuses leaves the last position.
TEST_F(SpawnerTest, TerrainSitesAreFilteredByHeight) {
  struct Case {
    vPlacingSetting placing;
    float start, stop;
    bool taken;
  };
  // The ground is at height 3 throughout, so a minimum of 2.5 or a maximum of 3.5 admits the site,
  // while a minimum of 3.5 or a maximum of 2.5 refuses it. In the minimum cases the upper bound is
  // 0 and must be ignored, or it would refuse height 3 as well.
  for (Case c : {Case{vPlacingSetting::UseAllMapHeight, 0, 0, true},
                 Case{vPlacingSetting::UseMinimumThresholdOnly, 2.5f, 0, true},
                 Case{vPlacingSetting::UseMinimumThresholdOnly, 3.5f, 0, false},
                 Case{vPlacingSetting::UseMaximumThresholdOnly, 0, 3.5f, true},
                 Case{vPlacingSetting::UseMaximumThresholdOnly, 0, 2.5f, false}}) {
    engine::Engine::get().Reset();
    SetUp();
    auto* terrain = GameObject::Create("Ground")->AddComponent<physics::Terrain>();
    terrain->size = 10;
    terrain->heights = {3, 3, 3, 3};
    terrain->treeInstances = {{4, 0, 6}};
    vSpawnerSettings* spawner = Spawner(1);
    spawner->SpawnPosition = vPositionType::TerrainBiome;
    spawner->TerrainData = terrain;
    spawner->possibleTreeSites = terrain->treeSites();
    spawner->placing = c.placing;
    spawner->AttitudeToStartPlacing = c.start;
    spawner->AttitudeToStopPlacing = c.stop;
    // A refused site does not cancel the spawn: one character still appears, just not at (4, 3,
    // 6), and the height that was read is kept either way.
    ASSERT_TRUE(SpawnedReaches(*spawner, 1, 20));
    EXPECT_EQ(spawner->objectPositionTerrain, 3);
    const math::Vector3 at = Alive(*spawner)[0]->transform().position();
    EXPECT_EQ(at == (math::Vector3{4, 3, 6}), c.taken) << at.x << ", " << at.y << ", " << at.z;
    // Both read true although the scene has no player and the test sets neither.
    EXPECT_TRUE(spawner->PlayerInArea);
    EXPECT_TRUE(spawner->GenerateAIOnRadiusAreaSpawner);
  }
}

// With the first-spawn delay, terrain sites fill after the frame delays, with no countdown.
TEST_F(SpawnerTest, TerrainFirstSpawnWaitsItsFramesOnly) {
  auto* terrain = GameObject::Create("Ground")->AddComponent<physics::Terrain>();
  terrain->treeInstances = {{1, 0, 1}};
  vSpawnerSettings* spawner = Spawner(1, 30);
  spawner->SpawnPosition = vPositionType::TerrainBiome;
  spawner->TypeSpawn = vSpawnerType::WavesSpawner;
  spawner->TerrainData = terrain;
  spawner->possibleTreeSites = terrain->treeSites();
  spawner->TimeToFirtSpawn = true;
  // The 40 works as frames, not seconds: after 30 steps nothing has come, and after 45, which is
  // 0.75 s, the character is there, long before the 30 s countdown could end.
  spawner->SecondsFistSpawn = 40;
  step(30);
  EXPECT_EQ(spawner->spawned, 0);
  step(15);
  EXPECT_EQ(spawner->spawned, 1);
  EXPECT_EQ(spawner->TypeSpawn, vSpawnerType::ContinuousSpawner);
  EXPECT_EQ(spawner->TextTime->text, "") << "no label on terrain sites";
}

}  // namespace
