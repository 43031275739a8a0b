#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace math {

// A 4x4 transform matrix, row-major: m[row][column]; points are column vectors.
struct Matrix4x4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static constexpr Matrix4x4 identity() { return {}; }
  // Scale, then rotate, then translate.
  static Matrix4x4 TRS(Vector3 translation, Quaternion rotation, Vector3 scale);

  Vector3 MultiplyPoint3x4(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
  }
  Vector3 MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  bool operator==(const Matrix4x4&) const = default;
};

inline Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
  // The rotation's columns are the rotated axes; each is stretched by its scale.
  Vector3 columns[3] = {q * Vector3::right() * s.x, q * Vector3::up() * s.y,
                        q * Vector3::forward() * s.z};
  Matrix4x4 r;
  for (int c = 0; c < 3; ++c) {
    r.m[0][c] = columns[c].x;
    r.m[1][c] = columns[c].y;
    r.m[2][c] = columns[c].z;
  }
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}

}  // namespace math
