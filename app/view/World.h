#pragma once

#include <unordered_map>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace physics {
class Rigidbody;
class WheelCollider;
}  // namespace physics

// Draws the loaded scenes in 3D from the game's active camera: every enabled collider as a lit
// box, ball or capsule in its material's colour (or a colour for what it is), the cars' wheels
// turned by their steering, lit by a sun that casts shadows. A moving body is drawn between its
// last two physics poses by how far the frame has run into the next step, so a 60 Hz window never
// shows a pose twice.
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
  void Track();
  void Draw(int width, int height);

 private:
  struct Pose {
    math::Vector3 position;
    math::Quaternion rotation;
  };
  struct Poses {
    Pose before, after;
  };
  // Where a point and rotation of the body's current pose are drawn this frame.
  Pose drawn(const physics::Rigidbody* body, math::Vector3 at, math::Quaternion rotation) const;

  std::unordered_map<const physics::Rigidbody*, Poses> poses_;
  std::unordered_map<const physics::WheelCollider*, float> roll_;  // radians turned
  long trackedStep_ = -1;
  float fraction_ = 1;
  struct Mesh {
    unsigned vao = 0, vbo = 0;
    int vertices = 0;
  };
  Mesh cube_, ball_, cylinder_;
  unsigned program_ = 0, depthProgram_ = 0, sunDepth_ = 0, sunFramebuffer_ = 0;
  int mvp_ = -1, model_ = -1, colour_ = -1, pattern_ = -1, eye_ = -1, seconds_ = -1;
  int depthMvp_ = -1, sunView_ = -1;
};

}  // namespace view
