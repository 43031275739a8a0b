/*
 * Float helpers for clamping, blending and stepping towards a target.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace math {

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float MoveTowards(float current, float target, float maxDelta) {
  // Within reach it lands exactly: 9 towards 10 by 3 gives 10, not 12.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + std::copysign(maxDelta, target - current);
}

}  // namespace math
