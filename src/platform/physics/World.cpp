#include "platform/physics/World.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace physics {
namespace {

// Kept in user index 2, the tag says whether an object's user pointer is a Standalone or a Body.
// colliderOf reads it before casting, so an object without a known tag yields no collider.
constexpr int kStandaloneTag = 1;
constexpr int kBodyTag = 2;
// Ray lengths are capped to this, so an infinite maxDistance still gives a finite end point;
// infinity times a zero direction component would be NaN.
constexpr float kLongRay = 100000.0f;
// Bullet keeps points a little apart as contacts; only these count as touching.
constexpr float kTouchDistance = 0.005f;
// Bullet keeps at most four points a manifold; a body of several boxes can have a few.

Vector3 absScale(Vector3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// The caller passes a scale without signs, as from absScale, because a mirrored transform would
// otherwise give negative extents. The result is owned by the caller and must outlive the
// collision object or compound that points to it.
std::unique_ptr<btCollisionShape> makeShape(const ShapeSpec& outline, Vector3 scale) {
  switch (outline.kind) {
    case ShapeSpec::Kind::Box:
      // Bullet takes half extents: a size of 2 under a scale of 3 gives 3 on that axis.
      return std::make_unique<btBoxShape>(toBt(Vector3::Scale(outline.size, scale) * 0.5f));
    case ShapeSpec::Kind::Sphere:
      // A sphere cannot stretch, so the largest scale wins: size.x 0.5 under scale (1, 3, 2) gives
      // radius 1.5.
      return std::make_unique<btSphereShape>(outline.size.x *
                                             std::max({scale.x, scale.y, scale.z}));
    case ShapeSpec::Kind::Capsule: {
      float axisScale = outline.axis == 0 ? scale.x : outline.axis == 2 ? scale.z : scale.y;
      float radius = outline.size.x * std::max({scale.x, scale.y, scale.z});
      // Bullet's capsule height leaves out the two round ends. At unit scale, size (0.5, 2) gives
      // radius 0.5 and a straight part of 2 - 1 = 1; when the ends already fill the height it is 0
      // and the capsule is a sphere.
      float straight = std::max(0.0f, outline.size.y * axisScale - 2 * radius);
      if (outline.axis == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
      if (outline.axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
      return std::make_unique<btCapsuleShape>(radius, straight);
    }
  }
  return nullptr;
}

// What the components on a collider's object and every object above it override. Its events go
// to its own object and its body's, which is one of those, so a bit missing here is never heard.
std::uint8_t heardAbove(const Collider& c) {
  std::uint8_t bits = 0;
  for (const engine::GameObject* o = &c.gameObject(); o; o = o->parentObject()) {
    bits |= o->contactCallbacks();
  }
  return bits;
}

std::uint8_t callbackOf(bool trigger, int phase) {
  auto bit = static_cast<std::uint8_t>(1u << phase);
  return trigger ? bit : static_cast<std::uint8_t>(bit << 3);
}

// The offset is scaled with its sign here, unlike the shape's extents, so a collider under a
// mirrored parent lands on the mirrored side. The transform itself carries no scale, as Bullet
// expects; scale goes into the shape.
btTransform poseOf(const engine::Transform& t, Vector3 localOffset) {
  math::Quaternion r = t.rotation();
  Vector3 p = t.position() + r * Vector3::Scale(localOffset, t.lossyScale());
  return btTransform(toBt(r), toBt(p));
}

}  // namespace

// Pairs only between layers that collide, and never between two static objects.
bool World::LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                 btBroadphaseProxy* p1) const {
  // The user index holds the layer after UsableLayer or filterLayer, not the raw layer of the game
  // object, so the lookup gets one in range.
  auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
  auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
  if (a->isStaticObject() && b->isStaticObject()) return false;
  return world->layersCollide(a->getUserIndex(), b->getUserIndex());
}

World::World()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<Dispatcher>(config_.get(), *this)),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                             config_.get(), *this)),
      triggerBroadphase_(std::make_unique<btDbvtBroadphase>()),
      triggers_(std::make_unique<btCollisionWorld>(dispatcher_.get(), triggerBroadphase_.get(),
                                                   config_.get())) {
  std::fill(std::begin(matrix_), std::end(matrix_), engine::LayerMask::kEverything);
  world_->getPairCache()->setOverlapFilterCallback(&filter_);
  dispatcher_->setNearCallback(&World::nearCallback);
  world_->setForceUpdateAllAabbs(false);
  world_->setGravity(btVector3(0, 0, 0));  // each body carries its own gravity
  engine::Engine::get().setPhysicsSystem(this);
}

World::~World() {
  for (auto& [t, list] : followers_) const_cast<engine::Transform*>(t)->setWatcher(nullptr);
  for (auto& [c, s] : standalone_) {
    if (s->home) s->home->removeCollisionObject(s->object.get());
  }
  for (Body* b : simulated_.items) world_->removeRigidBody(b->body.get());
}

// ---- registration ----

void World::follow(const engine::Transform& t, Follower f) {
  // A transform has one watcher but may have several followers, such as a body and a trigger on
  // the same object, so they share a list under that transform.
  followers_[&t].push_back(f);
  const_cast<engine::Transform&>(t).setWatcher(this);
}

void World::unfollow(const engine::Transform& t, Follower f) {
  // Done before the early returns: sync() dereferences what is pending, and the callers free the
  // Standalone or Body right after this call.
  std::erase(pending_, f);
  auto it = followers_.find(&t);
  if (it == followers_.end()) return;
  std::erase(it->second, f);
  // While another follower is left, the watcher stays set for it.
  if (!it->second.empty()) return;
  const_cast<engine::Transform&>(t).setWatcher(nullptr);
  followers_.erase(it);
}

// The flag on the target keeps it in pending_ at most once, however often its transform moves
// between two syncs; sync() clears it.
void World::queue(Follower f) {
  bool& queued = f.standalone ? f.standalone->queued : f.body->queued;
  if (queued) return;
  queued = true;
  pending_.push_back(f);
}

// Marks the followers and leaves Bullet alone, so many moves of one transform before a step cost a
// single sync.
void World::moved(engine::Transform& t) {
  auto it = followers_.find(&t);
  if (it == followers_.end()) return;
  for (Follower f : it->second) queue(f);
}

