/*
 * Fills the streets in three ways that keep separate books. PopulationManager holds a fixed set of
 * slots and recycles walkers through an ObjectPool, while Civilian takes its route from that
 * manager's spawn points. CivilianSpawner creates its crowd once and destroys it with itself.
 * CreateNpc and OutOfRangeChecker share the count in NewObjectPool: creation takes a unit and
 * destruction gives it back.
 */
#include "world/Pedestrians.h"

#include <algorithm>
#include <cmath>

#include "platform/character/Navigation.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

using engine::GameObject;
using engine::Ref;
using math::Vector3;

// ---- ObjectPool ----

ObjectPool::ObjectPool(GameObject& tpl, GameObject& parent) : template_(&tpl), parent(&parent) {}

// Reuses the object that has waited longest and creates a new one only when no living object is
// left. The result is null only when the template is gone too.
GameObject* ObjectPool::Get() {
  while (!pool.empty()) {
    Ref<GameObject> oldest = pool.front();
    pool.pop_front();
    if (!oldest) continue;  // destroyed while it waited
    oldest->SetActive(true);
    return oldest.get();
  }
  if (!template_) return nullptr;
  return engine::Instantiate(*template_, parent ? &parent->transform() : nullptr);
}

void ObjectPool::ReturnToPool(GameObject* obj) {
  if (!obj) return;
  // Hidden before it is queued, so what waits in the pool is inactive until Get shows it again.
  obj->SetActive(false);
  pool.emplace_back(obj);
}

// ---- PopulationManager ----

Vector3 PopulationManager::GetRandomSpawnPoint() const {
  // Needs at least one spawn point; Start makes no pool without one, and Update does nothing
  // without a pool.
  return spawnPoints[static_cast<std::size_t>(
      engine::Random::Range(0, static_cast<int>(spawnPoints.size())))];
}

void PopulationManager::Start() {
  if (maxEntities > 0 && (spawnPoints.empty() || !entityPrefab)) {
    engine::Debug::LogError("PopulationManager " + gameObject().name +
                            ": walkers need a template and at least one spawn point; none spawn");
    maxEntities = 0;
  }
  if (maxEntities <= 0) return;
  pool_ = std::make_unique<ObjectPool>(*entityPrefab, gameObject());
  // The slots start empty, so the first Update with a camera fills them all.
  activeEntities.assign(static_cast<std::size_t>(maxEntities), {});
}

void PopulationManager::Update() {
  if (!pool_ || !cameraTransform) return;
  const Vector3 camera = cameraTransform->transform().position();
  // Squared once to match the squared distances below: a radius of 60 becomes 3600, and no square
  // root is needed per walker.
  const float far = despawnRadius * despawnRadius;
  // With every slot filled and nobody waiting in the pool, a walker hidden here is the one shown
  // again in its own slot, so it is only moved (the player goes elsewhere: every walker, every
  // frame).
  const bool inPlace =
      pool_->pooled() == 0 && std::all_of(activeEntities.begin(), activeEntities.end(),
                                          [](const Ref<GameObject>& slot) { return bool(slot); });
  // All far walkers are returned before any slot is filled, so the second loop can reuse them in
  // the same frame instead of creating more.
  for (Ref<GameObject>& slot : activeEntities) {
    if (!slot || (slot->transform().position() - camera).sqrMagnitude() <= far) continue;
    if (inPlace) {
      slot->transform().setPosition(GetRandomSpawnPoint());
    } else {
      pool_->ReturnToPool(slot.get());
      slot = nullptr;
    }
  }
  for (Ref<GameObject>& slot : activeEntities) {
    // A slot is also empty when its walker was destroyed elsewhere, so such losses are made up
    // here.
    if (slot) continue;
    const Vector3 at = GetRandomSpawnPoint();
    GameObject* walker = pool_->Get();
    // No template is left to copy, so the remaining slots would fail as well.
    if (!walker) return;
    walker->transform().setPosition(at);
    slot = walker;
  }
}

// ---- Civilian ----

void Civilian::SetNextWaypoint() {
  // Wraps from the last point to the first: with four points, 3 is followed by 0. An empty list
  // would divide by zero.
  currentWaypointIndex = (currentWaypointIndex + 1) % static_cast<int>(waypoints.size());
}

void Civilian::Start() {
  if (auto* population = engine::Find<PopulationManager>()) waypoints = population->spawnPoints;
  if (waypoints.empty()) {
    engine::Debug::LogError("Civilian " + gameObject().name + " has no waypoints and stands still");
    // Update indexes the list without a test, so it must not run when there are no waypoints.
    setEnabled(false);
    return;
  }
  // Moves on from the starting index, so a walker with several points and index 0 heads for point
  // 1 first.
  SetNextWaypoint();
}

void Civilian::Update() {
  const Vector3 target = waypoints[static_cast<std::size_t>(currentWaypointIndex)];
  const Vector3 now = transform().position();
  const Vector3 to = target - now;
  const float left = to.magnitude();
  const float step = walkSpeed * engine::Time::deltaTime();
  // The last step lands on the target rather than passing it, and a walker already there never
  // divides by a zero distance.
  const Vector3 next = left <= step ? target : now + to * (step / left);
  transform().setPosition(next);
  if (Vector3::Distance(next, target) < kReached) SetNextWaypoint();
}

// ---- CivilianSpawner ----

