/*
 * Builds a navigation mesh over a small scene of box colliders and checks where people can be
 * placed and where agents walk. A surface has to be built before it is asked for positions or
 * agents are added, and built again after the scene changes. The first fixture has bare ground
 * around one building; the second adds walk areas, which narrow the walkable ground to two
 * pavements and a crossing. Distances in the cases follow from the box sizes, so moving or
 * resizing a box changes the expected answers.
 */
#include "platform/character/Navigation.h"

#include <gtest/gtest.h>

#include "platform/character/Character.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using math::Vector3;

namespace {

// The position is the centre of the box, so a box of height h has its top at at.y + h / 2.
GameObject* Box(const char* name, Vector3 at, Vector3 size) {
  GameObject* o = GameObject::Create(name);
  o->transform().setPosition(at);
  o->AddComponent<physics::BoxCollider>()->setSize(size);
  return o;
}

// A 60 m square of ground with a 10 m block of flats in the middle.
class NavigationTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The top of the ground lies at y = 0 and its edges at 30 m. The flats stand on it, with their
    // roof at y = 10.
    Box("ground", {0, -0.5f, 0}, {60, 1, 60});
    Box("flats", {0, 5, 0}, {10, 10, 10});
    surface = GameObject::Create("navigation")->AddComponent<character::NavMeshSurface>();
  }

  // Looks at the footprint only, so a point on the roof counts as inside too. The walls, 5 m from
  // the centre, count as outside.
  static bool insideFlats(Vector3 p) { return std::abs(p.x) < 5 && std::abs(p.z) < 5; }

  character::NavMeshSurface* surface = nullptr;
};

TEST_F(NavigationTest, PlacesOnTheGroundAroundBuildingsAndNotOnRoofs) {
  ASSERT_TRUE(surface->Build());
  struct Case {
    const char* what;
    Vector3 from;
    float range;
    bool found;
  };
  // The edge is 30 m out, so z = 225 is 195 m from the ground and z = 235 is 205 m, either side of
  // the 200 m range. The roof case starts 0.2 m above the roof but 10.2 m above the ground, so
  // with a reach of 3 a hit could only be the roof.
  for (const Case& c : {Case{"above the ground", {20, 3, 20}, 200, true},
                        Case{"inside the block", {1, 0, 0}, 200, true},
                        Case{"on the roof, a short reach", {0, 10.2f, 0}, 3, false},
                        Case{"far off the square", {400, 0, 0}, 200, false},
                        Case{"195 m past the edge", {0, 0, 225}, 200, true},
                        Case{"205 m past the edge", {0, 0, 235}, 200, false}}) {
    Vector3 hit;
    EXPECT_EQ(surface->SamplePosition(c.from, c.range, hit), c.found) << c.what;
    if (!c.found) continue;
    EXPECT_NEAR(hit.y, 0, 0.3f) << c.what;
    EXPECT_FALSE(insideFlats(hit)) << c.what << " " << hit.x << "," << hit.y << "," << hit.z;
    EXPECT_LE(Vector3::Distance(hit, c.from), c.range) << c.what;
  }
}

// A rebuild of the same scene reuses the first build; a moved building is built anew.
TEST_F(NavigationTest, ARebuildFollowsTheSceneAsItIsNow) {
  // With the flats at the centre the nearest free ground is 5 m away, so a 0.5 m reach finds a
  // place only once they have moved.
  auto placeInFlats = [&] {
    Vector3 hit;
    return surface->SamplePosition({0, 0, 0}, 0.5f, hit);
  };
  ASSERT_TRUE(surface->Build());
  const int polygons = surface->polygonCount();
  EXPECT_FALSE(placeInFlats());
  GameObject::Find("flats")->transform().setPosition({20, 5, 20});
  ASSERT_TRUE(surface->Build());
  EXPECT_TRUE(placeInFlats());
  GameObject::Find("flats")->transform().setPosition({0, 5, 0});
  ASSERT_TRUE(surface->Build());
  // Back in its first place, the building gives the same mesh as the first build.
  EXPECT_EQ(surface->polygonCount(), polygons);
  EXPECT_FALSE(placeInFlats());
}