// Whether the collider joins a body or stands alone is decided later in assignColliders, once its
// rigidbody has had the chance to register too.
void World::add(Collider& c) {
  colliders_.push_back(&c);
  assignmentDirty_ = true;
  restorePairsOf(c);
}

void World::dropStandalone(const Collider& c) {
  auto it = standalone_.find(&c);
  if (it == standalone_.end()) return;
  Standalone* s = it->second.get();
  leave(*s);
  std::erase(movers_, s);
  unfollow(c.transform(), {s, nullptr});
  standalone_.erase(it);
}

// The body's compound is not changed here; the body is marked dirty, and assignColliders sees that
// its list has shrunk and queues the rebuild.
void World::remove(Collider& c) {
  std::erase(colliders_, &c);
  dropStandalone(c);
  for (auto& [rb, b] : bodies_) {
    if (std::find(b->colliders.begin(), b->colliders.end(), &c) != b->colliders.end()) {
      b->dirty = true;
    }
  }
  forgetPairsOf(c);
  assignmentDirty_ = true;
}

void World::changed(Collider& c) {
  assignmentDirty_ = true;  // a collider that became a trigger leaves its body
  // A collider has either its own object or a place in a body's list, and whichever it is gets
  // queued. One that assignColliders has not yet placed is found in neither and is picked up
  // there.
  if (auto it = standalone_.find(&c); it != standalone_.end()) queue({it->second.get(), nullptr});
  for (auto& [rb, b] : bodies_) {
    if (std::find(b->colliders.begin(), b->colliders.end(), &c) != b->colliders.end()) {
      b->dirty = true;
      queue({nullptr, b.get()});
    }
  }
}

void World::add(Rigidbody& rb) {
  auto b = std::make_unique<Body>();
  b->rb = &rb;
  follow(rb.transform(), {nullptr, b.get()});
  queue({nullptr, b.get()});
  bodyList_.add(*b);
  bodies_[&rb] = std::move(b);
  assignmentDirty_ = true;
}

void World::remove(Rigidbody& rb) {
  auto it = bodies_.find(&rb);
  if (it == bodies_.end()) return;
  if (it->second->body) removeBody(*it->second);
  unfollow(rb.transform(), {nullptr, it->second.get()});
  if (lastAsked_.first == &rb) lastAsked_ = {};
  bodyList_.remove(*it->second);
  bodies_.erase(it);
  assignmentDirty_ = true;
}

void World::add(WheelCollider& w) { wheels_.push_back(&w); }
void World::remove(WheelCollider& w) { std::erase(wheels_, &w); }

// A collider leaving the world ends its pairs at the next step, unless it comes back first.
void World::forgetPairsOf(const Collider& c) {
  // Partitions in place: survivors are swapped forward in their old order, so pairs_ stays sorted
  // as collectEvents needs. Swapping instead of erasing keeps the contact lists' memory in the
  // slots past the new size.
  Pair* kept = pairs_.begin();
  for (Pair& p : pairs_) {
    if (p.key.a == &c || p.key.b == &c) {
      pendingExits_.add() = p;
    } else {
      if (kept != &p) std::swap(*kept, p);
      ++kept;
    }
  }
  pairs_.size = static_cast<std::size_t>(kept - pairs_.begin());
}

// Hidden and shown again before a step: the pairs it had carry on as if it had never left.
void World::restorePairsOf(const Collider& c) {
  Pair* kept = pendingExits_.begin();
  bool restored = false;
  for (Pair& p : pendingExits_) {
    // Through the refs: a pair's other side may be gone, and its address reused.
    const Collider* other = p.a.get() == &c ? p.b.get() : p.b.get() == &c ? p.a.get() : nullptr;
    // If the other side is gone or inactive, the pair stays in pendingExits_ and its exit is
    // handled at the next step.
    if (other && other->isActiveAndEnabled()) {
      pairs_.add() = p;
      restored = true;
    } else {
      if (kept != &p) std::swap(*kept, p);
      ++kept;
    }
  }
  pendingExits_.size = static_cast<std::size_t>(kept - pendingExits_.begin());
  if (restored) {
    // The restored pairs were appended at the end, and collectEvents walks pairs_ in key order.
    std::sort(pairs_.begin(), pairs_.end(),
              [](const Pair& x, const Pair& y) { return x.key < y.key; });
  }
}

// ---- building Bullet objects ----

void World::assignColliders() {
  assignmentDirty_ = false;
  std::unordered_map<const Rigidbody*, std::vector<Collider*>> owned;
  for (Collider* c : colliders_) {
    Rigidbody* rb = c->isTrigger() ? nullptr : c->attachedRigidbody();
    if (rb && bodies_.count(rb)) {
      owned[rb].push_back(c);
      dropStandalone(*c);
    } else if (!standalone_.count(c)) {
      auto s = std::make_unique<Standalone>();
      s->collider = c;
      s->ref = c;
      follow(c->transform(), {s.get(), nullptr});
      queue({s.get(), nullptr});
      standalone_[c] = std::move(s);
    }
  }
  for (Body* b : bodyList_.items) {
    std::vector<Collider*>& list = owned[b->rb];
    if (list != b->colliders) {
      b->colliders = list;
      b->heard = {};
      b->dirty = true;
      queue({nullptr, b});
    }
  }
}

// The layer as the collision filter reads it; a bad one is reported each time it is handed over.
int World::filterLayer(const engine::GameObject& object) {
  if (!engine::IsLayer(object.layer)) {
    engine::Debug::LogError("Physics: layer " + std::to_string(object.layer) + " of '" +
                            object.name + "' is outside 0-31; it collides as layer 0");
  }
  return engine::UsableLayer(object.layer);
}

void World::applyFilter(btCollisionObject& object, int layer) {
  object.setUserIndex(layer);
  // An object that has not joined a world has no pairs yet, so storing the layer is enough for it.
  if (object.getBroadphaseHandle() && object.getWorldArrayIndex() >= 0) {
    world_->getPairCache()->cleanProxyFromPairs(object.getBroadphaseHandle(), dispatcher_.get());
  }
}

