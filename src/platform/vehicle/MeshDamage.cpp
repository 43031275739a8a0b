/*
 * Snapshots a car's damage and settles pending repair or deformation requests. Callers raise a
 * request flag, and CheckDamage clears it and updates the repaired and deformed states, which end
 * up opposite after either request.
 */
#include "platform/vehicle/MeshDamage.h"

#include <algorithm>

namespace vehicle {

void Damage::InitializeRecord() {
  damageData =
      DamageRecord{originalMeshData, damagedMeshData, originalWheelData, damagedWheelData, {}};
  for (const DamageLight& light : lights) damageData->lightData.push_back(light.broken);
}

void Damage::CheckDamage() {
  if (repairNow) {
    damagedMeshData = originalMeshData;
    damagedWheelData = originalWheelData;
    for (DamageLight& light : lights) light.broken = false;
    repairNow = false;
    repaired = true;
    deformed = false;
  }
  // Runs after the repair, so when both are pending the restored meshes are compared and the car
  // counts as repaired.
  if (deformingNow) {
    deformingNow = false;
    deformed = damagedMeshData.size() != originalMeshData.size() ||
               std::ranges::any_of(lights, &DamageLight::broken);
    // Reached with deformed false only when the mesh counts match, which keeps the index valid in
    // both lists.
    for (std::size_t m = 0; !deformed && m < damagedMeshData.size(); ++m) {
      const auto& now = damagedMeshData[m].meshVerts;
      const auto& was = originalMeshData[m].meshVerts;
      deformed = now.size() != was.size() || !std::equal(now.begin(), now.end(), was.begin());
    }
    repaired = !deformed;
  }
}

}  // namespace vehicle