// A mesh kept from elsewhere (the one the game's build makes) stands in for a build of exactly
// what it was made from, and for nothing else.
TEST_F(NavigationTest, AKeptMeshIsCopiedOnlyForTheSceneItWasMadeFrom) {
  ASSERT_TRUE(surface->Build());
  // Taken as a copy, since the SetUp below empties the list.
  character::BuiltMesh kept = character::BuiltMeshes().back();
  const int built = kept.polygons;
  kept.polygons = built + 1000;  // tells the copy from a build
  SetUp();                       // a fresh engine and the same scene
  // A mesh left over from the first build could be matched in place of the kept one and spoil the
  // check.
  ASSERT_TRUE(character::BuiltMeshes().empty());
  character::KeepBuiltMesh(kept);

  ASSERT_TRUE(surface->Build());
  // Only the kept copy carries the extra 1000 polygons, so this count shows that nothing was
  // built.
  EXPECT_EQ(surface->polygonCount(), built + 1000);
  Vector3 hit;
  EXPECT_TRUE(surface->SamplePosition({20, 3, 20}, 5, hit));
  EXPECT_FALSE(surface->SamplePosition({0, 0, 0}, 0.5f, hit));

  // Moving the building makes the scene differ from the one the mesh was made from, so a real
  // build has to follow.
  GameObject::Find("flats")->transform().setPosition({20, 5, 20});
  ASSERT_TRUE(surface->Build());
  EXPECT_NE(surface->polygonCount(), built + 1000);
  EXPECT_TRUE(surface->SamplePosition({0, 0, 0}, 0.5f, hit));
}

TEST_F(NavigationTest, CarsAndTriggersAreNoObstacles) {
  GameObject* car = Box("car", {20, 1, 0}, {2, 1.5f, 4});
  car->AddComponent<physics::Rigidbody>();
  Box("zone", {-20, 1, 0}, {4, 2, 4})->GetComponent<physics::BoxCollider>()->setTrigger(true);
  ASSERT_TRUE(surface->Build());
  Vector3 hit;
  // Were the car cut out of the mesh, the nearest place would be at least 1 m from its centre, and
  // 2 m for the zone; 0.3 m is met only if the ground under them stays walkable.
  for (Vector3 at : {Vector3{20, 0, 0}, Vector3{-20, 0, 0}}) {
    ASSERT_TRUE(surface->SamplePosition(at, 1, hit));
    EXPECT_NEAR(Vector3::Distance(hit, at), 0, 0.3f);
  }
}

TEST_F(NavigationTest, NothingToWalkOnIsSaidAndAnsweredEmpty) {
  // Clears away the ground and the flats made by SetUp, and the surface with them, hence a new one
  // below.
  engine::Engine::get().Reset();
  auto* bare = GameObject::Create("navigation")->AddComponent<character::NavMeshSurface>();
  EXPECT_FALSE(bare->Build());
  EXPECT_TRUE(engine::Debug::contains("no mesh built"));
  Vector3 hit;
  EXPECT_FALSE(bare->SamplePosition({}, 200, hit));
}

// Agents wander the square from one random point to the next and never cut through the block.
TEST_F(NavigationTest, AgentsWanderAroundTheBlock) {
  ASSERT_TRUE(surface->Build());
  std::vector<character::NavAgent*> agents;
  for (int i = 0; i < 4; ++i) {
    GameObject* person = GameObject::Create("person");
    // The agents start at x = -20, -8, 4 and 16, all 7 m south of the block's wall.
    person->transform().setPosition({-20.0f + 12 * static_cast<float>(i), 0, -12});
    agents.push_back(person->AddComponent<character::NavAgent>());
    ASSERT_TRUE(agents.back()->onMesh());
  }
  std::vector<Vector3> start;
  for (auto* a : agents) start.push_back(a->transform().position());
  for (int frame = 0; frame < 60 * 20; ++frame) {
    step();
    // Checked after each frame, since an agent cutting a corner might be inside for only a few.
    for (auto* a : agents) ASSERT_FALSE(insideFlats(a->transform().position())) << frame;
  }
  for (std::size_t i = 0; i < agents.size(); ++i) {
    EXPECT_GT(Vector3::Distance(agents[i]->transform().position(), start[i]), 2) << i;
  }
  // A dead character leaves the crowd where it fell.
  auto* health = agents[0]->gameObject().AddComponent<character::Health>();
  health->Kill();
  EXPECT_FALSE(agents[0]->onMesh());
  const Vector3 fell = agents[0]->transform().position();
  runFor(2);
  // An exact match: once off the mesh, nothing may move the body even slightly.
  EXPECT_EQ(agents[0]->transform().position(), fell);
}