void World::syncStandalone(Standalone& s) {
  Collider& c = *s.collider;
  const engine::Transform& t = c.transform();
  const ShapeSpec& outline = c.shape();
  Vector3 scale = absScale(t.lossyScale());
  bool trigger = c.isTrigger();
  bool moving = trigger && c.attachedRigidbody();
  int layer = c.gameObject().layer;
  // Static triggers wait in their own world, where nothing steps them.
  btCollisionWorld* home = trigger && !moving ? triggers_.get() : world_.get();
  if (!s.object || !(outline == s.outline) || !(scale == s.scale) || home != s.home) {
    leave(s);
    std::erase(movers_, &s);
    s.outline = outline;
    s.scale = scale;
    s.shape = makeShape(outline, scale);
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    int flags =
        moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.object->setCollisionFlags(flags);
    // A static object asleep is skipped by the per-step bounds update; bodies still meet it.
    s.object->setActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    s.object->setUserPointer(&s);
    s.object->setUserIndex2(kStandaloneTag);
    s.object->setUserIndex(filterLayer(c.gameObject()));
    s.object->setWorldTransform(poseOf(t, c.center()));
    s.layer = layer;
    s.home = home;
    if (home == triggers_.get()) {
      newTriggers_.push_back(&s);
      return;
    }
    home->addCollisionObject(s.object.get());
    home->updateSingleAabb(s.object.get());
    s.boundsPass = pairSearches_;
    if (moving) movers_.push_back(&s);
    if (home == world_.get() && !trigger) solids_.place(*s.object);
    return;
  }
  if (s.layer != layer) {
    s.layer = layer;
    applyFilter(*s.object, filterLayer(c.gameObject()));
  }
  btTransform pose = poseOf(t, c.center());
  if (!(pose.getOrigin() == s.object->getWorldTransform().getOrigin()) ||
      !(pose.getRotation() == s.object->getWorldTransform().getRotation())) {
    s.object->setWorldTransform(pose);
    s.home->updateSingleAabb(s.object.get());
    s.boundsPass = pairSearches_;
    if (s.object->getUserIndex3() > 0) solids_.place(*s.object);
  }
}

void World::leave(Standalone& s) {
  if (!s.home) return;
  solids_.remove(*s.object);
  s.home->removeCollisionObject(s.object.get());
  s.home = nullptr;
}

void World::rebuildBody(Body& b) {
  Rigidbody& rb = *b.rb;
  btVector3 v(0, 0, 0), w(0, 0, 0);
  if (b.body) {
    v = b.body->getLinearVelocity();
    w = b.body->getAngularVelocity();
    removeBody(b);
  }
  const engine::Transform& rt = rb.transform();
  math::Quaternion inverse = math::Quaternion::Inverse(rt.rotation());
  b.compound = std::make_unique<btCompoundShape>();
  b.shapes.clear();
  b.outlines.clear();
  for (Collider* c : b.colliders) {
    const engine::Transform& ct = c->transform();
    b.outlines.push_back(c->shape());
    b.shapes.push_back(makeShape(b.outlines.back(), absScale(ct.lossyScale())));
    Vector3 world = ct.TransformPoint(c->center());
    Vector3 local = inverse * (world - rt.position()) - rb.centerOfMass;
    b.compound->addChildShape(btTransform(toBt(inverse * ct.rotation()), toBt(local)),
                              b.shapes.back().get());
  }
  float mass = rb.isKinematic ? 0 : std::max(rb.mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0 && b.compound->getNumChildShapes() > 0) {
    b.compound->calculateLocalInertia(mass, inertia);
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound.get(), inertia);
  info.m_friction = 0.6f;
  info.m_linearSleepingThreshold = 0.05f;
  info.m_angularSleepingThreshold = 0.05f;
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b);
  b.body->setUserIndex2(kBodyTag);
  b.body->setUserIndex(filterLayer(rb.gameObject()));
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (rb.isKinematic) {
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.body->setActivationState(DISABLE_DEACTIVATION);
  }
  btVector3 lo, hi;
  b.compound->getAabb(btTransform::getIdentity(), lo, hi);
  b.halfSize = (hi - lo) * 0.5f;
  b.body->setWorldTransform(poseOf(rt, rb.centerOfMass));
  // A kinematic body without shapes (a walker's) meets nothing: out of Bullet's world it costs
  // the broadphase nothing, and the step still works out its velocity from its motion.
  if (rb.isKinematic && b.compound->getNumChildShapes() == 0) {
    shapeless_.add(b);
  } else {
    world_->addRigidBody(b.body.get());
    simulated_.add(b);
  }
  if (b.compound->getNumChildShapes() > 0) solids_.place(*b.body);
  b.body->setGravity(rb.useGravity ? toBt(gravity_) : btVector3(0, 0, 0));
  b.body->setLinearVelocity(v);
  b.body->setAngularVelocity(w);
  b.builtCom = rb.centerOfMass;
  b.builtMass = rb.mass;
  b.builtKinematic = rb.isKinematic;
  b.builtGravity = rb.useGravity;
  b.layer = rb.gameObject().layer;
  b.lastPosition = rt.position();
  b.lastRotation = rt.rotation();
  b.dirty = false;
}

void World::removeBody(Body& b) {
  solids_.remove(*b.body);
  if (b.shapelessAt >= 0) {
    shapeless_.remove(b);
    return;
  }
  world_->removeRigidBody(b.body.get());
  simulated_.remove(b);
}

// The body's own settings are plain fields, so they are compared once a step; bodies are few.
bool World::settingsChanged(const Body& b) const {
  const Rigidbody& rb = *b.rb;
  return !b.body || !(rb.centerOfMass == b.builtCom) || rb.isKinematic != b.builtKinematic ||
         rb.mass != b.builtMass || rb.useGravity != b.builtGravity ||
         b.layer != rb.gameObject().layer;
}

void World::syncBody(Body& b) {
  Rigidbody& rb = *b.rb;
  // A shifted centre of mass moves each child of the compound, and a kinematic switch changes mass
  // and flags, so both need a rebuild. Mass, layer, gravity and pose are changed in place below.
  if (b.dirty || !b.body || !(rb.centerOfMass == b.builtCom) ||
      rb.isKinematic != b.builtKinematic) {
    rebuildBody(b);
    return;
  }
  updateMass(b);
  if (b.layer != rb.gameObject().layer) {
    b.layer = rb.gameObject().layer;
    applyFilter(*b.body, filterLayer(rb.gameObject()));
  }
  b.builtGravity = rb.useGravity;
  b.body->setGravity(rb.useGravity ? toBt(gravity_) : btVector3(0, 0, 0));
  const engine::Transform& t = rb.transform();
  // A kinematic body always follows its transform. For a dynamic one, a pose that differs from
  // what writeBack last stored means something else moved the transform, so the body is teleported
  // there and woken; otherwise Bullet's own pose stands.
  if (rb.isKinematic || !(t.position() == b.lastPosition) || !(t.rotation() == b.lastRotation)) {
    b.body->setWorldTransform(poseOf(t, rb.centerOfMass));
    b.lastPosition = t.position();
    b.lastRotation = t.rotation();
    if (!rb.isKinematic) b.body->activate(true);
  }
}

