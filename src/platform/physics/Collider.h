#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/math/Vector.h"

namespace physics {

using math::Vector3;

class Rigidbody;

// What a collider's shape is, in its own object's frame before scale.
struct ShapeSpec {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vector3 size;  // box: full size; sphere: radius in x; capsule: radius in x, height in y
  int axis = 1;  // capsule direction: 0 x, 1 y, 2 z
  bool operator==(const ShapeSpec&) const = default;
};

// A solid or trigger volume. With an enabled Rigidbody on itself or an ancestor a solid collider
// moves with that body; otherwise it is static and follows its transform.
class Collider : public engine::Component {
 public:
  bool isTrigger = false;
  Vector3 center;

  Rigidbody* attachedRigidbody() const;
  virtual ShapeSpec shape() const = 0;

  void OnEnable() override;
  void OnDisable() override;
};

class BoxCollider : public Collider {
 public:
  Vector3 size = Vector3::one();
  ShapeSpec shape() const override { return {ShapeSpec::Kind::Box, size}; }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ShapeSpec shape() const override { return {ShapeSpec::Kind::Sphere, {radius, 0, 0}}; }
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0 x, 1 y, 2 z
  ShapeSpec shape() const override {
    return {ShapeSpec::Kind::Capsule, {radius, height, 0}, direction};
  }
};

struct ContactPoint {
  Vector3 point;
  Vector3 normal;  // points from the other collider towards this one
  float separation = 0;
};

// What a collision callback receives: the other side, seen from the receiver.
struct Collision {
  Collider* collider = nullptr;
  engine::GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;
  Vector3 relativeVelocity;  // the other side's velocity minus the receiver's, at contact
  std::vector<ContactPoint> contacts;
};

}  // namespace physics
