#pragma once

#include <cstddef>
#include <vector>

#include "Matrix.h"
#include "Poses.h"
#include "platform/math/Color.h"

namespace engine {
class GameObject;
}
namespace physics {
class Collider;
}

// The city's shapes as triangles in world space, made from the scene's colliders, the areas
// people walk on and the cars' parts, so a whole layer draws in one call.
namespace view {

// What the shader draws into a surface beyond its colour.
enum class Surface { Plain = 0, Facade = 1, Water = 2, Glass = 3, Lamp = 4 };

struct Vertex {
  float x, y, z, nx, ny, nz, r, g, b, surface;
};

class MeshBuilder {
 public:
  // A unit cube (-0.5 to 0.5) placed by `m`; `top` colours its upward face.
  void Box(const Mat4& m, math::Color side, math::Color top, Surface s = Surface::Plain);
  void Box(const Mat4& m, math::Color c, Surface s = Surface::Plain) { Box(m, c, c, s); }
  // A wheel of diameter and width 1 turning about x, placed by `m`; tread and spokes are marked
  // so that it is seen to roll.
  void Wheel(const Mat4& m);
  void Clear() { vertices_.clear(); }
  const std::vector<Vertex>& vertices() const { return vertices_; }

 private:
  void triangle(const Mat4& m, std::array<math::Vector3, 3> corners, math::Vector3 normal,
                math::Color c, Surface s);
  std::vector<Vertex> vertices_;
};

// A rectangle on the ground, its sides along x and z.
struct Area {
  float x = 0, z = 0, sizeX = 0, sizeZ = 0;
};

// A road: the strip between two pavements that run side by side, joined across a junction to
// the road that carries on beyond it.
struct Road {
  bool alongZ = false;
  float centre = 0;     // x of a road along z, z of one along x
  float halfWidth = 0;  // m
  float from = 0, to = 0;
  bool Contains(float x, float z) const;
};
std::vector<Road> FindRoads(const std::vector<Area>& pavements);

// The colour of the material on the object or the nearest parent that has one; none has a
// negative red.
math::Color MaterialColour(const engine::GameObject& o);

// Drawn as part of the still city or of a car, or a zone too wide to be a spot (not drawn at
// all), so the window's other drawing leaves it out.
bool DrawnByCity(const physics::Collider& c);

// Changes whenever anything the still city is made of moves, comes or goes.
std::size_t CitySignature();
// The ground, roads with their markings, pavements with kerbs, buildings, water and the other
// fixed solids. Returns how many vertices, from the first, are solids that cast shadows; what
// lies flat on the ground comes after them.
int BuildCity(MeshBuilder& out);
// Every car as a car: body, cabin with windows, lights, and wheels where its wheel models are,
// all where `poses` draws the car's body this frame.
void BuildCars(MeshBuilder& out, const Poses& poses);

}  // namespace view