void World::sync() {
  if (assignmentDirty_) assignColliders();
  // Syncing never queues more: it reads transforms and writes only Bullet objects.
  for (Follower f : pending_) {
    if (f.standalone) {
      f.standalone->queued = false;
      syncStandalone(*f.standalone);
    } else {
      f.body->queued = false;
      syncBody(*f.body);
    }
  }
  pending_.clear();
  addNewTriggers();
}

// The trigger tree is never rebalanced by a step, and triggers built in rows would grow it into
// a chain, each insert walking all of it. Added in bit-reversed order they arrive scattered and
// the tree stays shallow. Their bounds are the ones the insert computes.
void World::addNewTriggers() {
  std::size_t n = newTriggers_.size(), bits = 0;
  while ((std::size_t{1} << bits) < n) ++bits;
  for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
    std::size_t j = 0;
    for (std::size_t k = 0; k < bits; ++k) j |= ((i >> k) & 1u) << (bits - 1 - k);
    if (j < n) triggers_->addCollisionObject(newTriggers_[j]->object.get());
  }
  newTriggers_.clear();
}

void World::syncIfChanged() {
  // During the wheel pass a query works on the state synced at the start of the step, which also
  // keeps sync() from rebuilding bodies while wheels are using them.
  if (!inWheelPass_ && (assignmentDirty_ || !pending_.empty())) sync();
}

// Called from sync and from bodyOf, so a force applied right after rb.mass is changed already
// meets the new mass. A kinematic body keeps Bullet mass 0.
void World::updateMass(Body& b) {
  if (b.rb->mass == b.builtMass || b.builtKinematic) return;
  float mass = std::max(b.rb->mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
  b.body->setMassProps(mass, inertia);
  // setMassProps stores the inertia in the body's own axes; this turns it into the world-space
  // tensor the solver uses.
  b.body->updateInertiaTensor();
  b.builtMass = b.rb->mass;
}

World::Body* World::bodyOf(const Rigidbody& rb) {
  if (&rb != lastAsked_.first) {
    auto it = bodies_.find(&rb);
    if (it == bodies_.end()) return nullptr;
    lastAsked_ = {&rb, it->second.get()};
  }
  Body* b = lastAsked_.second;
  if (!b->body) sync();
  if (!b->body) return nullptr;
  updateMass(*b);
  return b;
}

btRigidBody* World::body(const Rigidbody& rb) {
  Body* b = bodyOf(rb);
  return b ? b->body.get() : nullptr;
}

Collider* World::colliderOf(const btCollisionObject* object, int childIndex) const {
  if (object->getUserIndex2() == kStandaloneTag) {
    return static_cast<Standalone*>(object->getUserPointer())->collider;
  }
  if (object->getUserIndex2() != kBodyTag) return nullptr;
  auto* b = static_cast<Body*>(object->getUserPointer());
  if (b->colliders.empty()) return nullptr;
  // Bullet passes -1 when it has no child to name; the body's first collider then stands in for
  // the whole body.
  if (childIndex < 0 || childIndex >= int(b->colliders.size())) return b->colliders.front();
  return b->colliders[childIndex];
}

Rigidbody* World::rigidbodyOf(const btCollisionObject* object) const {
  return object->getUserIndex2() == kBodyTag ? static_cast<Body*>(object->getUserPointer())->rb
                                             : nullptr;
}

void World::setGravity(Vector3 g) {
  gravity_ = g;
  // Flipping the remembered flag makes settingsChanged true for the body, which queues it, and
  // syncBody then sets the new gravity and the right flag.
  for (auto& [rb, b] : bodies_) b->builtGravity = !rb->useGravity;  // re-applied at the next step
}

void World::setLayerCollision(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= engine::kLayerCount || b >= engine::kLayerCount) {
    engine::Debug::LogError("Physics: layer out of range in IgnoreLayerCollision");
    return;
  }
  auto set = [&](int x, int y) {
    // The matrix is kept symmetric by setting both directions. Parting layers 3 and 5 clears bit 5
    // of matrix_[3] and bit 3 of matrix_[5].
    matrix_[x] = collide ? matrix_[x] | (1u << y) : matrix_[x] & ~(1u << y);
  };
  set(a, b);
  set(b, a);
  // Static triggers are left out because TriggerFinder asks layersCollide afresh on each search.
  // UsableLayer is used instead of filterLayer so a bad layer is not logged again here.
  for (auto& [c, s] : standalone_) {
    if (s->object && s->home == world_.get())
      applyFilter(*s->object, engine::UsableLayer(s->layer));
  }
  for (auto& [rb, b] : bodies_) {
    if (b->body) applyFilter(*b->body, engine::UsableLayer(b->layer));
  }
}

// ---- stepping ----

void World::applyDrag(float dt) {
  for (Body* b : simulated_.items) {
    const Rigidbody* rb = b->rb;
    if (rb->isKinematic || !b->body->isActive()) continue;
    b->body->setLinearVelocity(b->body->getLinearVelocity() / (1 + rb->drag * dt));
    b->body->setAngularVelocity(b->body->getAngularVelocity() / (1 + rb->angularDrag * dt));
  }
}

namespace {

// The first thing a swept shape moves into: not its own body, nothing it moves away from or
// along (the ground under a car) or already touches, only what its layer collides with.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  const World& world;
  const btCollisionObject* self;
  btVector3 motion;

  SweepCallback(const World& w, const btCollisionObject* s, const btVector3& from,
                const btVector3& to)
      : ClosestConvexResultCallback(from, to), world(w), self(s), motion(to - from) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return other != self && other->hasContactResponse() &&
           world.layersCollide(self->getUserIndex(), other->getUserIndex());
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Touching already at the start is the step's own contacts' business.
    if (n.dot(motion) >= 0 || r.m_hitFraction <= 0) return 1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }
};

}  // namespace

