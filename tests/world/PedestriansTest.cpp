#include "world/Pedestrians.h"

#include <gtest/gtest.h>

#include "platform/character/Navigation.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::Ref;
using math::Vector3;

namespace {

class PedestriansTest : public testing_support::EngineFixture {
 protected:
  static GameObject* Template(const char* name) { return GameObject::CreateTemplate(name); }
  static int children(const GameObject& o) { return o.transform().childCount(); }
};

TEST_F(PedestriansTest, ThePoolHandsBackTheOldestFirstAndMakesCopiesOnlyWhenEmpty) {
  GameObject* parent = GameObject::Create("parent");
  ObjectPool pool(*Template("walker"), *parent);
  GameObject* a = pool.Get();
  GameObject* b = pool.Get();
  ASSERT_NE(a, b);
  EXPECT_EQ(children(*parent), 2);
  pool.ReturnToPool(a);
  pool.ReturnToPool(b);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(pool.Get(), a);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(pool.Get(), b);
  EXPECT_EQ(children(*parent), 2);
  GameObject* c = pool.Get();
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  EXPECT_EQ(children(*parent), 3);
}

class PopulationTest : public PedestriansTest {
 protected:
  PopulationManager* population(int slots, std::vector<Vector3> points, GameObject* tpl = nullptr) {
    camera = GameObject::Create("camera");
    engine::Batch batch;
    auto* p = GameObject::Create("population")->AddComponent<PopulationManager>();
    p->cameraTransform = camera;
    p->entityPrefab = tpl ? tpl : Template("walker");
    p->spawnPoints = std::move(points);
    p->despawnRadius = 10;
    p->maxEntities = slots;
    return p;
  }
  static int live(const PopulationManager& p) {
    int n = 0;
    for (const Ref<GameObject>& slot : p.activeEntities) n += slot && slot->activeSelf() ? 1 : 0;
    return n;
  }
  GameObject* camera = nullptr;
};

// A walker beyond the radius goes back to the pool and comes out again at a spawn point in the
// same frame: the live count never drops and no copy is made after the first frame.
TEST_F(PopulationTest, WalkersBeyondTheRadiusAreRecycledInTheSameFrame) {
  PopulationManager* p = population(3, {{1, 0, 0}});
  step();
  ASSERT_EQ(live(*p), 3);
  for (const Ref<GameObject>& slot : p->activeEntities) {
    EXPECT_EQ(slot->transform().position(), (Vector3{1, 0, 0}));
  }
  GameObject* near = p->activeEntities[0].get();
  GameObject* far = p->activeEntities[1].get();
  near->transform().setPosition({9.9f, 0, 0});
  far->transform().setPosition({10.1f, 0, 0});
  step();
  EXPECT_EQ(live(*p), 3);
  EXPECT_EQ(near->transform().position(), (Vector3{9.9f, 0, 0}));
  EXPECT_EQ(far->transform().position(), (Vector3{1, 0, 0}));
  EXPECT_EQ(p->activeEntities[1].get(), far);
  EXPECT_EQ(children(p->gameObject()), 3);
  // The camera drives off: every walker is recycled, the same three copies.
  camera->transform().setPosition({100, 0, 0});
  step();
  EXPECT_EQ(children(p->gameObject()), 3);
  EXPECT_EQ(live(*p), 3);
}

TEST_F(PopulationTest, AnEmptyOrBrokenSetUpSpawnsNothing) {
  struct Case {
    const char* what;
    int slots;
    std::vector<Vector3> points;
    bool complains;
  };
  for (const Case& c :
       {Case{"no slots", 0, {{1, 0, 0}}, false}, Case{"no spawn points", 2, {}, true}}) {
    SetUp();
    PopulationManager* p = population(c.slots, c.points);
    step(3);
    EXPECT_EQ(children(p->gameObject()), 0) << c.what;
    EXPECT_EQ(engine::Debug::contains("at least one spawn point"), c.complains) << c.what;
  }
}

// A fresh walker takes the population's spawn points as waypoints and heads for the second one.
TEST_F(PedestriansTest, AWalkerWalksItsWaypointsInTurnWithoutOvershooting) {
  {
    engine::Batch batch;
    auto* p = GameObject::Create("population")->AddComponent<PopulationManager>();
    p->spawnPoints = {{0, 0, 0}, {0, 0, 0.5f}};
  }
  auto* w = GameObject::Create("walker")->AddComponent<Civilian>();
  w->walkSpeed = 18;  // 0.3 m a frame
  step();
  EXPECT_EQ(w->currentWaypointIndex, 1);
  EXPECT_NEAR(w->transform().position().z, 0.3f, 1e-4f);
  step();  // 0.5, not 0.6: reached, back to the first
  EXPECT_NEAR(w->transform().position().z, 0.5f, 1e-4f);
  EXPECT_EQ(w->currentWaypointIndex, 0);
  step();
  EXPECT_NEAR(w->transform().position().z, 0.2f, 1e-4f);
}

TEST_F(PedestriansTest, AWalkerWithOneWaypointStaysAndOneWithNoneStandsStill) {
  {
    engine::Batch batch;
    auto* p = GameObject::Create("population")->AddComponent<PopulationManager>();
    p->spawnPoints = {{2, 0, 2}};
  }
  GameObject* stander = GameObject::Create("one");
  stander->transform().setPosition({2, 0, 2});
  auto* one = stander->AddComponent<Civilian>();
  step(30);
  EXPECT_EQ(one->transform().position(), (Vector3{2, 0, 2}));
  EXPECT_EQ(one->currentWaypointIndex, 0);

  engine::Engine::get().Reset();
  auto* none = GameObject::Create("none")->AddComponent<Civilian>();
  step(3);
  EXPECT_FALSE(none->enabled());
  EXPECT_TRUE(engine::Debug::contains("has no waypoints"));
}

TEST_F(PedestriansTest, TheCrowdIsDroppedOnceInFrontAndRespawnsOnItsCircle) {
  GameObject* tpl = Template("person");
  GameObject* square = GameObject::Create("square");
  square->transform().setPosition({5, 0, 0});
  square->transform().setEulerAngles({0, 90, 0});  // facing +X
  auto* spawner = square->AddComponent<CivilianSpawner>();
  spawner->civilianPrefabs = {tpl};
  spawner->maxCivilians = 6;
  step();
  ASSERT_EQ(spawner->spawned.size(), 6u);
  for (const Ref<GameObject>& person : spawner->spawned) {
    const Vector3 at = person->transform().position();
    EXPECT_NEAR(at.x, 15, 2.01f);
    EXPECT_NEAR(at.z, 0, 2.01f);
    EXPECT_EQ(at.y, 0);
    ASSERT_NE(person->GetComponent<CivilianController>(), nullptr);
  }
  step(30);
  EXPECT_EQ(spawner->spawned.size(), 6u);

  auto* controller = spawner->spawned[0]->GetComponent<CivilianController>();
  controller->RespawnCivilian();
  const Vector3 at = controller->transform().position();
  EXPECT_NEAR(Vector3::Distance(at, {5, 0, 0}), spawner->respawnRadius, 1e-3f);

  // The crowd goes with its spawner.
  const std::vector<Ref<GameObject>> crowd = spawner->spawned;
  engine::Destroy(square);
  step(2);
  for (const Ref<GameObject>& person : crowd) EXPECT_FALSE(person);
}

TEST_F(PedestriansTest, ACrowdWithoutTemplatesIsRefused) {
  auto* spawner = GameObject::Create("square")->AddComponent<CivilianSpawner>();
  step();
  EXPECT_TRUE(spawner->spawned.empty());
  EXPECT_TRUE(engine::Debug::contains("has no civilian templates"));
}

// A 500 m square of ground under a creator in its middle; characters are tagged "Human" with
// a trigger capsule and a removal checker.
class NpcTest : public PedestriansTest {
 protected:
  void SetUp() override {
    PedestriansTest::SetUp();
    GameObject* ground = GameObject::Create("ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->AddComponent<physics::BoxCollider>()->setSize({500, 1, 500});
    auto* surface = GameObject::Create("navigation")->AddComponent<character::NavMeshSurface>();
    surface->cellSize = 1;
    ASSERT_TRUE(surface->Build());
    human = Template("human");
    human->tag = "Human";
    auto* capsule = human->AddComponent<physics::CapsuleCollider>();
    capsule->setTrigger(true);
    auto* checker = human->AddComponent<OutOfRangeChecker>();
    checker->myRoot = human;
    checker->myBody = human->AddComponent<render::Renderer>();
    GameObject* eye = GameObject::Create("camera");
    eye->transform().setPosition({0, 1000, 0});  // the player's camera, far above everything
    camera = eye->AddComponent<render::Camera>();
    camera->setEnabled(false);
    engine::Batch batch;
    budget = GameObject::Create("budget")->AddComponent<NewObjectPool>();
    budget->maxHumans = 3;
    budget->playerCamera = camera;
    budget->humansPrefabs = {human};
    creator = GameObject::Create("creator")->AddComponent<CreateNpc>();
  }

  static std::vector<GameObject*> humans() { return GameObject::FindGameObjectsWithTag("Human"); }

  GameObject* human = nullptr;
  render::Camera* camera = nullptr;
  NewObjectPool* budget = nullptr;
  CreateNpc* creator = nullptr;
};

// At the cap every attempt fails and the timer still restarts; a character destroyed by any path
// gives back its unit once, so the city goes on creating after kills.
TEST_F(NpcTest, TheBudgetCapsCreationAndEveryDestroyedCharacterGivesItsUnitBack) {
  budget->player = nullptr;  // nothing is removed for being far
  runFor(30);
  EXPECT_EQ(budget->currentHumans, 3);
  ASSERT_EQ(humans().size(), 3u);
  for (GameObject* h : humans()) {
    EXPECT_NEAR(h->transform().position().y, 0, 0.3f);
    EXPECT_LE(Vector3::Distance(h->transform().position(), {}), 2 * CreateNpc::kReach);
  }
  // At the cap: each attempt fails and restarts the full wait.
  while (creator->humanTimer > 0) step();
  step();
  EXPECT_FLOAT_EQ(creator->humanTimer, creator->InstantiateTime);
  EXPECT_EQ(humans().size(), 3u);

  for (GameObject* h : humans()) engine::Destroy(h);
  step();
  EXPECT_EQ(budget->currentHumans, 0);
  runFor(30);
  EXPECT_EQ(budget->currentHumans, 3);
  EXPECT_EQ(humans().size(), 3u);
}

TEST_F(NpcTest, NoMeshWithinReachCreatesNothing) {
  creator->transform().setPosition({0, 0, 2000});
  runFor(10);
  EXPECT_EQ(budget->currentHumans, 0);
  EXPECT_TRUE(humans().empty());
}

// Far but on screen it stays; it goes in the first frame the camera no longer sees it, and the
// budget falls by one, not two.
TEST_F(NpcTest, AFarCharacterIsRemovedOnlyOnceUnseen) {
  creator->createHumans = false;
  budget->currentHumans = 2;  // this one and another elsewhere
  GameObject* person = engine::Instantiate(*human, {151, 0, 0}, {});
  GameObject* eye = GameObject::Create("view");
  eye->transform().setPosition({0, 1, 0});
  eye->transform().LookAt({151, 1, 0});
  auto* view = eye->AddComponent<render::Camera>();
  budget->player->transform().setPosition({0, 0, 0});
  step(5);
  ASSERT_TRUE(person->activeSelf());
  EXPECT_EQ(budget->currentHumans, 2);
  view->transform().LookAt({-151, 1, 0});
  step();
  step();
  EXPECT_TRUE(humans().empty());
  EXPECT_EQ(budget->currentHumans, 1);

  // Within reach it stays, seen or not.
  budget->currentHumans = 1;
  engine::Instantiate(*human, {149, 0, 0}, {});
  step(5);
  EXPECT_EQ(humans().size(), 1u);
  EXPECT_EQ(budget->currentHumans, 1);
}

}  // namespace
