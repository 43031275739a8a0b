#pragma once

#include <unordered_map>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace physics {
class Rigidbody;
}

// Where the moving bodies are drawn: physics steps at its own rate, so each body is drawn between
// its last two physics poses by how far the frame has run into the next step, and a 60 Hz window
// never shows a pose twice.
namespace view {

struct Pose {
  math::Vector3 position;
  math::Quaternion rotation;
};

class Poses {
 public:
  // Takes the bodies' poses after a physics step; call after every frame, drawn or not.
  void Track();
  // Where a point and rotation that move with `body` (none: they stand still) are drawn this
  // frame.
  Pose Drawn(const physics::Rigidbody* body, math::Vector3 at, math::Quaternion rotation) const;

 private:
  struct Steps {
    Pose before, after;
  };
  std::unordered_map<const physics::Rigidbody*, Steps> steps_;
  long trackedStep_ = -1;
  float fraction_ = 1;
};

// The chase view the window draws from: it follows the game's camera with a short lag, as a
// chase camera does, so a car turning or braking does not swing the view in one frame. A jump (a
// level restarted, the other camera) is taken at once.
class CameraFollow {
 public:
  Pose Follow(const Pose& wanted, float seconds);
  void Reset() { started_ = false; }

 private:
  Pose drawn_;
  bool started_ = false;
};

}  // namespace view
