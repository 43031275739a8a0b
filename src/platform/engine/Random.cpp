/*
 * Draws every random value from one shared generator, so each call moves the sequence on for all
 * later ones.
 */
#include "platform/engine/Random.h"

#include <random>

#include "platform/engine/Engine.h"

namespace engine::Random {
namespace {

constexpr unsigned kSeed = 20270102;

std::mt19937& generator() {
  static std::mt19937 g{kSeed};
  return g;
}

const ResetHook reset([] { generator().seed(kSeed); });

float signedValue() { return value() * 2 - 1; }

}  // namespace

void InitState(unsigned seed) { generator().seed(seed); }

float value() { return std::uniform_real_distribution<float>(0, 1)(generator()); }

int Range(int first, int after) {
  // The distribution needs its lower bound no higher than its upper; an empty range also uses up
  // no draw.
  if (after <= first) return first;
  return std::uniform_int_distribution<int>(first, after - 1)(generator());
}

// Rejection keeps the points uniform over the disc and the ball.
math::Vector2 insideUnitCircle() {
  // About 79% of the square's points are kept, so the number of draws varies.
  for (;;) {
    math::Vector2 p{signedValue(), signedValue()};
    if (p.x * p.x + p.y * p.y <= 1) return p;
  }
}

math::Vector3 insideUnitSphere() {
  for (;;) {
    math::Vector3 p{signedValue(), signedValue(), signedValue()};
    if (p.sqrMagnitude() <= 1) return p;
  }
}

}  // namespace engine::Random