// A body that moved further in one step than its own half thickness could end up deeper in
// something than the way back out, and be pushed through it. Its shapes are swept along the step,
// and when they touch something it goes back to that point, keeping its velocity, so the next
// step's contact stops it. Bullet's own continuous collision skips compound shapes, and every body
// here is one.
void World::stopTunnelling() {
  for (Body* b : simulated_.items) {
    // Asleep after the step, it was asleep through it and did not move.
    if (b->rb->isKinematic || (!b->body->isActive() && passOverSleepers)) continue;
    btTransform end = b->body->getWorldTransform();
    btVector3 motion = end.getOrigin() - b->poseBefore.getOrigin();
    btScalar reach = b->halfSize[b->halfSize.minAxis()];
    if (motion.length2() <= reach * reach) continue;
    btScalar first = 1;
    for (int i = 0; i < b->compound->getNumChildShapes(); ++i) {
      btCollisionShape* shape = b->compound->getChildShape(i);
      if (!shape->isConvex()) continue;
      btTransform from = b->poseBefore * b->compound->getChildTransform(i);
      btTransform to = end * b->compound->getChildTransform(i);
      SweepCallback cb(*this, b->body.get(), from.getOrigin(), to.getOrigin());
      world_->convexSweepTest(static_cast<btConvexShape*>(shape), from, to, cb);
      if (cb.hasHit()) first = std::min(first, cb.m_closestHitFraction);
    }
    if (first >= 1) continue;
    btTransform at(b->poseBefore.getRotation().slerp(end.getRotation(), first),
                   b->poseBefore.getOrigin().lerp(end.getOrigin(), first));
    b->body->setWorldTransform(at);
    b->body->setInterpolationWorldTransform(at);
  }
}

void World::writeBack() {
  for (Body* b : simulated_.items) {
    Rigidbody* rb = b->rb;
    if (rb->isKinematic || !b->body->isActive()) continue;
    const btTransform& pose = b->body->getWorldTransform();
    math::Quaternion r = fromBt(pose.getRotation());
    engine::Transform& t = rb->transform();
    t.setRotation(r);
    t.setPosition(fromBt(pose.getOrigin()) - r * rb->centerOfMass);
    b->lastPosition = t.position();
    b->lastRotation = t.rotation();
  }
}

// A pair whose callbacks nobody on either side overrides is not kept: no events, no refs.
World::Pair* World::contactSlot(Collider* a, Collider* b) {
  bool trigger = a->isTrigger() || b->isTrigger();
  auto heard = static_cast<std::uint8_t>(
      (heardAbove(*a) | heardAbove(*b)) &
      (trigger ? engine::contact::kTrigger : engine::contact::kCollision));
  if (!heard) return nullptr;
  Pair& p = now_.add();
  p.key = {a, b};
  p.a = a;
  p.b = b;
  p.trigger = trigger;
  p.heard = heard;
  p.contacts.clear();
  return &p;
}

// Two standalone colliders, one a trigger, whose trigger callbacks nobody on either side
// overrides skip Bullet's narrow phase: a walker's capsule on the ground makes no manifold. Asked
// every step, so a listener added later makes the pair and hears its Enter.
void World::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                         const btDispatcherInfo& info) {
  auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (a->getUserIndex2() == kStandaloneTag && b->getUserIndex2() == kStandaloneTag &&
      (!a->hasContactResponse() || !b->hasContactResponse())) {
    if (!((heardOn(*a) | heardOn(*b)) & engine::contact::kTrigger)) {
      if (pair.m_algorithm) {
        pair.m_algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
      }
      return;
    }
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void World::Dispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* cache,
                                                  const btDispatcherInfo& info, btDispatcher*) {
  btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    btBroadphasePair& pair = pairs[i];
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->isActive() || b->isActive() || !world.passOverSleepers) {
      getNearCallback()(pair, *this, info);
    }
  }
}

void World::DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject()) continue;
    if (!body->isActive() && world.passOverSleepers) continue;
    body->applyDamping(timeStep);
    body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
  }
}

std::uint8_t World::heardOf(Standalone& s) {
  std::uint64_t now = engine::GameObject::contactVersion();
  if (s.heard.version != now) s.heard = {heardAbove(*s.collider), now};
  return s.heard.bits;
}

std::uint8_t World::heardOf(Body& b) {
  std::uint64_t now = engine::GameObject::contactVersion();
  if (b.heard.version != now) {
    std::uint8_t bits = 0;
    for (const Collider* c : b.colliders) bits |= heardAbove(*c);
    b.heard = {bits, now};
  }
  return b.heard.bits;
}

// Bullet sets every awake object's bounds before its pair search; a moving trigger's were set
// when it was synced since the last search, from the same pose, so setting them again would
// change nothing.
void World::DynamicsWorld::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (!o->isActive() && !m_forceUpdateAllAabbs) continue;
    if (world.passOverSleepers && o->getUserIndex2() == kStandaloneTag &&
        static_cast<const Standalone*>(o->getUserPointer())->boundsPass == world.pairSearches_) {
      continue;
    }
    updateSingleAabb(o);
  }
}

// The contact callbacks overridden on or above any collider of a Bullet object.
std::uint8_t World::heardOn(const btCollisionObject& object) {
  if (object.getUserIndex2() == kStandaloneTag) {
    return heardOf(*static_cast<Standalone*>(object.getUserPointer()));
  }
  if (object.getUserIndex2() != kBodyTag) return engine::contact::kAll;
  return heardOf(*static_cast<Body*>(object.getUserPointer()));
}

// A manifold keeps its two objects for life, so nobody hears it until the contact version
// moves on. The mark is the version plus one, in two companion ids that neither the sequential
// solver nor the dispatcher uses; a new manifold starts with both at zero, which no version marks.
static bool markedUnheard(const btPersistentManifold& m, std::uint64_t version) {
  std::uint64_t mark =
      std::uint32_t(m.m_companionIdA) | std::uint64_t(std::uint32_t(m.m_companionIdB)) << 32;
  return mark == version + 1;
}

static void markUnheard(btPersistentManifold& m, std::uint64_t version) {
  m.m_companionIdA = int(std::uint32_t(version + 1));
  m.m_companionIdB = int(std::uint32_t((version + 1) >> 32));
}