// A north-south road between two pavements, the block of flats on it, and a crossing north of the
// block: people are placed and walk only on the pavements and the crossing.
class WalkAreasTest : public NavigationTest {
 protected:
  void area(const char* name, Vector3 at, Vector3 size) {
    GameObject* o = GameObject::Create(name);
    o->transform().setPosition(at);
    areas.push_back(o->AddComponent<character::NavMeshArea>());
    areas.back()->size = size;
  }
  // The pavements span x from -14 to -10 and from 10 to 14. The crossing spans x from -10 to 10 at
  // z from 18 to 22, so it just meets both.
  void SetUp() override {
    NavigationTest::SetUp();
    area("west pavement", {-12, 0, 0}, {4, 2, 60});
    area("east pavement", {12, 0, 0}, {4, 2, 60});
    area("crossing", {0, 0, 20}, {20, 2, 4});
  }
  bool walkable(Vector3 p) const {
    for (const character::NavMeshArea* a : areas) {
      if (a->Contains(p)) return true;
    }
    return false;
  }
  // In the order they were added, the crossing last; the crossing test relies on this when it
  // switches areas.back() on and off.
  std::vector<character::NavMeshArea*> areas;
};

TEST_F(WalkAreasTest, PlacementsFromAnywhereLandOnAPavementOrTheCrossing) {
  ASSERT_TRUE(surface->Build());
  for (int i = 0; i < 200; ++i) {
    const Vector3 from = engine::Random::insideUnitSphere() * 200;
    Vector3 hit;
    // A miss is allowed: from 200 m straight up, for instance, even the nearest pavement is
    // slightly out of range.
    if (!surface->SamplePosition(from, 200, hit)) continue;
    ASSERT_TRUE(walkable(hit)) << hit.x << "," << hit.z << " from " << from.x << "," << from.z;
  }
  Vector3 hit;
  ASSERT_TRUE(surface->SamplePosition({0, 0, -20}, 200, hit)) << "the middle of the road";
  // The pavements begin 10 m to either side and the crossing is 38 m away, so the hit must have x
  // between 10 and 14 on one side or the other.
  EXPECT_NEAR(std::abs(hit.x), 12, 2);
}

// Without a crossing the two pavements are apart: a walker on one never heads for the other.
TEST_F(WalkAreasTest, TheCrossingJoinsThePavements) {
  for (bool crossing : {false, true}) {
    areas.back()->setEnabled(crossing);
    ASSERT_TRUE(surface->Build());
    bool reachedEast = false;
    // Points are random, so with a crossing the loop stops at the first one past the middle of the
    // road, while without it all 300 must stay west. The 40 m radius reaches the east pavement, 22
    // m away, so distance alone cannot keep a walker from it.
    for (int i = 0; i < 300 && !reachedEast; ++i) {
      Vector3 to;
      ASSERT_TRUE(surface->RandomPointAround({-12, 0, 20}, 40, to));
      ASSERT_TRUE(walkable(to)) << to.x << "," << to.z;
      reachedEast = to.x > 0;
    }
    EXPECT_EQ(reachedEast, crossing) << (crossing ? "with" : "without") << " a crossing";
  }
}

TEST_F(WalkAreasTest, AgentsNeverStepOffThePavementsAndTheCrossing) {
  ASSERT_TRUE(surface->Build());
  std::vector<character::NavAgent*> agents;
  for (float z : {-25.0f, -5.0f, 15.0f, 25.0f}) {
    for (float x : {-12.0f, 12.0f}) {
      GameObject* person = GameObject::Create("person");
      person->transform().setPosition({x, 0, z});
      agents.push_back(person->AddComponent<character::NavAgent>());
      agents.back()->wanderRadius = 40;
      ASSERT_TRUE(agents.back()->onMesh());
    }
  }
  for (int frame = 0; frame < 60 * 30; ++frame) {
    step();
    for (auto* a : agents) {
      const Vector3 at = a->transform().position();
      ASSERT_TRUE(walkable(at)) << frame << ": " << at.x << "," << at.z;
      // The goal is checked as well as the position, as a bad goal would show before the agent got
      // there.
      ASSERT_TRUE(walkable(a->destination())) << frame << ": to " << a->destination().x << ","
                                              << a->destination().y << "," << a->destination().z;
    }
  }
}

}  // namespace
