#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"

namespace physics {

// A ground of heights on a square grid laid from the object's position towards +x and +z, and
// the sites of the trees planted on it. `heights` holds `resolution` × `resolution` samples, row
// by row along +z, in metres above the object; between samples the height is interpolated, and
// beyond the edges it is the nearest edge's.
class Terrain : public engine::Component {
 public:
  float size = 100;  // metres along each side
  int resolution = 2;
  std::vector<float> heights;
  std::vector<math::Vector3> treeInstances;  // in metres from the object, on the ground

  // The ground's world height under `world` (its x and z); the object's height when the grid is
  // not filled.
  float SampleHeight(math::Vector3 world) const;
  // Every tree's world position, standing on the ground.
  std::vector<math::Vector3> treeSites() const;

 private:
  float at(int column, int row) const;
};

}  // namespace physics
