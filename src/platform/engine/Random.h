#pragma once

#include "platform/math/Vector.h"

// The game's random draws, from one generator that every engine reset reseeds, so a headless run
// with the same inputs draws the same numbers.
namespace engine::Random {

void InitState(unsigned seed);
float value();                    // in [0, 1)
int Range(int first, int after);  // in [first, after); `first` when the range is empty
math::Vector2 insideUnitCircle();
math::Vector3 insideUnitSphere();

}  // namespace engine::Random
