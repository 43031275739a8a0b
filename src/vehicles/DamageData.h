#pragma once

#include <optional>
#include <string>

#include "platform/vehicle/CarController.h"
#include "platform/vehicle/MeshDamage.h"

// Saves and loads a car's mesh damage as a JSON record under saveName + "_DamageData". The plain
// variants run at once; the others copy the record on a background task and touch the store and
// the car on the main thread afterwards.
class MOTX_DamageData {
 public:
  static std::string Key(const std::string& saveName) { return saveName + "_DamageData"; }

  static void SaveDamageRaw(vehicle::CarController& car, const std::string& saveName);
  static void LoadDamageRaw(vehicle::CarController& car, const std::string& saveName);
  static void SaveDamage(vehicle::CarController& car, const std::string& saveName);
  static void LoadDamage(vehicle::CarController& car, const std::string& saveName);

  // The record as stored, keys in their fixed order.
  static std::string ToJson(const vehicle::DamageRecord& record);
  // Null, with the reason in `why`, unless `text` is a whole record of the right shape.
  static std::optional<vehicle::DamageRecord> FromJson(const std::string& text, std::string& why);
};
