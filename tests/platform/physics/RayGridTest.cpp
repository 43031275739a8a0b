#include <gtest/gtest.h>

#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/character/Character.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/World.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace physics;

namespace {

// Every ray is cast twice, answered from the grid and by Bullet's broadphase walk, and the two
// answers must be the same to the bit: collider, point, normal, distance.
class RayGridTest : public testing_support::EngineFixture {
 protected:
  template <class C = BoxCollider>
  static GameObject* solid(const std::string& name, Vector3 at, Vector3 size, int layer = 0,
                           math::Quaternion turn = math::Quaternion::identity()) {
    auto* o = GameObject::Create(name);
    o->layer = layer;
    o->transform().setPosition(at);
    o->transform().setRotation(turn);
    if constexpr (std::is_same_v<C, BoxCollider>) {
      o->AddComponent<BoxCollider>()->setSize(size);
    } else {
      o->AddComponent<C>()->setRadius(size.x);
    }
    return o;
  }

  // Ground tiles meeting on edges (rays there hit two boxes at once), buildings across cell
  // borders, turned and tilted boxes, round shapes, a floor too wide for cells, a static and a
  // moving trigger, a falling body, a kinematic one and a body of two boxes, on a few layers.
  void SetUp() override {
    EngineFixture::SetUp();
    solid("west tile", {-10, -0.5f, 0}, {20, 1, 40});
    solid("east tile", {10, -0.5f, 0}, {20, 1, 40});
    solid("building", {16, 3, 16}, {6, 6, 6}, 8);
    solid("turned", {-15, 2, 12}, {4, 4, 8}, 9, math::Quaternion::Euler(0, 45, 0));
    solid("tilted", {5, 1, -14}, {3, 2, 3}, 0, math::Quaternion::Euler(20, 10, 30));
    solid<SphereCollider>("ball", {-5, 1, -5}, {1, 0, 0});
    solid<CapsuleCollider>("post", {3, 1, 3}, {0.5f, 0, 0}, 9);
    solid("wide floor", {0, -20, 0}, {5000, 1, 5000});
    solid("gate", {0, 1, 8}, {4, 2, 0.2f})->GetComponent<BoxCollider>()->setTrigger(true);
    falling = solid("falling", {-2, 6, 2}, {1, 1, 1});
    falling->AddComponent<Rigidbody>();
    kinematic = solid("lift", {8, 2, -4}, {2, 0.5f, 2}, 8);
    kinematic->AddComponent<Rigidbody>()->isKinematic = true;
    auto* sensor = GameObject::Create("sensor", kinematic);
    sensor->AddComponent<SphereCollider>()->setRadius(2);
    sensor->GetComponent<SphereCollider>()->setTrigger(true);
    car = GameObject::Create("car");
    car->transform().setPosition({-8, 0.6f, -8});
    car->AddComponent<Rigidbody>();
    GameObject::Create("body", car)->AddComponent<BoxCollider>()->setSize({1.8f, 0.6f, 4});
    auto* roof = GameObject::Create("roof", car);
    roof->transform().setLocalPosition({0, 0.6f, -0.3f});
    roof->AddComponent<BoxCollider>()->setSize({1.6f, 0.5f, 2});
  }

  // Random rays round the scene: most short, some long enough for Bullet's walk, some straight
  // down on the tiles' shared edge or starting inside a box, with a random mask and ignore.
  void castRandomRays(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> around(-30, 30), height(-2, 10), unit(-1, 1);
    std::uniform_real_distribution<float> reach(0.05f, 40);
    const std::uint32_t masks[] = {LayerMask::kEverything, ~LayerMask::Bit(8), LayerMask::Bit(9),
                                   LayerMask::Bit(0)};
    btRigidBody* carBody = World::get().body(*car->GetComponent<Rigidbody>());
    for (int i = 0; i < count; ++i) {
      Vector3 from{around(random), height(random), around(random)};
      Vector3 direction{unit(random), unit(random), unit(random)};
      switch (i % 5) {
        case 0:
          direction = {0, -1, 0};
          break;
        case 1:
          from.x = 0, direction = {0, -1, 0};
          break;  // on the tiles' shared edge
        case 2:
          from = {16 + unit(random) * 2, 3, 16 + unit(random) * 2};
          break;  // inside
        default:
          break;
      }
      if (direction.magnitude() < 1e-3f) continue;
      World::RayQuery q;
      q.layerMask = masks[random() % 4];
      q.hitTriggers = random() % 4 == 0;
      q.ignore = random() % 3 == 0 ? carBody : nullptr;
      float distance = reach(random) * (random() % 2 ? 1 : 0.1f);
      compare(from, direction, distance, q);
    }
  }

  // Rays from around a body at its middle, over its edges too.
  void castAt(const GameObject& target, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(-1, 1);
    World::RayQuery q;
    q.hitTriggers = false;
    for (int i = 0; i < 20; ++i) {
      Vector3 aim =
          target.transform().position() + Vector3{unit(random), unit(random), unit(random)};
      Vector3 from = aim + Vector3{unit(random), unit(random), unit(random)} * 3;
      compare(from, aim - from, 6, q);
    }
  }