void World::findContacts() {
  std::uint64_t version = engine::GameObject::contactVersion();
  for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    // A resting pair nobody hears costs this and no more.
    if (m->getNumContacts() == 0 || markedUnheard(*m, version)) continue;
    if (!(heardOn(*m->getBody0()) | heardOn(*m->getBody1()))) {
      markUnheard(*m, version);
      continue;
    }
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > kTouchDistance) continue;
      Collider* a = colliderOf(m->getBody0(), pt.m_index0);
      Collider* b = colliderOf(m->getBody1(), pt.m_index1);
      if (!a || !b || a == b) continue;
      Vector3 normal = fromBt(pt.m_normalWorldOnB);
      Vector3 point = fromBt(pt.getPositionWorldOnB());
      if (b < a) {
        std::swap(a, b);
        normal = -normal;
        point = fromBt(pt.getPositionWorldOnA());
      }
      if (Pair* p = contactSlot(a, b))
        p->contacts.push_back({point, normal, float(pt.getDistance())});
    }
  }
}

// Collects the static triggers whose bounds a moving object's bounds touch.
struct World::TriggerFinder : btDbvt::ICollide, btCollisionWorld::ContactResultCallback {
  World& world;
  btCollisionObject* mover = nullptr;

  std::uint8_t moverHeard = 0;  // trigger callbacks overridden on or above the mover's colliders
  std::size_t firstSlot = 0;    // the mover's pairs start here

  // The threshold makes Bullet report points up to the touch distance apart, matching what
  // findContacts counts as touching.
  explicit TriggerFinder(World& w) : world(w) { m_closestDistanceThreshold = kTouchDistance; }

  void Process(const btDbvtNode* leaf) override {
    auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
    auto* trigger = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!world.layersCollide(mover->getUserIndex(), trigger->getUserIndex())) return;
    if (!moverHeard && !(heardOn(*trigger) & engine::contact::kTrigger)) return;
    world.triggers_->contactPairTest(mover, trigger, *this);
  }

  btScalar addSingleResult(btManifoldPoint& pt, const btCollisionObjectWrapper* a, int, int ia,
                           const btCollisionObjectWrapper* b, int, int ib) override {
    if (pt.getDistance() > kTouchDistance) return 0;
    Collider* ca = world.colliderOf(a->getCollisionObject(), ia);
    Collider* cb = world.colliderOf(b->getCollisionObject(), ib);
    if (ca && cb && ca != cb) world.addTriggerContact(ca, cb, firstSlot);
    return 0;
  }
};

void World::addTriggerContact(Collider* a, Collider* b, std::size_t firstSlot) {
  if (b < a) std::swap(a, b);
  // One shape pair can report several points; the pair counts once.
  for (std::size_t i = firstSlot; i < now_.size; ++i) {
    if (now_.items[i].key == PairKey{a, b}) return;
  }
  contactSlot(a, b);
}

void World::findTriggers() {
  if (triggers_->getNumCollisionObjects() == 0) return;
  TriggerFinder finder(*this);
  auto search = [&](btCollisionObject* mover, std::uint8_t heard) {
    finder.mover = mover;
    finder.moverHeard = heard & engine::contact::kTrigger;
    finder.firstSlot = now_.size;
    btVector3 low, high;
    mover->getCollisionShape()->getAabb(mover->getWorldTransform(), low, high);
    btVector3 margin(kTouchDistance, kTouchDistance, kTouchDistance);
    btDbvtVolume bounds = btDbvtVolume::FromMM(low - margin, high + margin);
    // Depth first, the second child before the first, as Bullet's own walk goes; a plain
    // vector's push stays inline, where Bullet's array calls out for each node.
    for (btDbvt& tree : triggerBroadphase_->m_sets) {
      if (tree.m_root) triggerStack_.push_back(tree.m_root);
      while (!triggerStack_.empty()) {
        const btDbvtNode* n = triggerStack_.back();
        triggerStack_.pop_back();
        if (!Intersect(n->volume, bounds)) continue;
        if (n->isleaf()) {
          finder.Process(n);
        } else {
          triggerStack_.push_back(n->childs[0]);
          triggerStack_.push_back(n->childs[1]);
        }
      }
    }
  };
  for (Body* b : simulated_.items) {
    if (!b->colliders.empty()) search(b->body.get(), heardOf(*b));
  }
  for (Standalone* s : movers_) search(s->object.get(), heardOf(*s));
}

void World::collectEvents() {
  auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
  std::sort(now_.begin(), now_.end(), byKey);
  auto velocityAt = [&](Collider* c, Vector3 point) {
    Rigidbody* rb = c->isTrigger() ? nullptr : c->attachedRigidbody();
    auto it = rb ? bodies_.find(rb) : bodies_.end();
    if (it == bodies_.end() || it->second->simulatedAt < 0) return Vector3{};
    const Body& b = *it->second;
    return fromBt(b.velocityBefore + b.spinBefore.cross(toBt(point) - b.centreBefore));
  };
  events_.size = 0;
  // Copied into kept slots field by field, so the contact lists reuse their capacity.
  auto add = [&](const Pair& p, Phase phase) {
    if (!(p.heard & callbackOf(p.trigger, static_cast<int>(phase)))) return;
    Event& e = events_.add();
    e.pair = p;
    e.phase = phase;
  };
  for (const Pair& p : pendingExits_) add(p, Phase::Exit);
  pendingExits_.size = 0;
  const Pair* before = pairs_.begin();
  for (Pair& p : now_) {
    if (!p.contacts.empty()) {
      Vector3 at = p.contacts.front().point;
      p.relativeVelocity = velocityAt(p.a.get(), at) - velocityAt(p.b.get(), at);
    }
    for (; before != pairs_.end() && before->key < p.key; ++before) add(*before, Phase::Exit);
    bool stays = before != pairs_.end() && before->key == p.key;
    if (stays) ++before;
    add(p, stays ? Phase::Stay : Phase::Enter);
  }
  for (; before != pairs_.end(); ++before) add(*before, Phase::Exit);
  std::swap(pairs_, now_);
  now_.size = 0;
}

