/*
 * Builds rotations from an axis and angle, Euler angles or a look direction, and measures, blends
 * and converts them back to angles. Euler and eulerAngles must keep the same axis order, since one
 * undoes the other.
 */
#include "platform/math/Quaternion.h"

#include <algorithm>

namespace math {
namespace {

// Maps -90 to 270 and 360 to 0.
float wrapDegrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  // fmod can hand back 360 after rounding a tiny negative value.
  return d >= 360.0f ? 0.0f : d;
}

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  float half = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 d) {
  // The rightmost factor acts first, which gives the order z, x, y.
  return AngleAxis(d.y, Vector3::up()) * AngleAxis(d.x, Vector3::right()) *
         AngleAxis(d.z, Vector3::forward());
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0) return identity();
  Vector3 r = Vector3::Cross(up, f).normalized();
  // An `up` parallel to the view direction gives a zero cross product, so the world's forward axis
  // stands in for it.
  if (r.sqrMagnitude() == 0) r = Vector3::Cross(Vector3::forward(), f).normalized();
  Vector3 u = Vector3::Cross(f, r);
  // Rotation matrix with columns r, u, f, converted to a quaternion.
  float trace = r.x + u.y + f.z;
  Quaternion q;
  // Each branch divides by a component known to be large enough, which avoids dividing by nearly
  // zero. For no rotation the trace is 3, s is 4 and w is 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
  } else if (r.x > u.y && r.x > f.z) {
    float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
    q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
  } else if (u.y > f.z) {
    float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
    q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
  } else {
    float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
    q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
  }
  return q.normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // q and -q are the same rotation, hence the absolute value; the min below keeps rounding from
  // pushing acos out of its domain.
  float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::min(dot, 1.0f)) * kRad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // Flipping one end takes the shorter way round.
  if (dot < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  // Nearly equal rotations make sin(theta) vanish, so they are blended linearly and renormalized.
  if (dot > 0.9995f) {
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .normalized();
  }
  float theta = std::acos(dot);
  float wa = std::sin((1 - t) * theta) / std::sin(theta);
  float wb = std::sin(t * theta) / std::sin(theta);
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Vector3 Quaternion::eulerAngles() const {
  // Inverse of Euler(): q = Ry * Rx * Rz.
  float sinX = 2.0f * (w * x - y * z);
  float ex, ey, ez;
  if (std::fabs(sinX) >= 0.9999f) {
    // Gimbal lock: fold the roll into the yaw.
    ex = std::copysign(90.0f, sinX);
    // At pitch 90 only yaw minus roll can be recovered: Euler(90, 30, 10) reads back as (90, 20,
    // 0).
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
    ez = 0;
  } else {
    ex = std::asin(sinX) * kRad2Deg;
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
  }
  return {wrapDegrees(ex), wrapDegrees(ey), wrapDegrees(ez)};
}

}  // namespace math
