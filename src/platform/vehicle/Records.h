#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace vehicle {

// The gearbox's state as a replay sets it.
enum class GearState { Park = 0, InReverseGear = 1, Neutral = 2, InForwardGear = 3 };

// One physics step of a driver's inputs, gear and light switches.
struct VehicleInput {
  float throttleInput = 0;
  float brakeInput = 0;
  float steerInput = 0;
  float handbrakeInput = 0;
  float clutchInput = 0;
  float nosInput = 0;
  int direction = 1;
  int currentGear = 0;
  GearState gearState = GearState::InForwardGear;
  bool NGear = false;
  bool lowBeamHeadLightsOn = false;
  bool highBeamHeadLightsOn = false;
  bool indicatorsLeft = false;
  bool indicatorsRight = false;
  bool indicatorsAll = false;
};

struct VehicleTransform {
  math::Vector3 position{};
  math::Quaternion rotation = math::Quaternion::identity();
};

struct VehicleVelocity {
  math::Vector3 velocity{};
  math::Vector3 angularVelocity{};
};

struct RecordedClip {
  std::string recordName = "New Record";
  std::vector<VehicleInput> inputs;
  std::vector<VehicleTransform> transforms;
  std::vector<VehicleVelocity> rigids;
  // The car template the drive was made with, so a stored clip can be replayed on its model.
  std::string model;
};

// The package's record library: every clip recorded in this save, kept on disk one file per clip
// in the save folder's "clips" folder (see Records.cpp for the format). Without an installed
// preference store it lives in memory only.
class RecordLibrary {
 public:
  // Every clip, loading the stored ones on first use.
  static const std::vector<RecordedClip>& Clips();
  // Appends the clip and writes its file; a clip that cannot be written stays in memory, with a
  // line saying so.
  static void Add(const RecordedClip& clip);
  static const RecordedClip* Find(const std::string& name);
  // Whether a clip of that name is in the library or has a file on disk.
  static bool NameTaken(const std::string& name);

  // The clip file format, for the library and its tests. `Read` returns false with a reason on a
  // damaged, truncated or foreign file and leaves `clip` unspecified.
  static bool Write(const RecordedClip& clip, const std::filesystem::path& file,
                    std::string& error);
  static bool Read(const std::filesystem::path& file, RecordedClip& clip, std::string& error);
  // A name a clip may have: it is also its file's name, so 1 to 100 of letters, digits and
  // "_-.() ", not starting with a dot or a space.
  static bool ValidName(const std::string& name);
  // Where the clips of the installed store live; empty without one.
  static std::filesystem::path Folder();
};

}  // namespace vehicle