void World::Step(float dt) {
  for (Body* b : bodyList_.items) {
    if (settingsChanged(*b)) queue({nullptr, b});
  }
  sync();
  applyDrag(dt);
  // Wheels only add forces, so their rays need not sync again.
  inWheelPass_ = true;
  wheelPass_.assign(wheels_.begin(), wheels_.end());
  WheelCollider::SimulateAll(wheelPass_, dt);
  inWheelPass_ = false;
  // Impact speeds come from the velocities before the solver resolves the contacts; a shapeless
  // body has no solid collider to meet anything with.
  for (Body* b : simulated_.items) {
    b->velocityBefore = b->body->getLinearVelocity();
    b->spinBefore = b->body->getAngularVelocity();
    b->centreBefore = b->body->getCenterOfMassPosition();
    b->poseBefore = b->body->getWorldTransform();
    b->activeBefore = b->body->isActive() || !passOverSleepers;
  }
  // Like Bullet's own contacts, triggers are met at the poses the step starts from.
  findTriggers();
  // As Bullet does for the kinematic bodies in its world at the start of its step.
  if (!btFuzzyZero(dt)) {
    for (Body* b : shapeless_.items) b->body->saveKinematicState(dt);
  }
  world_->stepSimulation(dt, 0, dt);
  ++pairSearches_;
  // The step moved the awake bodies' broadphase bounds; the grid follows them.
  solids_.placeBodies([](const btCollisionObject& o) {
    return static_cast<const Body*>(o.getUserPointer())->activeBefore;
  });
  stopTunnelling();
  writeBack();
  findContacts();
  collectEvents();
  for (std::size_t i = 0; i < events_.size; ++i)
    deliver(events_.items[i].pair, events_.items[i].phase);
}

// ---- callbacks ----

template <class Call>
void World::sendTo(Collider& self, std::uint8_t callback, Call call) {
  engine::GameObject* receivers[2] = {&self.gameObject(), nullptr};
  if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != receivers[0]) {
    receivers[1] = &rb->gameObject();
  }
  for (engine::GameObject* o : receivers) {
    if (!o || !(o->contactCallbacks() & callback) || !o->activeInHierarchy()) continue;
    // Refs, so a component a callback destroys is skipped; only for those that override it.
    targets_.clear();
    for (const auto& c : o->components()) {
      if (c->contactCallbacks() & callback) targets_.emplace_back(c.get());
    }
    for (std::size_t i = 0; i < targets_.size(); ++i) {
      if (engine::Component* t = targets_[i].get()) call(*t);
    }
  }
}

void World::deliver(const Pair& p, Phase phase) {
  Collider* a = p.a.get();
  Collider* b = p.b.get();
  if (!a || !b) return;
  std::uint8_t callback = callbackOf(p.trigger, static_cast<int>(phase));
  // A side nobody on it hears is skipped before its receivers are looked up.
  bool toA = heardAbove(*a) & callback, toB = heardAbove(*b) & callback;
  if (p.trigger) {
    auto send = [&](Collider& self, Collider& other) {
      sendTo(self, callback, [&](engine::Component& c) {
        if (phase == Phase::Enter) c.OnTriggerEnter(other);
        if (phase == Phase::Stay) c.OnTriggerStay(other);
        if (phase == Phase::Exit) c.OnTriggerExit(other);
      });
    };
    if (toA) send(*a, *b);
    if (toB) send(*b, *a);
    return;
  }
  auto send = [&](Collider& self, Collision& collision) {
    sendTo(self, callback, [&](engine::Component& c) {
      if (phase == Phase::Enter) c.OnCollisionEnter(collision);
      if (phase == Phase::Stay) c.OnCollisionStay(collision);
      if (phase == Phase::Exit) c.OnCollisionExit(collision);
    });
  };
  // Both are described before either side is called, as the step left them.
  if (toA) {
    forA_.collider = b;
    forA_.gameObject = &b->gameObject();
    forA_.rigidbody = b->attachedRigidbody();
    forA_.relativeVelocity = -p.relativeVelocity;
    forA_.contacts.assign(p.contacts.begin(), p.contacts.end());
  }
  if (toB) {
    forB_.collider = a;
    forB_.gameObject = &a->gameObject();
    forB_.rigidbody = a->attachedRigidbody();
    forB_.relativeVelocity = p.relativeVelocity;
    forB_.contacts.assign(p.contacts.begin(), p.contacts.end());
    for (ContactPoint& cp : forB_.contacts) cp.normal = -cp.normal;
  }
  if (toA) send(*a, forA_);
  if (toB) send(*b, forB_);
}

}  // namespace physics

// ---- queries ----

namespace physics {
namespace {

bool accepts(const Collider* c, const World::RayQuery& q) {
  return c && (q.layerMask & engine::LayerMask::Bit(c->gameObject().layer)) &&
         (q.hitTriggers || !c->isTrigger());
}

int uid(const btCollisionObject* object) { return object->getBroadphaseHandle()->m_uniqueId; }

struct RayCallback : btCollisionWorld::RayResultCallback {
  const World& world;
  World::RayQuery query;
  bool collectAll;
  Vector3 from, to;
  RaycastHit closest;
  std::vector<RaycastHit>* all;

