/*
 * Static front for scene queries and world-wide settings, holding no state of its own. Ray calls
 * first reject a zero direction, then pack the layer mask and trigger choice into a
 * World::RayQuery and hand it to the World. Settings are read from and written to that same World,
 * so a change to the global trigger flag affects later UseGlobal queries.
 */
#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/physics/World.h"

namespace physics {
namespace {

World::RayQuery query(std::uint32_t mask, QueryTriggerInteraction triggers) {
  World::RayQuery q;
  q.layerMask = mask;
  // The global flag is read on each call and counts only for UseGlobal; Ignore and Collide
  // override it either way.
  q.hitTriggers =
      triggers == QueryTriggerInteraction::Collide ||
      (triggers == QueryTriggerInteraction::UseGlobal && World::get().queriesHitTriggers);
  return q;
}

// The squared length is tested, so a direction so tiny that its squares underflow to 0 is refused
// too, as is one with a NaN. The direction is not normalised here.
bool validRay(Vector3 direction) {
  if (direction.sqrMagnitude() > 0) return true;
  engine::Debug::LogError("Physics.Raycast: the direction is zero");
  return false;
}

}  // namespace

// Null when the hit has no collider, as in a default-constructed RaycastHit.
engine::Transform* RaycastHit::transform() const {
  return collider ? &collider->transform() : nullptr;
}

Vector3 Physics::gravity() { return World::get().gravity(); }
void Physics::setGravity(Vector3 g) { World::get().setGravity(g); }
bool Physics::queriesHitTriggers() { return World::get().queriesHitTriggers; }
void Physics::setQueriesHitTriggers(bool hit) { World::get().queriesHitTriggers = hit; }

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  if (!validRay(direction)) return false;
  return World::get().raycast(origin, direction, maxDistance, query(layerMask, triggers), hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  // The hit is filled in and dropped; only the yes or no is returned.
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            std::uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
  if (!validRay(direction)) return {};
  return World::get().raycastAll(origin, direction, maxDistance, query(layerMask, triggers));
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, std::uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
  return World::get().overlapSphere(center, radius, query(layerMask, triggers));
}

// The World stores whether layers collide, the opposite of ignoring, hence the negation here and
// in the getter.
void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  World::get().setLayerCollision(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  // Out-of-range layers are answered here as not ignored, before the World is asked.
  if (layer1 < 0 || layer2 < 0 || layer1 >= engine::kLayerCount || layer2 >= engine::kLayerCount) {
    return false;
  }
  return !World::get().layersCollide(layer1, layer2);
}

}  // namespace physics
