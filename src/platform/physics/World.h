#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace physics {

inline btVector3 toBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(math::Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline math::Quaternion fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// The Bullet world behind the components. Components register when enabled and leave when
// disabled; Bullet objects are built lazily before a step or query, so fields set right after
// AddComponent still count.
class World final : public engine::Engine::PhysicsSystem {
 public:
  static World& get();

  void Step(float dt) override;

  void add(Collider& c);
  void remove(Collider& c);
  void add(Rigidbody& rb);
  void remove(Rigidbody& rb);
  void add(WheelCollider& w);
  void remove(WheelCollider& w);

  // The Bullet body of an enabled Rigidbody, built if needed; null when it is not in the world.
  btRigidBody* body(const Rigidbody& rb);

  struct RayQuery {
    std::uint32_t layerMask = engine::LayerMask::kEverything;
    bool hitTriggers = true;
    const btCollisionObject* ignore = nullptr;
  };
  bool raycast(Vector3 origin, Vector3 direction, float maxDistance, const RayQuery& q,
               RaycastHit& hit);
  std::vector<RaycastHit> raycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                     const RayQuery& q);
  std::vector<Collider*> overlapSphere(Vector3 center, float radius, const RayQuery& q);

  Vector3 gravity() const { return gravity_; }
  void setGravity(Vector3 g);
  bool queriesHitTriggers = true;
  void setLayerCollision(int a, int b, bool collide);
  bool layersCollide(int a, int b) const { return (matrix_[a] >> b) & 1u; }

  // Owner of a Bullet object: a standalone collider or a body (and a compound child index).
  Collider* colliderOf(const btCollisionObject* object, int childIndex) const;

 private:
  friend class engine::Engine;
  World();
  ~World() override;

  struct Standalone {
    Collider* collider;
    engine::Ref<Collider> ref;
    ShapeSpec outline;
    Vector3 scale;
    int layer = -1;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
  };
  struct Body {
    Rigidbody* rb;
    std::vector<Collider*> colliders;
    std::vector<ShapeSpec> outlines;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    Vector3 builtCom;
    float builtMass = -1;
    bool builtKinematic = false;
    int layer = -1;
    bool dirty = true;
    math::Vector3 lastPosition;
    math::Quaternion lastRotation;
    btVector3 velocityBefore, spinBefore, centreBefore;
  };
  struct PairKey {
    const Collider* a;
    const Collider* b;
    auto operator<=>(const PairKey&) const = default;
  };
  struct Pair {
    engine::Ref<Collider> a, b;
    bool trigger = false;
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;  // normals point from b to a
  };
  enum class Phase { Enter, Stay, Exit };

  void sync();
  void assignColliders();
  void syncStandalone(Standalone& s);
  void rebuildBody(Body& b);
  void syncBody(Body& b);
  void updateMass(Body& b);
  void applyDrag(float dt);
  void writeBack();
  void findContacts(std::map<PairKey, Pair>& now);
  void deliver(const Pair& p, Phase phase);
  void forgetPairsOf(const Collider& c);
  void applyFilter(btCollisionObject& object, int layer);
  Body* bodyOf(const Rigidbody& rb);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<Collider*> colliders_;
  bool assignmentDirty_ = false;
  std::unordered_map<const Collider*, std::unique_ptr<Standalone>> standalone_;
  std::unordered_map<const Rigidbody*, std::unique_ptr<Body>> bodies_;
  std::vector<WheelCollider*> wheels_;
  bool inWheelPass_ = false;
  std::map<PairKey, Pair> pairs_;
  std::vector<Pair> pendingExits_;
  Vector3 gravity_{0, -9.81f, 0};
  std::uint32_t matrix_[engine::kLayerCount];
};

}  // namespace physics