  RayCallback(const World& w, const World::RayQuery& q, std::vector<RaycastHit>* hits, Vector3 a,
              Vector3 b)
      : world(w), query(q), from(a), to(b), all(hits) {
    // Selects Bullet's GJK ray cast for the shapes that ExactRay leaves to Bullet, such as the
    // bodies' compounds.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    // Triggers are turned away before the narrow phase, not after it: a walker's rays would
    // otherwise test every capsule around it.
    return object != query.ignore && (query.hitTriggers || object->hasContactResponse());
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = world.colliderOf(r.m_collisionObject, child);
    if (!accepts(c, query)) return m_closestHitFraction;
    // Of two equal hits the older object wins, whichever way the objects were walked.
    if (!all && m_collisionObject && r.m_hitFraction == m_closestHitFraction &&
        uid(r.m_collisionObject) > uid(m_collisionObject)) {
      return m_closestHitFraction;
    }
    btVector3 normal =
        normalInWorld ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit hit;
    hit.collider = c;
    hit.rigidbody = c->isTrigger() ? nullptr : world.rigidbodyOf(r.m_collisionObject);
    hit.point = Vector3::Lerp(from, to, r.m_hitFraction);
    hit.normal = fromBt(normal.normalized());
    hit.distance = Vector3::Distance(from, to) * r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    if (all) {
      all->push_back(hit);
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    closest = hit;
    return r.m_hitFraction;
  }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const World& world;
  World::RayQuery query;
  const btCollisionObject* probe;
  std::vector<Collider*> found;

  OverlapCallback(const World& w, const World::RayQuery& q, const btCollisionObject* p)
      : world(w), query(q), probe(p) {}

  // Overrides Bullet's group check; layers and triggers are sorted out in accepts once the
  // collider is known.
  bool needsCollision(btBroadphaseProxy*) const override { return true; }

  btScalar addSingleResult(btManifoldPoint& pt, const btCollisionObjectWrapper* a, int, int ia,
                           const btCollisionObjectWrapper* b, int, int ib) override {
    if (pt.getDistance() > 0) return 0;
    // Bullet may put the probe on either side, so the collider and its child index are taken from
    // the other one.
    bool aIsProbe = a->getCollisionObject() == probe;
    const btCollisionObjectWrapper* other = aIsProbe ? b : a;
    Collider* c = world.colliderOf(other->getCollisionObject(), aIsProbe ? ib : ia);
    if (accepts(c, query) && std::find(found.begin(), found.end(), c) == found.end()) {
      found.push_back(c);
    }
    return 0;
  }
};

}  // namespace

bool RayHitsBox(const btVector3& from, const btVector3& to, const btTransform& pose,
                const btVector3& half, btVector3& normal, btScalar& fraction) {
  btVector3 p = pose.invXform(from), d = pose.invXform(to) - p;
  btScalar enter = 0, leave = 1;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) {
      if (btFabs(p[i]) > half[i]) return false;
      continue;
    }
    btScalar t1 = (-half[i] - p[i]) / d[i], t2 = (half[i] - p[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) enter = t1, axis = i;
    leave = std::min(leave, t2);
    if (enter > leave) return false;
  }
  if (axis < 0) return false;
  btVector3 local(0, 0, 0);
  local[axis] = d[axis] > 0 ? -1 : 1;
  normal = pose.getBasis() * local;
  fraction = enter;
  return true;
}

namespace {

// Bullet's broadphase walk along a ray, with an exact test for boxes and planes: the generic
// convex test is slow and lands a few millimetres off, which a wheel feels as drift. Other shapes
// (bodies' compounds) still get Bullet's own test.
struct ExactRay : btBroadphaseRayCallback {
  btVector3 from, to;
  btCollisionWorld::RayResultCallback& result;

  ExactRay(const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback& cb)
      : from(a), to(b), result(cb) {
    btVector3 dir = (b - a).normalized();
    for (int i = 0; i < 3; ++i) {
      // A ray running along an axis plane has zero components, so a large number stands in for the
      // infinite inverse. The signs tell the tree walk which side of a bound the ray meets first.
      m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(b - a);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    test(*static_cast<btCollisionObject*>(proxy->m_clientObject));
    return true;
  }

  void test(const btCollisionObject& o) {
    auto* object = const_cast<btCollisionObject*>(&o);
    if (!result.needsCollision(object->getBroadphaseHandle())) return;
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& pose = object->getWorldTransform();
    btVector3 normal;
    btScalar fraction;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      const auto* box = static_cast<const btBoxShape*>(shape);
      if (hitBox(pose, box->getHalfExtentsWithMargin(), normal, fraction))
        report(object, normal, fraction);
    } else if (shape->getShapeType() == STATIC_PLANE_PROXYTYPE) {
      const auto* plane = static_cast<const btStaticPlaneShape*>(shape);
      if (hitPlane(pose, plane->getPlaneNormal(), plane->getPlaneConstant(), normal, fraction)) {
        report(object, normal, fraction);
      }
    } else {
      btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
      btCollisionWorld::rayTestSingle(a, b, object, shape, pose, result);
    }
  }

  bool hitBox(const btTransform& pose, const btVector3& half, btVector3& normal,
              btScalar& fraction) const {
    return RayHitsBox(from, to, pose, half, normal, fraction);
  }
  bool hitPlane(const btTransform& pose, const btVector3& n, btScalar c, btVector3& normal,
                btScalar& fraction) const {
    btVector3 p = pose.invXform(from), d = pose.invXform(to) - p;
    btScalar above = n.dot(p) - c, towards = n.dot(d);
    if (above < 0 || towards >= 0 || above > -towards) return false;
    normal = pose.getBasis() * n;
    fraction = above / -towards;
    return true;
  }
  void report(const btCollisionObject* object, const btVector3& normal, btScalar fraction) {
    if (fraction > result.m_closestHitFraction) return;
    btCollisionWorld::LocalRayResult r(object, nullptr, normal, fraction);
    result.addSingleResult(r, true);
  }
};

void exactRayTest(btCollisionWorld& world, Vector3 origin, Vector3 to,
                  btCollisionWorld::RayResultCallback& cb) {
  ExactRay ray(toBt(origin), toBt(to), cb);
  world.getBroadphase()->rayTest(ray.from, ray.to, ray);
}

}  // namespace

bool World::raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                    const RayQuery& q, RaycastHit& hit) {
  syncIfChanged();
  Vector3 to = origin + direction.normalized() * std::min(maxDistance, kLongRay);
  RayCallback cb(*this, q, nullptr, origin, to);
  ExactRay ray(toBt(origin), toBt(to), cb);
  bool gridded =
      rayGrid && !q.hitTriggers &&
      solids_.forEachOnRay(ray, ray.from, ray.to, [&](const btCollisionObject& o) { ray.test(o); });
  if (!gridded) {
    ++raysWalked_;
    world_->getBroadphase()->rayTest(ray.from, ray.to, ray);
    if (q.hitTriggers) exactRayTest(*triggers_, origin, to, cb);
  }
  if (!cb.hasHit()) return false;
  hit = cb.closest;
  return true;
}

std::vector<RaycastHit> World::raycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                          const RayQuery& q) {
  syncIfChanged();
  Vector3 to = origin + direction.normalized() * std::min(maxDistance, kLongRay);
  std::vector<RaycastHit> hits;
  RayCallback cb(*this, q, &hits, origin, to);
  ++raysWalked_;
  exactRayTest(*world_, origin, to, cb);
  if (q.hitTriggers) exactRayTest(*triggers_, origin, to, cb);
  std::sort(hits.begin(), hits.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

std::vector<Collider*> World::overlapSphere(Vector3 center, float radius, const RayQuery& q) {
  syncIfChanged();
  // A radius of zero or less becomes a tiny sphere, so the query still works as a point test.
  btSphereShape sphere(std::max(radius, 1e-4f));
  // The probe lives on the stack and is never added to a world; contactTest only reads its shape
  // and pose.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
  OverlapCallback cb(*this, q, &probe);
  world_->contactTest(&probe, cb);
  if (q.hitTriggers) triggers_->contactTest(&probe, cb);
  return cb.found;
}

}  // namespace physics
