#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/Layers.h"
#include "platform/math/Vector.h"

namespace engine {
class Transform;
}

namespace physics {

using math::Vector3;

class Collider;
class Rigidbody;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// One ray hit; valid for the frame it was made in.
struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  engine::Transform* transform() const;
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Everything but the "Ignore Raycast" layer.
inline constexpr std::uint32_t kDefaultRaycastLayers = ~engine::LayerMask::Bit(2);

// Queries and world settings. Layers collide with each other unless told otherwise.
class Physics {
 public:
  static Vector3 gravity();
  static void setGravity(Vector3 g);
  // Whether queries hit triggers when they ask for UseGlobal.
  static bool queriesHitTriggers();
  static void setQueriesHitTriggers(bool hit);

  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every hit along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(
      Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
      std::uint32_t layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapSphere(
      Vector3 center, float radius, std::uint32_t layerMask = engine::LayerMask::kEverything,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

}  // namespace physics