  void compare(Vector3 from, Vector3 direction, float distance, const World::RayQuery& q) {
    World& world = World::get();
    RaycastHit grid, walk;
    world.rayGrid = true;
    bool gridHit = world.raycast(from, direction, distance, q, grid);
    world.rayGrid = false;
    bool walkHit = world.raycast(from, direction, distance, q, walk);
    world.rayGrid = true;
    ++rays;
    hits += walkHit;
    std::string ray = "ray from " + std::to_string(from.x) + "," + std::to_string(from.y) + "," +
                      std::to_string(from.z) + " towards " + std::to_string(direction.x) + "," +
                      std::to_string(direction.y) + "," + std::to_string(direction.z);
    ASSERT_EQ(gridHit, walkHit) << ray;
    if (!walkHit) return;
    EXPECT_EQ(grid.collider, walk.collider) << ray << ": " << walk.collider->gameObject().name;
    EXPECT_EQ(grid.distance, walk.distance) << ray;
    EXPECT_EQ(grid.normal, walk.normal) << ray;
    EXPECT_EQ(grid.point, walk.point) << ray;
  }

  GameObject* falling = nullptr;
  GameObject* kinematic = nullptr;
  GameObject* car = nullptr;
  int rays = 0, hits = 0;
};

TEST_F(RayGridTest, TheGridAndBulletsWalkGiveTheSameHits) {
  castRandomRays(4000, 1);
  // Bodies fall and settle, the lift moves, and crates jump from cell to cell, emptying cells
  // and filling new ones.
  std::vector<GameObject*> crates;
  for (int i = 0; i < 20; ++i) {
    crates.push_back(solid("crate", {0, 0.5f, 0}, {1, 1, 1}));
    crates.back()->AddComponent<Rigidbody>()->isKinematic = true;
  }
  std::mt19937 random(7);
  std::uniform_real_distribution<float> across(-100, 100);
  for (int frame = 0; frame < 30; ++frame) {
    kinematic->transform().setPosition({8, 2 + 0.1f * frame, -4});
    for (GameObject* crate : crates)
      crate->transform().setPosition({across(random), 0.5f, across(random)});
    step();
    castRandomRays(100, 100 + frame);
    castAt(*falling, frame);
    castAt(*kinematic, frame);
    for (GameObject* crate : crates) castAt(*crate, frame);
  }
  EXPECT_GT(hits, rays / 10) << "most rays should meet something";
  // Bodies that leave and come mid-run: the grid's list of bodies to follow stays right.
  for (int frame = 0; frame < 20; ++frame) {
    if (frame % 2 == 0) engine::Destroy(crates[frame / 2]);
    auto* box = solid("dropped", {across(random) / 4, 4, across(random) / 4}, {1, 1, 1});
    box->AddComponent<Rigidbody>();
    step();
    castRandomRays(100, 200 + frame);
    castAt(*box, frame);
    for (std::size_t i = frame / 2 + 1; i < crates.size(); ++i) castAt(*crates[i], frame);
  }
}

// A walker's two rays and a wheel's are short and pass through triggers: the grid answers every
// one of them. What it cannot answer (rays that hit triggers, long rays) walks Bullet's tree.
TEST_F(RayGridTest, WalkersAndWheelsNeverWalkBulletsTree) {
  auto* walker = GameObject::Create("walker");
  walker->transform().setPosition({4, 0, -6});
  auto* input = walker->AddComponent<character::CharacterInput>();
  input->move = {0.3f, 1};
  character::WalkingCharacter::AddTo(*walker)->input = input;
  car->GetComponent<Rigidbody>()->mass = 1200;  // what the wheels' springs are made for
  std::vector<WheelCollider*> wheels;
  for (Vector3 at :
       {Vector3{-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}}) {
    auto* w = GameObject::Create("wheel", car);
    w->transform().setLocalPosition(at);
    wheels.push_back(w->AddComponent<WheelCollider>());
  }
  World& world = World::get();
  const std::uint64_t before = world.raysWalked();
  step(60);
  EXPECT_EQ(world.raysWalked(), before);
  EXPECT_TRUE(walker->GetComponent<character::WalkingCharacter>()->isGrounded());
  for (WheelCollider* w : wheels) EXPECT_TRUE(w->isGrounded());

  struct Case {
    const char* what;
    Vector3 from, direction;
    float distance;
    bool hitTriggers;
    bool walks;
  };
  const Case cases[] = {{"short, solid only", {0, 3, 8}, {0, -1, 0}, 5, false, false},
                        {"short, through the gate", {0, 3, 8}, {0, -1, 0}, 5, true, true},
                        {"long and straight down", {0, 30, 8}, {0, -1, 0}, 40, false, false},
                        {"across more than a cell", {-10, 3, 16}, {1, 0, 0}, 40, false, true}};
  for (const Case& c : cases) {
    World::RayQuery q;
    q.hitTriggers = c.hitTriggers;
    RaycastHit hit;
    const std::uint64_t walked = world.raysWalked();
    EXPECT_TRUE(world.raycast(c.from, c.direction, c.distance, q, hit)) << c.what;
    EXPECT_EQ(world.raysWalked() - walked, c.walks ? 1u : 0u) << c.what;
  }
}

// A static collider that moves, changes its size or leaves is found where it is now.
TEST_F(RayGridTest, StaticCollidersThatChangeAreFollowed) {
  GameObject* building = GameObject::Find("building");
  GameObject* turned = GameObject::Find("turned");
  castRandomRays(500, 2);
  building->transform().setPosition({-20, 3, -20});  // across the grid, into other cells
  turned->GetComponent<BoxCollider>()->setSize({10, 4, 10});
  GameObject::Find("tilted")->SetActive(false);
  castRandomRays(2000, 3);
  step();
  castRandomRays(1000, 4);
  RaycastHit hit;
  World::RayQuery solidOnly;
  solidOnly.hitTriggers = false;
  ASSERT_TRUE(World::get().raycast({-20, 10, -20}, {0, -1, 0}, 20, solidOnly, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "building");
  ASSERT_TRUE(World::get().raycast({5, 3, -14}, {0, -1, 0}, 10, solidOnly, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "east tile");
}

}  // namespace
