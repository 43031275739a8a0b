#pragma once

#include "CityRenderer.h"
#include "Poses.h"

// Draws the loaded scenes in 3D from the game's active camera: the city and the cars as the city
// renderer makes them, and every other enabled collider as a lit box, ball or capsule in its
// material's colour (or a colour for what it is). What moves is drawn where `Poses` puts it.
namespace view {

struct Eye {
  math::Vector3 at;
  math::Quaternion rotation;
  float fov = 60;
};

// The game's camera that is on: a camera component, else the car's chase camera or the
// follow camera on foot; with none, a view over the middle of the scene. It is also where the
// sound is heard from.
Eye activeEye();

class WorldRenderer {
 public:
  WorldRenderer();  // needs a current OpenGL 3.3 context
  ~WorldRenderer();
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;

  // Takes the bodies' poses after a physics step; call after every frame, drawn or not.
  void Track() { poses_.Track(); }
  void Draw(int width, int height);

 private:
  struct Mesh {
    unsigned vao = 0, vbo = 0;
    int vertices = 0;
  };
  Poses poses_;
  CameraFollow follow_;
  CityRenderer city_;
  Mesh cube_, ball_;
  unsigned program_ = 0;
  int mvp_ = -1, model_ = -1, colour_ = -1;
};

}  // namespace view
