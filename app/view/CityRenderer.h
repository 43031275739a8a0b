#pragma once

#include <cstddef>

#include "CityMeshes.h"
#include "Matrix.h"

// The city in light: a sky, and the still city and the cars lit by a sun that casts shadows
// (a shadow map around what the camera looks at).
namespace view {

// Towards the sun, which lights everything the window draws.
extern const math::Vector3 kToSun;

class CityRenderer {
 public:
  CityRenderer();  // needs a current OpenGL 3.3 context
  ~CityRenderer();
  CityRenderer(const CityRenderer&) = delete;
  CityRenderer& operator=(const CityRenderer&) = delete;

  // Clears the frame to the sky and draws the city seen from `eye`.
  // The cars are drawn where `poses` puts them.
  void Draw(math::Vector3 eye, math::Quaternion rotation, float fovDegrees, int width, int height,
            const Poses& poses);

 private:
  struct Batch {
    unsigned vao = 0, vbo = 0;
    int vertices = 0;
    int casters = 0;  // the first vertices, which the sun's shadow map draws
  };
  static void upload(Batch& batch, const MeshBuilder& mesh, unsigned usage);
  // Only the shapes that cast shadows, or everything.
  void drawBatches(bool castersOnly) const;
  Mat4 sunView(math::Vector3 eye, math::Quaternion rotation) const;

  Batch city_, cars_;
  std::size_t citySignature_ = 0;
  bool cityBuilt_ = false;
  MeshBuilder mesh_;
  unsigned lit_ = 0, depth_ = 0, sky_ = 0, skyVao_ = 0;
  unsigned shadowFramebuffer_ = 0, shadowTexture_ = 0;
};

}  // namespace view
