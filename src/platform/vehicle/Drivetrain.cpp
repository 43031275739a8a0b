/*
 * Computes the engine's full-throttle torque from its revs as two straight lines that meet at the
 * peak.
 */
#include "platform/vehicle/Drivetrain.h"

#include <algorithm>

namespace vehicle {

float Engine::TorqueAt(float rpm) const {
  if (rpm > maxEngineRPM) return 0;  // limiter
  // Keeps the peak at least 1 rpm inside both ends so neither division below is by zero; this
  // needs a rev range of at least 2. With the defaults, 2650 rpm is halfway up, giving a share of
  // 0.8 and 200 Nm.
  float peak = std::clamp(maxTorqueAtRPM, minEngineRPM + 1, maxEngineRPM - 1);
  float share = rpm <= peak ? 0.6f + 0.4f * std::clamp((rpm - minEngineRPM) / (peak - minEngineRPM),
                                                       0.0f, 1.0f)
                            : 1.0f - 0.4f * (rpm - peak) / (maxEngineRPM - peak);
  return maximumTorqueAsNM * share;
}

}  // namespace vehicle
