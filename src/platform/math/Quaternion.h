#pragma once

#include <cmath>

#include "platform/math/Vector.h"

namespace math {

// Unit quaternion. Euler angles are in degrees and applied z, then x, then y (roll, pitch, yaw),
// the usual convention for a y-up, z-forward, left-handed world.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  static Quaternion Euler(Vector3 degrees);
  static Quaternion Euler(float x, float y, float z) { return Euler({x, y, z}); }
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
  static float Angle(Quaternion a, Quaternion b);
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);

  // Each angle in [0, 360).
  Vector3 eulerAngles() const;

  // In the header: every transform calls them, often several times a frame per object.
  Quaternion normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    return m > 0 ? Quaternion{x / m, y / m, z / m, w / m} : identity();
  }
  constexpr Quaternion operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  constexpr Vector3 operator*(Vector3 v) const {
    const Vector3 u{x, y, z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  bool operator==(const Quaternion&) const = default;
};

}  // namespace math
