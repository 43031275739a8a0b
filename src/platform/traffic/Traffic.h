#pragma once

// The traffic package's settings the game reads.
namespace traffic {

// The layer the traffic cars drive on.
inline constexpr int kTrafficCarLayer = 13;

struct Settings {
  // The engine's one, fresh after each Reset.
  static Settings& Instance();

  // Below this speed (km/h) a traffic car falling behind the player is no near miss.
  float minimumNearMissSpeed = 40;
};

}  // namespace traffic
