/*
 * Records a car's inputs, pose and velocities once per physics step and plays such a clip back
 * onto the car. Record() and Play() are toggles around one shared mode: FixedUpdate samples while
 * it is Record, and two coroutines replay while it is Play, one feeding inputs, gear and lights,
 * the other velocities. Both coroutines check the mode at each step, so changing it is enough to
 * end a replay. While a clip plays, the car's own input and gear choice are overridden, and they
 * are released when it ends.
 */
#include "vehicles/Recorder.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarParts.h"

using vehicle::RecordLibrary;

// Takes or releases the inputs and the gearbox together; a car lacking either part simply skips
// it.
void MOTX_Recorder::OverrideVehicle(bool state) {
  vehicle::CarController* car = CarController();
  if (!car) return;
  if (vehicle::InputReceiver* receiver = car->Inputs()) {
    receiver->overrideExternalInputs = state;
    receiver->overridePlayerInputs = state;
  }
  if (vehicle::Gearbox* box = car->Gearbox()) box->overrideGear = state;
}

// The second call stores the clip. Buffers are cleared at the start rather than after saving, so
// the last samples stay readable until the next recording.
void MOTX_Recorder::Record() {
  if (mode == RecorderMode::Record) {
    mode = RecorderMode::Neutral;
    SaveRecord();
    return;
  }
  mode = RecorderMode::Record;
  Inputs.clear();
  Transforms.clear();
  Rigidbodies.clear();
}

// The garage name wins when there is one. Otherwise an object called "Sedan(Clone)" gives "Sedan",
// so copies of one model share a name.
std::string MOTX_Recorder::ModelOf(const vehicle::CarController& car) {
  const auto* customizer = const_cast<vehicle::CarController&>(car).Customizer();
  if (customizer && !customizer->saveFileName.empty()) return customizer->saveFileName;
  std::string name = car.gameObject().name;
  const std::string clone = "(Clone)";
  if (name.ends_with(clone)) name.resize(name.size() - clone.size());
  return name;
}

void MOTX_Recorder::SaveRecord() {
  engine::Debug::Log("Record saved!");
  const vehicle::CarController* car = CarController();
  const std::string carName = car ? car->gameObject().name : gameObject().name;
  // Numbered by every clip in the library; a number whose name is still taken on disk (a file
  // the library refused) moves on, so no stored clip is written over.
  std::size_t number = RecordLibrary::Clips().size();
  // With three clips stored the first try is "3_" plus the car's name, then "4_" and so on. The
  // name keeps the object's full name, while the model stored beside it comes from ModelOf.
  std::string name = std::to_string(number) + "_" + carName;
  while (RecordLibrary::NameTaken(name)) name = std::to_string(++number) + "_" + carName;
  recorded = {name, Inputs, Transforms, Rigidbodies, car ? ModelOf(*car) : std::string()};
  hasRecorded = true;
  RecordLibrary::Add(recorded);
}

void MOTX_Recorder::Play(const vehicle::RecordedClip& clip) {
  recorded = clip;
  hasRecorded = true;
  engine::Debug::Log("Replaying record " + recorded.recordName);
  Play();
}

void MOTX_Recorder::Play() {
  if (!hasRecorded) return;
  if (mode == RecorderMode::Play) {
    mode = RecorderMode::Neutral;
    OverrideVehicle(false);
    return;
  }
  mode = RecorderMode::Play;
  OverrideVehicle(true);
  // A replay stopped and started again within one step must not leave the old one running.
  StopAllCoroutines();
  StartCoroutine(replayInputs());
  vehicle::CarController* car = CarController();
  // Only the first recorded pose is applied, to put the car at the clip's start; from there the
  // inputs and velocities carry it.
  if (car && !recorded.transforms.empty()) {
    car->transform().setPosition(recorded.transforms[0].position);
    car->transform().setRotation(recorded.transforms[0].rotation);
  }
  StartCoroutine(replayVelocities());
}

// A recording in progress ends here without being saved. Running replay coroutines notice the mode
// at their next step and finish.
void MOTX_Recorder::Stop() {
  mode = RecorderMode::Neutral;
  OverrideVehicle(false);
}

// Leaves the overrides alone; a replay that was running releases them when its coroutines see the
// new mode.
void MOTX_Recorder::Reload() { mode = RecorderMode::Neutral; }

