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
// moves with that body; otherwise it is static and follows its transform. Its settings go through
// setters so the physics world hears of each change instead of checking every collider each step.
class Collider : public engine::Component {
 public:
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  Vector3 center() const { return center_; }
  void setCenter(Vector3 center);
  const ShapeSpec& shape() const { return shape_; }

  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Collider(ShapeSpec shape) : shape_(shape) {}
  void setShape(ShapeSpec shape);

 private:
  void changed();

  bool isTrigger_ = false;
  Vector3 center_;
  ShapeSpec shape_;
};

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider({ShapeSpec::Kind::Box, Vector3::one()}) {}
  Vector3 size() const { return shape().size; }
  void setSize(Vector3 size) { setShape({ShapeSpec::Kind::Box, size}); }
};

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider({ShapeSpec::Kind::Sphere, {0.5f, 0, 0}}) {}
  float radius() const { return shape().size.x; }
  void setRadius(float radius) { setShape({ShapeSpec::Kind::Sphere, {radius, 0, 0}}); }
};

class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() : Collider({ShapeSpec::Kind::Capsule, {0.5f, 2.0f, 0}, 1}) {}
  float radius() const { return shape().size.x; }
  float height() const { return shape().size.y; }
  int direction() const { return shape().axis; }  // 0 x, 1 y, 2 z
  void setRadius(float radius) {
    setShape({ShapeSpec::Kind::Capsule, {radius, height(), 0}, direction()});
  }
  void setHeight(float height) {
    setShape({ShapeSpec::Kind::Capsule, {radius(), height, 0}, direction()});
  }
  void setDirection(int axis) {
    setShape({ShapeSpec::Kind::Capsule, {radius(), height(), 0}, axis});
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
