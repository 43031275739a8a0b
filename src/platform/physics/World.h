#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RayGrid.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace physics {

inline btVector3 toBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(math::Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline math::Quaternion fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// The Bullet world behind the components. Components register when enabled and leave when
// disabled; Bullet objects are built lazily before a step or query, so fields set right after
// AddComponent still count. Only what moved or changed since the last sync is synced again.
// Static triggers live in a world of their own that is never stepped: each step the moving
// objects look for the triggers they overlap, so an idle trigger costs nothing.
class World final : public engine::Engine::PhysicsSystem, engine::TransformWatcher {
 public:
  // Asked for several times a wheel a step, so inline. The engine owns the world and destroys
  // it after the scenes, so it outlives every collider.
  static World& get() { return engine::Engine::get().service<World>(); }

  World();
  ~World() override;
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void Step(float dt) override;

  void add(Collider& c);
  void remove(Collider& c);
  // A collider's shape, centre or trigger flag changed.
  void changed(Collider& c);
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
  // The closest hit; of equal ones, the object added to the world first.
  bool raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
               const RayQuery& q, RaycastHit& hit);
  // Short rays that pass through triggers are answered from a grid of the solid objects; off,
  // every ray walks Bullet's broadphase (the two give the same hits).
  bool rayGrid = true;
  // Sleeping bodies and pairs are passed over where Bullet's step would find nothing to do; off,
  // every one goes through Bullet's own per-step work (the two step the same to the bit).
  bool passOverSleepers = true;
  // How many rays walked Bullet's broadphase (the grid could not answer them) so far.
  std::uint64_t raysWalked() const { return raysWalked_; }
  std::vector<RaycastHit> raycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                     const RayQuery& q);
  std::vector<Collider*> overlapSphere(Vector3 center, float radius, const RayQuery& q);

  Vector3 gravity() const { return gravity_; }
  void setGravity(Vector3 g);
  bool queriesHitTriggers = true;
  void setLayerCollision(int a, int b, bool collide);
  bool layersCollide(int a, int b) const {
    return (matrix_[engine::UsableLayer(a)] >> engine::UsableLayer(b)) & 1u;
  }

  // Owner of a Bullet object: a standalone collider or a body (and a compound child index).
  Collider* colliderOf(const btCollisionObject* object, int childIndex) const;
  // The Rigidbody a solid collider of this Bullet object moves with: a body's own, else none.
  Rigidbody* rigidbodyOf(const btCollisionObject* object) const;

 private:
  // What the components on or above an object's colliders override, as of a contact version.
  struct Heard {
    std::uint8_t bits = 0;
    std::uint64_t version = ~std::uint64_t{0};  // none yet
  };
  struct Standalone {
    Collider* collider;
    Heard heard;
    engine::Ref<Collider> ref;
    ShapeSpec outline;
    Vector3 scale;
    int layer = -1;
    bool queued = false;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    btCollisionWorld* home = nullptr;              // the world the object is in
    std::uint64_t boundsPass = ~std::uint64_t{0};  // the pair search its bounds were last set for
  };
  struct Body {
    Rigidbody* rb;
    Heard heard;
    std::vector<Collider*> colliders;
    std::vector<ShapeSpec> outlines;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    Vector3 builtCom;
    float builtMass = -1;
    bool builtKinematic = false;
    bool builtGravity = false;
    int layer = -1;
    bool dirty = true;
    bool queued = false;
    math::Vector3 lastPosition;
    math::Quaternion lastRotation;
    btVector3 velocityBefore, spinBefore, centreBefore;
    btTransform poseBefore;
    bool activeBefore = false;    // only a body awake as the step starts has its bounds moved
    btVector3 halfSize{0, 0, 0};  // of the body's box in its own axes
    int listedAt = -1;            // in bodyList_
    int simulatedAt = -1;         // in simulated_, when in Bullet's world
    int shapelessAt = -1;         // in shapeless_, when kept out of Bullet's world
  };
  // Bodies in a dense list, each keeping its place in it: a step walks only the bodies it needs,
  // without a walk of the map (the crowd's thousands of shapeless bodies are most of it).
  struct BodyList {
    int Body::*at;
    std::vector<Body*> items;
    void add(Body& b) {
      b.*at = int(items.size());
      items.push_back(&b);
    }
    void remove(Body& b) {
      items[b.*at] = items.back();
      items[b.*at]->*at = b.*at;
      items.pop_back();
      b.*at = -1;
    }
  };
  // What to sync when a transform moves: a standalone collider or a body.
  struct Follower {
    Standalone* standalone = nullptr;
    Body* body = nullptr;
    bool operator==(const Follower&) const = default;
  };
  struct PairKey {
    const Collider* a;
    const Collider* b;
    // clang-tidy 14 reads a defaulted <=> as a literal 0 compared with a pointer.
    auto operator<=>(const PairKey&) const = default;  // NOLINT(modernize-use-nullptr)
  };
  static constexpr std::size_t kContactsPerPair = 16;
  struct Pair {
    // Room for a few manifolds' points, so a slot meeting a busier pair keeps its buffer.
    Pair() { contacts.reserve(kContactsPerPair); }
    PairKey key{};
    engine::Ref<Collider> a, b;
    bool trigger = false;
    std::uint8_t heard = 0;  // the pair's callbacks a component on either side overrides
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;  // normals point from b to a
  };
  enum class Phase { Enter, Stay, Exit };
  struct Event {
    Pair pair;
    Phase phase = Phase::Enter;
  };
  // A vector whose slots are reused, so their own buffers keep their capacity between steps.
  template <class T>
  struct Slots {
    std::vector<T> items;
    std::size_t size = 0;
    T& add() {
      // Doubled when full, so the crowd's busiest step so far leaves room for a busier one.
      if (size == items.size()) items.resize(std::max<std::size_t>(8, items.size() * 2));
      return items[size++];
    }
    T* begin() { return items.data(); }
    T* end() { return items.data() + size; }
  };
  struct LayerFilter : btOverlapFilterCallback {
    const World* world;
    explicit LayerFilter(const World* w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };
  // Bullet asks every overlapping pair, through two virtual calls, whether it needs its narrow
  // phase; a pair of two sleeping or still objects never does, and is passed over here.
  struct Dispatcher : btCollisionDispatcher {
    Dispatcher(btCollisionConfiguration* config, const World& w)
        : btCollisionDispatcher(config), world(w) {}
    const World& world;
    void dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;
  };
  // Bullet predicts every body's motion each step; a sleeping body's prediction is never read
  // (it is made again before the body next moves), so sleepers are passed over.
  struct DynamicsWorld : btDiscreteDynamicsWorld {
    DynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                  btCollisionConfiguration* c, const World& w)
        : btDiscreteDynamicsWorld(d, b, s, c), world(w) {}
    const World& world;
    void predictUnconstraintMotion(btScalar timeStep) override;
    void updateAabbs() override;
  };
  struct TriggerFinder;
  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);

  void moved(engine::Transform& t) override;
  void follow(const engine::Transform& t, Follower f);
  void unfollow(const engine::Transform& t, Follower f);
  void queue(Follower f);
  void dropStandalone(const Collider& c);

  void sync();
  void addNewTriggers();
  void syncIfChanged();
  void assignColliders();
  void syncStandalone(Standalone& s);
  void rebuildBody(Body& b);
  void removeBody(Body& b);
  void syncBody(Body& b);
  bool settingsChanged(const Body& b) const;
  void updateMass(Body& b);
  void applyDrag(float dt);
  void stopTunnelling();
  void writeBack();
  Pair* contactSlot(Collider* a, Collider* b);
  static std::uint8_t heardOf(Standalone& s);
  static std::uint8_t heardOf(Body& b);
  static std::uint8_t heardOn(const btCollisionObject& object);
  void findContacts();
  void findTriggers();
  void addTriggerContact(Collider* a, Collider* b, std::size_t firstSlot);
  void collectEvents();
  void deliver(const Pair& p, Phase phase);
  template <class Call>
  void sendTo(Collider& self, std::uint8_t callback, Call call);
  void forgetPairsOf(const Collider& c);
  void restorePairsOf(const Collider& c);
  void applyFilter(btCollisionObject& object, int layer);
  void leave(Standalone& s);
  static int filterLayer(const engine::GameObject& object);
  Body* bodyOf(const Rigidbody& rb);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<DynamicsWorld> world_;
  LayerFilter filter_{this};
  std::unique_ptr<btDbvtBroadphase> triggerBroadphase_;
  std::unique_ptr<btCollisionWorld> triggers_;

  std::vector<Collider*> colliders_;
  bool assignmentDirty_ = false;
  std::unordered_map<const Collider*, std::unique_ptr<Standalone>> standalone_;
  std::unordered_map<const Rigidbody*, std::unique_ptr<Body>> bodies_;
  // The body asked for last: a wheel asks for its body several times a step, and its car's
  // other wheels come next.
  std::pair<const Rigidbody*, Body*> lastAsked_{};
  BodyList bodyList_{&Body::listedAt, {}};      // every body, to check its settings each step
  BodyList simulated_{&Body::simulatedAt, {}};  // the bodies in Bullet's world
  BodyList shapeless_{&Body::shapelessAt, {}};  // kinematic bodies without shapes, not in it
  std::vector<Standalone*> movers_;  // standalone colliders that move: triggers on a body
  std::unordered_map<const engine::Transform*, std::vector<Follower>> followers_;
  std::vector<Follower> pending_;
  std::vector<Standalone*> newTriggers_;  // built this sync, added to their world at its end
  std::vector<WheelCollider*> wheels_;
  std::vector<WheelCollider*> wheelPass_;
  bool inWheelPass_ = false;
  Slots<Pair> pairs_;  // touching at the last step, sorted by key
  Slots<Pair> now_;
  Slots<Pair> pendingExits_;
  Slots<Event> events_;
  std::vector<engine::Ref<engine::Component>> targets_;
  Collision forA_, forB_;
  std::vector<const btDbvtNode*> triggerStack_;
  RayGrid solids_;  // every solid object of world_: static colliders and bodies with shapes
  std::uint64_t pairSearches_ = 0;  // the steps Bullet has searched for pairs in
  std::uint64_t raysWalked_ = 0;
  Vector3 gravity_{0, -9.81f, 0};
  std::uint32_t matrix_[engine::kLayerCount];
};

}  // namespace physics
