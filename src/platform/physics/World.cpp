#include "platform/physics/World.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace physics {
namespace {

constexpr int kStandaloneTag = 1;
constexpr int kBodyTag = 2;
constexpr float kLongRay = 100000.0f;
// Bullet keeps points a little apart as contacts; only these count as touching.
constexpr float kTouchDistance = 0.005f;

Vector3 absScale(Vector3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

std::unique_ptr<btCollisionShape> makeShape(const ShapeSpec& outline, Vector3 scale) {
  switch (outline.kind) {
    case ShapeSpec::Kind::Box:
      return std::make_unique<btBoxShape>(toBt(Vector3::Scale(outline.size, scale) * 0.5f));
    case ShapeSpec::Kind::Sphere:
      return std::make_unique<btSphereShape>(outline.size.x * std::max({scale.x, scale.y, scale.z}));
    case ShapeSpec::Kind::Capsule: {
      float axisScale = outline.axis == 0 ? scale.x : outline.axis == 2 ? scale.z : scale.y;
      float radius = outline.size.x * std::max({scale.x, scale.y, scale.z});
      float straight = std::max(0.0f, outline.size.y * axisScale - 2 * radius);
      if (outline.axis == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
      if (outline.axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
      return std::make_unique<btCapsuleShape>(radius, straight);
    }
  }
  return nullptr;
}

btTransform poseOf(const engine::Transform& t, Vector3 localOffset) {
  math::Quaternion r = t.rotation();
  Vector3 p = t.position() + r * Vector3::Scale(localOffset, t.lossyScale());
  return btTransform(toBt(r), toBt(p));
}

// Pairs only between layers that collide, and never between two static objects.
struct LayerFilter : btOverlapFilterCallback {
  const World* world;
  explicit LayerFilter(const World* w) : world(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
    if (a->isStaticObject() && b->isStaticObject()) return false;
    return world->layersCollide(a->getUserIndex(), b->getUserIndex());
  }
};

}  // namespace

World& World::get() {
  // The engine owns the world and destroys it after the scenes, so it outlives every collider.
  engine::Engine& engine = engine::Engine::get();
  World& world = engine.service<World>();
  engine.setPhysicsSystem(&world);
  return world;
}

World::~World() {
  // Scenes dropped at exit leave their objects here without being disabled.
  for (auto& [collider, s] : standalone_) {
    if (s->object) world_->removeCollisionObject(s->object.get());
  }
  for (auto& [rb, b] : bodies_) {
    if (b->body) world_->removeRigidBody(b->body.get());
  }
}

World::World()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())) {
  std::fill(std::begin(matrix_), std::end(matrix_), engine::LayerMask::kEverything);
  filter_ = std::make_unique<LayerFilter>(this);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  world_->setForceUpdateAllAabbs(false);
  world_->setGravity(btVector3(0, 0, 0));  // each body carries its own gravity
}

// ---- registration ----

void World::add(Collider& c) {
  colliders_.push_back(&c);
  assignmentDirty_ = true;
}

void World::remove(Collider& c) {
  std::erase(colliders_, &c);
  if (auto it = standalone_.find(&c); it != standalone_.end()) {
    if (it->second->object) world_->removeCollisionObject(it->second->object.get());
    standalone_.erase(it);
  }
  for (auto& [rb, b] : bodies_) {
    if (std::find(b->colliders.begin(), b->colliders.end(), &c) != b->colliders.end()) {
      b->dirty = true;
    }
  }
  forgetPairsOf(c);
  assignmentDirty_ = true;
}

void World::add(Rigidbody& rb) {
  auto b = std::make_unique<Body>();
  b->rb = &rb;
  bodies_[&rb] = std::move(b);
  assignmentDirty_ = true;
}

void World::remove(Rigidbody& rb) {
  auto it = bodies_.find(&rb);
  if (it == bodies_.end()) return;
  if (it->second->body) world_->removeRigidBody(it->second->body.get());
  bodies_.erase(it);
  assignmentDirty_ = true;
}

void World::add(WheelCollider& w) { wheels_.push_back(&w); }
void World::remove(WheelCollider& w) { std::erase(wheels_, &w); }

void World::forgetPairsOf(const Collider& c) {
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->first.a == &c || it->first.b == &c) {
      pendingExits_.push_back(std::move(it->second));
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- building Bullet objects ----

void World::assignColliders() {
  assignmentDirty_ = false;
  std::unordered_map<const Rigidbody*, std::vector<Collider*>> owned;
  for (Collider* c : colliders_) {
    Rigidbody* rb = c->isTrigger ? nullptr : c->attachedRigidbody();
    if (rb && bodies_.count(rb)) {
      owned[rb].push_back(c);
      if (auto it = standalone_.find(c); it != standalone_.end()) {
        if (it->second->object) world_->removeCollisionObject(it->second->object.get());
        standalone_.erase(it);
      }
    } else if (!standalone_.count(c)) {
      auto s = std::make_unique<Standalone>();
      s->collider = c;
      s->ref = c;
      standalone_[c] = std::move(s);
    }
  }
  for (auto& [rb, b] : bodies_) {
    std::vector<Collider*>& list = owned[rb];
    if (list != b->colliders) {
      b->colliders = list;
      b->dirty = true;
    }
  }
}

void World::applyFilter(btCollisionObject& object, int layer) {
  object.setUserIndex(layer);
  if (object.getBroadphaseHandle()) {
    world_->getPairCache()->cleanProxyFromPairs(object.getBroadphaseHandle(), dispatcher_.get());
  }
}

void World::syncStandalone(Standalone& s) {
  Collider& c = *s.collider;
  const engine::Transform& t = c.transform();
  ShapeSpec outline = c.shape();
  Vector3 scale = absScale(t.lossyScale());
  bool trigger = c.isTrigger;
  bool moving = trigger && c.attachedRigidbody();
  if (!s.object || !(outline == s.outline) || !(scale == s.scale) ||
      trigger != bool(s.object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
    if (s.object) world_->removeCollisionObject(s.object.get());
    s.outline = outline;
    s.scale = scale;
    s.shape = makeShape(outline, scale);
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    int flags =
        moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.object->setCollisionFlags(flags);
    if (moving) s.object->setActivationState(DISABLE_DEACTIVATION);
    s.object->setUserPointer(&s);
    s.object->setUserIndex2(kStandaloneTag);
    s.object->setUserIndex(c.gameObject().layer);
    s.object->setWorldTransform(poseOf(t, c.center));
    s.layer = c.gameObject().layer;
    world_->addCollisionObject(s.object.get());
    world_->updateSingleAabb(s.object.get());
    return;
  }
  if (s.layer != c.gameObject().layer) {
    s.layer = c.gameObject().layer;
    applyFilter(*s.object, s.layer);
  }
  btTransform pose = poseOf(t, c.center);
  if (!(pose.getOrigin() == s.object->getWorldTransform().getOrigin()) ||
      !(pose.getRotation() == s.object->getWorldTransform().getRotation())) {
    s.object->setWorldTransform(pose);
    world_->updateSingleAabb(s.object.get());
  }
}

void World::rebuildBody(Body& b) {
  Rigidbody& rb = *b.rb;
  btVector3 v(0, 0, 0), w(0, 0, 0);
  if (b.body) {
    v = b.body->getLinearVelocity();
    w = b.body->getAngularVelocity();
    world_->removeRigidBody(b.body.get());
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
    Vector3 world = ct.TransformPoint(c->center);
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
  b.body->setUserIndex(rb.gameObject().layer);
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (rb.isKinematic) {
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.body->setActivationState(DISABLE_DEACTIVATION);
  }
  b.body->setCcdMotionThreshold(0.5f);
  b.body->setCcdSweptSphereRadius(0.2f);
  b.body->setWorldTransform(poseOf(rt, rb.centerOfMass));
  world_->addRigidBody(b.body.get());
  b.body->setGravity(rb.useGravity ? toBt(gravity_) : btVector3(0, 0, 0));
  b.body->setLinearVelocity(v);
  b.body->setAngularVelocity(w);
  b.builtCom = rb.centerOfMass;
  b.builtMass = rb.mass;
  b.builtKinematic = rb.isKinematic;
  b.layer = rb.gameObject().layer;
  b.lastPosition = rt.position();
  b.lastRotation = rt.rotation();
  b.dirty = false;
}

void World::syncBody(Body& b) {
  Rigidbody& rb = *b.rb;
  for (std::size_t i = 0; i < b.colliders.size() && !b.dirty; ++i) {
    if (b.colliders[i]->isTrigger) assignmentDirty_ = true;
    b.dirty = !(b.colliders[i]->shape() == b.outlines[i]);
  }
  if (b.dirty || !b.body || !(rb.centerOfMass == b.builtCom) ||
      rb.isKinematic != b.builtKinematic) {
    rebuildBody(b);
    return;
  }
  updateMass(b);
  if (b.layer != rb.gameObject().layer) {
    b.layer = rb.gameObject().layer;
    applyFilter(*b.body, b.layer);
  }
  b.body->setGravity(rb.useGravity ? toBt(gravity_) : btVector3(0, 0, 0));
  const engine::Transform& t = rb.transform();
  if (rb.isKinematic || !(t.position() == b.lastPosition) || !(t.rotation() == b.lastRotation)) {
    b.body->setWorldTransform(poseOf(t, rb.centerOfMass));
    b.lastPosition = t.position();
    b.lastRotation = t.rotation();
    if (!rb.isKinematic) b.body->activate(true);
  }
}

void World::sync() {
  if (assignmentDirty_) assignColliders();
  for (auto& [rb, b] : bodies_) syncBody(*b);
  if (assignmentDirty_) assignColliders();  // a collider became a trigger
  for (auto& [c, s] : standalone_) syncStandalone(*s);
}

void World::updateMass(Body& b) {
  if (b.rb->mass == b.builtMass || b.builtKinematic) return;
  float mass = std::max(b.rb->mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
  b.body->setMassProps(mass, inertia);
  b.body->updateInertiaTensor();
  b.builtMass = b.rb->mass;
}

World::Body* World::bodyOf(const Rigidbody& rb) {
  auto it = bodies_.find(&rb);
  if (it == bodies_.end()) return nullptr;
  if (!it->second->body) sync();
  if (!it->second->body) return nullptr;
  updateMass(*it->second);
  return it->second.get();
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
  if (childIndex < 0 || childIndex >= int(b->colliders.size())) return b->colliders.front();
  return b->colliders[childIndex];
}

void World::setGravity(Vector3 g) { gravity_ = g; }

void World::setLayerCollision(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= engine::kLayerCount || b >= engine::kLayerCount) {
    engine::Debug::LogError("Physics: layer out of range in IgnoreLayerCollision");
    return;
  }
  auto set = [&](int x, int y) {
    matrix_[x] = collide ? matrix_[x] | (1u << y) : matrix_[x] & ~(1u << y);
  };
  set(a, b);
  set(b, a);
  for (auto& [c, s] : standalone_) {
    if (s->object) applyFilter(*s->object, s->layer);
  }
  for (auto& [rb, b] : bodies_) {
    if (b->body) applyFilter(*b->body, b->layer);
  }
}

// ---- stepping ----

void World::applyDrag(float dt) {
  for (auto& [rb, b] : bodies_) {
    if (!b->body || rb->isKinematic || !b->body->isActive()) continue;
    b->body->setLinearVelocity(b->body->getLinearVelocity() / (1 + rb->drag * dt));
    b->body->setAngularVelocity(b->body->getAngularVelocity() / (1 + rb->angularDrag * dt));
  }
}

void World::writeBack() {
  for (auto& [rb, b] : bodies_) {
    if (!b->body || rb->isKinematic || !b->body->isActive()) continue;
    const btTransform& pose = b->body->getWorldTransform();
    math::Quaternion r = fromBt(pose.getRotation());
    engine::Transform& t = rb->transform();
    t.setRotation(r);
    t.setPosition(fromBt(pose.getOrigin()) - r * rb->centerOfMass);
    b->lastPosition = t.position();
    b->lastRotation = t.rotation();
  }
}

void World::findContacts(std::map<PairKey, Pair>& now) {
  for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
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
      Pair& p = now[{a, b}];
      if (p.contacts.empty()) {
        p.a = a;
        p.b = b;
        p.trigger = a->isTrigger || b->isTrigger;
      }
      p.contacts.push_back({point, normal, float(pt.getDistance())});
    }
  }
}

void World::Step(float dt) {
  sync();
  applyDrag(dt);
  // Wheels only add forces, so their rays need not sync again: a sync per ray costs a pass
  // over every object, which made the step quadratic in the number of cars.
  inWheelPass_ = true;
  for (WheelCollider* w : std::vector<WheelCollider*>(wheels_)) w->Simulate(dt);
  inWheelPass_ = false;
  // Impact speeds come from the velocities before the solver resolves the contacts.
  for (auto& [rb, b] : bodies_) {
    if (!b->body) continue;
    b->velocityBefore = b->body->getLinearVelocity();
    b->spinBefore = b->body->getAngularVelocity();
    b->centreBefore = b->body->getCenterOfMassPosition();
  }
  world_->stepSimulation(dt, 0, dt);
  writeBack();

  std::map<PairKey, Pair> now;
  findContacts(now);
  auto velocityAt = [&](Collider* c, Vector3 point) {
    Rigidbody* rb = c->isTrigger ? nullptr : c->attachedRigidbody();
    auto it = rb ? bodies_.find(rb) : bodies_.end();
    if (it == bodies_.end() || !it->second->body) return Vector3{};
    const Body& b = *it->second;
    return fromBt(b.velocityBefore + b.spinBefore.cross(toBt(point) - b.centreBefore));
  };
  std::vector<std::pair<Pair, Phase>> events;
  for (Pair& p : pendingExits_) events.emplace_back(std::move(p), Phase::Exit);
  pendingExits_.clear();
  for (auto& [key, p] : now) {
    Vector3 at = p.contacts.front().point;
    p.relativeVelocity = velocityAt(p.a.get(), at) - velocityAt(p.b.get(), at);
    events.emplace_back(p, pairs_.count(key) ? Phase::Stay : Phase::Enter);
  }
  for (auto& [key, p] : pairs_) {
    if (!now.count(key)) events.emplace_back(p, Phase::Exit);
  }
  pairs_ = std::move(now);
  for (auto& [p, phase] : events) deliver(p, phase);
}

// ---- callbacks ----

namespace {

std::vector<engine::GameObject*> receiversOf(Collider& c) {
  std::vector<engine::GameObject*> out{&c.gameObject()};
  if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject()) {
    out.push_back(&rb->gameObject());
  }
  return out;
}

template <class Call>
void sendTo(Collider& self, Call call) {
  for (engine::GameObject* o : receiversOf(self)) {
    if (!o->activeInHierarchy()) continue;
    std::vector<engine::Ref<engine::Component>> targets;
    for (const auto& c : o->components()) targets.emplace_back(c.get());
    for (auto& t : targets) {
      if (t) call(*t);
    }
  }
}

}  // namespace

void World::deliver(const Pair& p, Phase phase) {
  Collider* a = p.a.get();
  Collider* b = p.b.get();
  if (!a || !b) return;
  if (p.trigger) {
    auto send = [phase](Collider& self, Collider& other) {
      sendTo(self, [&](engine::Component& c) {
        if (phase == Phase::Enter) c.OnTriggerEnter(other);
        if (phase == Phase::Stay) c.OnTriggerStay(other);
        if (phase == Phase::Exit) c.OnTriggerExit(other);
      });
    };
    send(*a, *b);
    send(*b, *a);
    return;
  }
  auto send = [phase](Collider& self, Collision collision) {
    sendTo(self, [&](engine::Component& c) {
      if (phase == Phase::Enter) c.OnCollisionEnter(collision);
      if (phase == Phase::Stay) c.OnCollisionStay(collision);
      if (phase == Phase::Exit) c.OnCollisionExit(collision);
    });
  };
  Collision forA{b, &b->gameObject(), b->attachedRigidbody(), -p.relativeVelocity, p.contacts};
  Collision forB{a, &a->gameObject(), a->attachedRigidbody(), p.relativeVelocity, p.contacts};
  for (ContactPoint& cp : forB.contacts) cp.normal = -cp.normal;
  send(*a, forA);
  send(*b, forB);
}

}  // namespace physics

