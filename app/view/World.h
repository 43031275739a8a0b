#pragma once

#include "CityRenderer.h"

// Draws the loaded scenes in 3D from the game's active camera: the city and the cars as the city
// renderer makes them, and every other enabled collider as a lit box, ball or capsule in its
// material's colour (or a colour for what it is).
namespace view {

class WorldRenderer {
 public:
  WorldRenderer();  // needs a current OpenGL 3.3 context
  ~WorldRenderer();
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;

  void Draw(int width, int height);

 private:
  struct Mesh {
    unsigned vao = 0, vbo = 0;
    int vertices = 0;
  };
  CityRenderer city_;
  Mesh cube_, ball_;
  unsigned program_ = 0;
  int mvp_ = -1, model_ = -1, colour_ = -1;
};

}  // namespace view
