#pragma once

#include <array>
#include <cmath>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

// The window's 4×4 matrices, column-major as OpenGL takes them.
namespace view {

struct Mat4 {
  std::array<float, 16> m{};
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) r.at(i, j) += at(i, k) * o.at(k, j);
    return r;
  }
  math::Vector3 point(math::Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
  }
  math::Vector3 direction(math::Vector3 d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z,
            at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
  }
};

// Position, rotation and then size: a unit shape placed in the world.
inline Mat4 place(math::Vector3 at, math::Quaternion q, math::Vector3 size) {
  const std::array<math::Vector3, 3> axes = {q * math::Vector3{size.x, 0, 0},
                                             q * math::Vector3{0, size.y, 0},
                                             q * math::Vector3{0, 0, size.z}};
  Mat4 r;
  for (int c = 0; c < 3; ++c) {
    r.at(0, c) = axes[c].x;
    r.at(1, c) = axes[c].y;
    r.at(2, c) = axes[c].z;
  }
  r.at(0, 3) = at.x;
  r.at(1, 3) = at.y;
  r.at(2, 3) = at.z;
  r.at(3, 3) = 1;
  return r;
}

// The world seen from `eye` looking along `q`'s forward (+z ahead, +y up, +x right).
inline Mat4 viewFrom(math::Vector3 eye, math::Quaternion q) {
  const std::array<math::Vector3, 3> rows = {q * math::Vector3::right(), q * math::Vector3::up(),
                                             q * math::Vector3::forward()};
  Mat4 v;
  for (int r = 0; r < 3; ++r) {
    v.at(r, 0) = rows[r].x;
    v.at(r, 1) = rows[r].y;
    v.at(r, 2) = rows[r].z;
    v.at(r, 3) = -(rows[r].x * eye.x + rows[r].y * eye.y + rows[r].z * eye.z);
  }
  v.at(3, 3) = 1;
  return v;
}

// viewFrom, then a perspective with depth running from -1 at `near` to 1 at `far`.
inline Mat4 viewProjection(math::Vector3 eye, math::Quaternion q, float fovDegrees, float aspect) {
  constexpr float near = 0.3f, far = 1500;
  const float f = 1 / std::tan(fovDegrees * 0.5f * math::kDeg2Rad);
  Mat4 p;
  p.at(0, 0) = f / aspect;
  p.at(1, 1) = f;
  p.at(2, 2) = (far + near) / (far - near);
  p.at(2, 3) = -2 * far * near / (far - near);
  p.at(3, 2) = 1;
  return p * viewFrom(eye, q);
}

// viewFrom, then a box `half` wide each side and `depth` deep each way, as a sun's shadow sees.
inline Mat4 orthographic(math::Vector3 eye, math::Quaternion q, float half, float depth) {
  Mat4 p;
  p.at(0, 0) = 1 / half;
  p.at(1, 1) = 1 / half;
  p.at(2, 2) = 1 / depth;
  p.at(3, 3) = 1;
  return p * viewFrom(eye, q);
}

}  // namespace view