// ---- queries ----

namespace physics {
namespace {

bool accepts(const Collider* c, const World::RayQuery& q) {
  return c && (q.layerMask >> c->gameObject().layer & 1u) && (q.hitTriggers || !c->isTrigger);
}

struct RayCallback : btCollisionWorld::RayResultCallback {
  const World& world;
  World::RayQuery query;
  bool collectAll;
  Vector3 from, to;
  std::vector<RaycastHit> hits;

  RayCallback(const World& w, const World::RayQuery& q, bool all, Vector3 a, Vector3 b)
      : world(w), query(q), collectAll(all), from(a), to(b) {
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return static_cast<btCollisionObject*>(proxy->m_clientObject) != query.ignore;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = world.colliderOf(r.m_collisionObject, child);
    if (!accepts(c, query)) return m_closestHitFraction;
    btVector3 normal =
        normalInWorld ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit hit;
    hit.collider = c;
    hit.rigidbody = c->isTrigger ? nullptr : c->attachedRigidbody();
    hit.point = Vector3::Lerp(from, to, r.m_hitFraction);
    hit.normal = fromBt(normal.normalized());
    hit.distance = Vector3::Distance(from, to) * r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    if (collectAll) {
      hits.push_back(hit);
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    hits.assign(1, hit);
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

  bool needsCollision(btBroadphaseProxy*) const override { return true; }

  btScalar addSingleResult(btManifoldPoint& pt, const btCollisionObjectWrapper* a, int, int ia,
                           const btCollisionObjectWrapper* b, int, int ib) override {
    if (pt.getDistance() > 0) return 0;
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

bool World::raycast(Vector3 origin, Vector3 direction, float maxDistance, const RayQuery& q,
                    RaycastHit& hit) {
  if (!inWheelPass_) sync();
  Vector3 to = origin + direction.normalized() * std::min(maxDistance, kLongRay);
  RayCallback cb(*this, q, false, origin, to);
  world_->rayTest(toBt(origin), toBt(to), cb);
  if (cb.hits.empty()) return false;
  hit = cb.hits.front();
  return true;
}

std::vector<RaycastHit> World::raycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                          const RayQuery& q) {
  sync();
  Vector3 to = origin + direction.normalized() * std::min(maxDistance, kLongRay);
  RayCallback cb(*this, q, true, origin, to);
  world_->rayTest(toBt(origin), toBt(to), cb);
  std::sort(cb.hits.begin(), cb.hits.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return cb.hits;
}

std::vector<Collider*> World::overlapSphere(Vector3 center, float radius, const RayQuery& q) {
  sync();
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
  OverlapCallback cb(*this, q, &probe);
  world_->contactTest(&probe, cb);
  return cb.found;
}

}  // namespace physics
