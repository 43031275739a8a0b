#pragma once

namespace engine {

// Frame and game time. Scaled time stops at time scale 0; unscaled and real time go on.
class Time {
 public:
  static float deltaTime();  // the fixed step while physics steps run
  static float unscaledDeltaTime();
  static float timeScale();
  static void setTimeScale(float scale);
  static float fixedDeltaTime();
  static float time();          // scaled game time since start
  static float unscaledTime();  // unscaled time since start
  static float realtimeSinceStartup();
  static long frameCount();
  // Physics steps run so far, and how far the frame has run past the last one (0 to 1 of a step):
  // a renderer draws a body that far between its last two poses.
  static long fixedStepCount();
  static float fixedStepFraction();
};

}  // namespace engine