void MOTX_Recorder::FixedUpdate() {
  if (mode == RecorderMode::Record) {
    sample();
    // The default limit is 10 * 60 * 50 = 30000 samples. Record() is called while the mode is
    // Record, so it acts as the stopping toggle and saves the clip.
    if (Inputs.size() >= maxSamples) {
      engine::Debug::LogWarning("Recorder: the recording reached its longest (" +
                                std::to_string(maxSamples) + " steps) and was stored");
      Record();
    }
  } else if (mode == RecorderMode::Play) {
    OverrideVehicle(true);
  }
}

// All three lists grow together or, without a car, not at all, so one index means the same step in
// each.
void MOTX_Recorder::sample() {
  vehicle::CarController* car = CarController();
  if (!car) return;
  // The values are matched to the fields of VehicleInput by position, so their order must follow
  // that struct.
  Inputs.push_back({car->throttleInput, car->brakeInput, car->steerInput, car->handbrakeInput,
                    car->clutchInput, car->boostInput, car->direction, car->currentGear,
                    car->gearState(), car->NGearNow, car->lowBeamHeadlightsOn,
                    car->highBeamHeadlightsOn, car->indicatorsLeft, car->indicatorsRight,
                    car->indicatorsAll});
  const engine::Transform& t = car->transform();
  Transforms.push_back({t.position(), t.rotation()});
  const physics::Rigidbody* body = car->Rigid();
  // A car without a body still adds an entry, which keeps the lists equally long.
  Rigidbodies.push_back(body ? vehicle::VehicleVelocity{body->velocity(), body->angularVelocity()}
                             : vehicle::VehicleVelocity{});
}

// The index must be below the size of the recorded inputs; replayInputs checks that before each
// call.
void MOTX_Recorder::replayStep(std::size_t i) {
  vehicle::CarController* car = CarController();
  if (!car) return;
  const vehicle::VehicleInput& in = recorded.inputs[i];
  if (vehicle::InputReceiver* receiver = car->Inputs()) {
    vehicle::MOTX_Inputs inputs;
    inputs.throttleInput = in.throttleInput;
    inputs.brakeInput = in.brakeInput;
    inputs.steerInput = in.steerInput;
    inputs.handbrakeInput = in.handbrakeInput;
    inputs.clutchInput = in.clutchInput;
    inputs.nosInput = in.nosInput;
    receiver->overridePlayerInputs = true;
    receiver->OverrideInputs(inputs);
  }
  if (vehicle::Gearbox* box = car->Gearbox()) box->OverrideGear(in.currentGear, in.gearState);
  if (car->Lights()) {
    car->lowBeamHeadlightsOn = in.lowBeamHeadLightsOn;
    car->highBeamHeadlightsOn = in.highBeamHeadLightsOn;
    car->indicatorsLeft = in.indicatorsLeft;
    car->indicatorsRight = in.indicatorsRight;
    car->indicatorsAll = in.indicatorsAll;
  }
}

engine::Sequence MOTX_Recorder::replayInputs() {
  for (std::size_t i = 0;; ++i) {
    // Tested after every wait, so a stopped replay feeds nothing more to the car. A clip of three
    // samples plays 0, 1 and 2 and ends when i reaches 3.
    if (i >= recorded.inputs.size() || mode != RecorderMode::Play) break;
    OverrideVehicle(true);
    replayStep(i);
    co_await engine::NextPhysicsStep{};
  }
  // Whichever coroutine ends first sets the mode to Neutral, which also ends the other one.
  mode = RecorderMode::Neutral;
  OverrideVehicle(false);
}

engine::Sequence MOTX_Recorder::replayVelocities() {
  for (std::size_t i = 0;; ++i) {
    if (i >= recorded.rigids.size() || mode != RecorderMode::Play) break;
    vehicle::CarController* car = CarController();
    if (physics::Rigidbody* body = car ? car->Rigid() : nullptr) {
      // Setting the recorded velocities at each step keeps the car near its recorded motion, where
      // inputs alone could drift away from it.
      body->setVelocity(recorded.rigids[i].velocity);
      body->setAngularVelocity(recorded.rigids[i].angularVelocity);
    }
    co_await engine::NextPhysicsStep{};
  }
  mode = RecorderMode::Neutral;
  OverrideVehicle(false);
}
