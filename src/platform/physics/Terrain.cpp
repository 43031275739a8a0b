/*
 * Reads ground height by blending the four grid samples around a world x and z, and stands trees
 * on the result; only the object's position is applied, not its rotation or scale.
 */
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <cmath>

namespace physics {

float Terrain::at(int column, int row) const {
  return heights[static_cast<size_t>(row) * resolution + column];
}

float Terrain::SampleHeight(math::Vector3 world) const {
  const math::Vector3 origin = transform().position();
  if (resolution < 2 || size <= 0 ||
      heights.size() < static_cast<size_t>(resolution) * resolution) {
    return origin.y;
  }
  const float cells = static_cast<float>(resolution - 1);
  const float u = std::clamp((world.x - origin.x) / size, 0.0f, 1.0f) * cells;
  const float v = std::clamp((world.z - origin.z) / size, 0.0f, 1.0f) * cells;
  // Stopping one short keeps c + 1 inside the grid: at the far edge with resolution 5, u is 4, c
  // is 3 and fu is 1, giving exactly the last sample.
  const int c = std::min(static_cast<int>(u), resolution - 2);
  const int r = std::min(static_cast<int>(v), resolution - 2);
  const float fu = u - c, fv = v - r;
  const float near = at(c, r) + (at(c + 1, r) - at(c, r)) * fu;
  const float far = at(c, r + 1) + (at(c + 1, r + 1) - at(c, r + 1)) * fu;
  return origin.y + near + (far - near) * fv;
}

std::vector<math::Vector3> Terrain::treeSites() const {
  std::vector<math::Vector3> sites;
  const math::Vector3 origin = transform().position();
  for (const math::Vector3& tree : treeInstances) {
    // The tree's own y is ignored.
    math::Vector3 site{origin.x + tree.x, 0, origin.z + tree.z};
    site.y = SampleHeight(site);
    sites.push_back(site);
  }
  return sites;
}

}  // namespace physics