void CivilianSpawner::Awake() { Instance = this; }

void CivilianSpawner::Start() {
  // The spawner's own object serves as the centre that RespawnCivilian places characters around.
  playerTransform = &gameObject();
  if (civilianPrefabs.empty()) {
    engine::Debug::LogError("CivilianSpawner " + gameObject().name +
                            " has no civilian templates; no crowd");
    return;
  }
  const Vector3 front = transform().position() + transform().forward() * spawnDistance;
  for (int i = 0; i < maxCivilians; ++i) {
    const Ref<GameObject>& tpl = civilianPrefabs[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(civilianPrefabs.size())))];
    // Both samples are drawn before the template is tested, so an empty entry uses as many random
    // numbers as a filled one. Each person lands within 2 units of the front point on x and z.
    const math::Vector2 a = engine::Random::insideUnitCircle();
    const math::Vector2 b = engine::Random::insideUnitCircle();
    if (!tpl) continue;
    GameObject* person = engine::Instantiate(*tpl, front + Vector3{2 * a.x, 0, 2 * b.y},
                                             math::Quaternion::identity());
    person->AddComponent<CivilianController>();
    spawned.emplace_back(person);
  }
}

void CivilianSpawner::OnDestroy() {
  for (Ref<GameObject>& person : spawned) engine::Destroy(person);
}

void CivilianController::RespawnCivilian() {
  CivilianSpawner* spawner = CivilianSpawner::Instance.get();
  if (!spawner || !spawner->playerTransform) return;
  const math::Vector2 p = engine::Random::insideUnitCircle();
  const float length = p.magnitude();
  // Scaling to length 1 puts the point on the circle rather than inside it: (0.3, 0.4) becomes
  // (0.6, 0.8), which at radius 20 is 12 and 16 units away. A sample too close to the centre has
  // no usable direction and gives the player's own position.
  const math::Vector2 d = length > 1e-5f ? p * (1 / length) : math::Vector2{};
  const Vector3 player = spawner->playerTransform->transform().position();
  transform().setPosition(
      {player.x + d.x * spawner->respawnRadius, player.y, player.z + d.y * spawner->respawnRadius});
}

// ---- NewObjectPool, CreateNpc, OutOfRangeChecker ----

void NewObjectPool::Awake() {
  manager = this;
  if (playerCamera) player = &playerCamera->gameObject();
}

void CreateNpc::Awake() {
  // A reference that was set by hand wins; if no manager exists yet, the field stays empty and
  // Update does nothing.
  if (!AICScript) AICScript = NewObjectPool::manager;
}

void CreateNpc::Update() {
  NewObjectPool* budget = AICScript.get();
  if (!createHumans || !budget || budget->humansPrefabs.empty()) return;
  if (humanTimer != 0) {
    // Clamped so that it reaches exactly 0, which the test above depends on; the attempt follows
    // on the next frame.
    humanTimer = std::max(0.0f, humanTimer - engine::Time::deltaTime());
    return;
  }
  const auto pick = engine::Random::Range(0, static_cast<int>(budget->humansPrefabs.size()));
  if (const Ref<GameObject>& tpl = budget->humansPrefabs[static_cast<std::size_t>(pick)]) {
    attempt(*tpl);
  }
  // Restarted whether or not a character was created, so a failed attempt also waits the full
  // time.
  humanTimer = InstantiateTime;
}

void CreateNpc::attempt(const GameObject& tpl) {
  auto* surface = engine::Find<character::NavMeshSurface>();
  Vector3 at;
  const Vector3 p = transform().position() + engine::Random::insideUnitSphere() * kReach;
  // The random point may lie off the mesh; the sampled position is the one used from here on, and
  // finding none ends the attempt.
  if (!surface || !surface->SamplePosition(p, kReach, at)) return;
  for (physics::Collider* near :
       physics::Physics::OverlapSphere(at, kElbowRoom, engine::LayerMask::kEverything,
                                       physics::QueryTriggerInteraction::Collide)) {
    if (near->CompareTag("Human") || near->CompareTag("Player")) return;
  }
  NewObjectPool& budget = *AICScript;
  if (budget.currentHumans >= budget.maxHumans) return;
  // The unit is taken only after every check has passed, so an abandoned attempt costs nothing.
  // OutOfRangeChecker::OnDestroy is the matching release.
  ++budget.currentHumans;
  engine::Instantiate(tpl, at, math::Quaternion::identity());
}

void OutOfRangeChecker::Update() {
  NewObjectPool* budget = NewObjectPool::manager.get();
  if (!budget || !budget->player || !myRoot) return;
  const float far =
      Vector3::Distance(transform().position(), budget->player->transform().position());
  // Distance alone is not enough: a visible body keeps the character alive, while one without a
  // body reference counts as unseen.
  if (far > clearDistance && !(myBody && myBody->isVisible())) engine::Destroy(myRoot);
}

// The budget falls here rather than where the checker destroys its root, so a character that
// dies some other way (a mission's clean-up, a scene tool) gives its unit back too, exactly once.
void OutOfRangeChecker::OnDestroy() {
  NewObjectPool* budget = NewObjectPool::manager.get();
  // The budget may already be gone when a scene is torn down, and the test against 0 keeps the
  // count from turning negative for characters that never took a unit.
  if (human && budget && budget->currentHumans > 0) --budget->currentHumans;
}
