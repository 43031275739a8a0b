#pragma once

#include <string>
#include <vector>

#include "platform/engine/Sequence.h"
#include "platform/vehicle/Records.h"
#include "platform/vehicle/VehicleComponent.h"

enum class RecorderMode { Neutral = 0, Play = 1, Record = 2 };

// The drive recorder on a car's add-on manager: records the car every physics step into a clip
// of the record library, and replays a clip by feeding its inputs, gear, lights and velocities
// back to the car.
class MOTX_Recorder : public vehicle::VehicleComponent {
 public:
  // Ten minutes of physics steps: a recording that reaches it is saved and stopped, so a
  // forgotten recorder cannot fill memory.
  std::size_t maxSamples = 10 * 60 * 50;
  vehicle::RecordedClip recorded;
  bool hasRecorded = false;  // whether `recorded` holds a clip to play
  std::vector<vehicle::VehicleInput> Inputs;
  std::vector<vehicle::VehicleTransform> Transforms;
  std::vector<vehicle::VehicleVelocity> Rigidbodies;
  RecorderMode mode = RecorderMode::Neutral;

  void Record();
  void SaveRecord();
  void Play();
  void Play(const vehicle::RecordedClip& clip);
  void Stop();
  void Reload();

  void FixedUpdate() override;

  // The model a clip of this car names: its garage name, else its object's name without the
  // copy's suffix.
  static std::string ModelOf(const vehicle::CarController& car);

 private:
  void OverrideVehicle(bool state);
  void sample();
  void replayStep(std::size_t i);
  engine::Sequence replayInputs();
  engine::Sequence replayVelocities();
};
