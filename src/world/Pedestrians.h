#pragma once

#include <deque>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

// The people in the streets: a pooled population that keeps a fixed number of walkers around
// the camera, a crowd dropped once in front of a spawner, and AI characters created on the
// navigation mesh under a global cap and removed when far and unseen.

// Hidden objects waiting to be reused, oldest first.
class ObjectPool {
 public:
  ObjectPool(engine::GameObject& tpl, engine::GameObject& parent);

  engine::GameObject* Get();
  void ReturnToPool(engine::GameObject* obj);
  std::size_t pooled() const { return pool.size(); }

 private:
  std::deque<engine::Ref<engine::GameObject>> pool;
  engine::Ref<engine::GameObject> template_;
  engine::Ref<engine::GameObject> parent;
};

// Keeps `maxEntities` walkers alive within `despawnRadius` of the camera: a walker that is
// farther is hidden back into the pool and a pooled one is shown at a random spawn point in the
// same frame.
class PopulationManager : public engine::Component {
 public:
  engine::Ref<engine::GameObject> cameraTransform;
  engine::Ref<engine::GameObject> entityPrefab;
  std::vector<math::Vector3> spawnPoints;  // also the walkers' waypoints
  float despawnRadius = 60;
  int maxEntities = 0;
  std::vector<engine::Ref<engine::GameObject>> activeEntities;

  math::Vector3 GetRandomSpawnPoint() const;
  const ObjectPool* entityPool() const { return pool_.get(); }

  void Start() override;
  void Update() override;

 private:
  std::unique_ptr<ObjectPool> pool_;
};

// Walks straight from waypoint to waypoint of the scene's population, round and round.
class Civilian : public engine::Component {
 public:
  static constexpr float kReached = 0.1f;

  std::vector<math::Vector3> waypoints;
  float walkSpeed = 1.5f;
  int currentWaypointIndex = 0;

  void SetNextWaypoint();

  void Start() override;
  void Update() override;
};

// Drops a crowd of `maxCivilians` characters in front of itself before its first frame.
class CivilianSpawner : public engine::Component {
 public:
  static inline engine::Ref<CivilianSpawner> Instance;  // the last one created

  std::vector<engine::Ref<engine::GameObject>> civilianPrefabs;
  float spawnDistance = 10;
  int maxCivilians = 10;
  float respawnRadius = 20;
  engine::Ref<engine::GameObject> playerTransform;
  std::vector<engine::Ref<engine::GameObject>> spawned;  // the crowd, destroyed with the spawner

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

// On each character of the crowd.
class CivilianController : public engine::Component {
 public:
  // Moves the character to a random point on the circle of the spawner's `respawnRadius` around
  // its `playerTransform`.
  void RespawnCivilian();
};

// The budget of AI characters on the navigation mesh.
class NewObjectPool : public engine::Component {
 public:
  static inline engine::Ref<NewObjectPool> manager;  // the last one created

  int maxHumans = 8;
  engine::Ref<render::Camera> vehicleCamera;
  engine::Ref<render::Camera> playerCamera;
  std::vector<engine::Ref<engine::GameObject>> humansPrefabs;
  int currentHumans = 0;
  engine::Ref<engine::GameObject> player;

  void Awake() override;
};

// Every `InstantiateTime` seconds, tries to create one AI character at a random navigation-mesh
// point within 200 m, away from other people and the player, while the budget allows.
class CreateNpc : public engine::Component {
 public:
  static constexpr float kReach = 200;     // metres from here a character may appear
  static constexpr float kElbowRoom = 25;  // metres kept clear of other people and the player

  std::uint32_t nodeMask = ~0u;
  float InstantiateTime = 2;
  float humanTimer = 0;
  bool createHumans = true;
  engine::Ref<NewObjectPool> AICScript;

  void Awake() override;
  void Update() override;

 private:
  void attempt(const engine::GameObject& tpl);
};

// On a created character: destroys it once it is beyond `clearDistance` of the player and no
// camera sees its body. A character that counts against the budget gives its unit back when it
// is destroyed, however that happens.
class OutOfRangeChecker : public engine::Component {
 public:
  float clearDistance = 150;
  engine::Ref<engine::GameObject> myRoot;
  engine::Ref<render::Renderer> myBody;
  bool human = true;

  void Update() override;
  void OnDestroy() override;
};
