#pragma once

#include <optional>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/vehicle/VehicleComponent.h"

namespace vehicle {

// The vertices of one deformable mesh.
struct MeshVertices {
  std::vector<math::Vector3> meshVerts;
};

// Where one wheel sits on the car.
struct WheelPose {
  math::Vector3 wheelPosition;
  math::Quaternion wheelRotation;
};

// What a car's damage looks like, in a form that can be stored and put back.
struct DamageRecord {
  std::vector<MeshVertices> originalMeshData;
  std::vector<MeshVertices> damagedMeshData;
  std::vector<WheelPose> originalWheelData;
  std::vector<WheelPose> damagedWheelData;
  std::vector<bool> lightData;  // true: broken
};

struct DamageLight {
  bool broken = false;
};

// Mesh damage: the car's meshes and wheels as built and as they are now, and its lights.
class Damage : public VehicleComponent {
 public:
  std::vector<MeshVertices> originalMeshData;
  std::vector<MeshVertices> damagedMeshData;  // the meshes as they are now
  std::vector<WheelPose> originalWheelData;
  std::vector<WheelPose> damagedWheelData;
  std::vector<DamageLight> lights;
  std::optional<DamageRecord> damageData;

  bool repairNow = false;
  bool repaired = true;
  bool deformingNow = false;
  bool deformed = false;

  // Fills `damageData` from the component's current state.
  void InitializeRecord();
  // Puts a pending repair or deformation into effect: a repair restores the original meshes,
  // wheels and lights; a deformation settles whether the car now shows damage.
  void CheckDamage();
};

}  // namespace vehicle
