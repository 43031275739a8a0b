/*
 * Fits the drive recorder to a car and provides the steps that record, replay and check a drive.
 * Most steps start from the active player vehicle and reach its recorder through the add-on
 * manager; the helpers on that path write the failure sentence, so a step just returns false on
 * null. One pose is shared between steps: stopping a recording stores where the car stood, and
 * expect-at-drive-end measures against it later.
 */
#include "content/vehicles/Recorder.h"

#include <string>

#include "content/vehicles/VehicleContent.h"
#include "platform/engine/Format.h"
#include "platform/engine/ResetHook.h"
#include "platform/vehicle/CarParts.h"
#include "platform/vehicle/SceneRegistry.h"
#include "vehicles/Recorder.h"

using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {

void EquipRecorder(engine::GameObject& addons) {
  auto* manager = addons.GetComponent<vehicle::OtherAddonsManager>();
  // A recorder already in the slot is kept, so calling this again on the same add-ons adds no
  // second one. An object without the manager is left as it is.
  if (manager && !manager->recorder) manager->recorder = addons.AddComponent<MOTX_Recorder>();
}

namespace {

const char* modeName(RecorderMode mode) {
  switch (mode) {
    case RecorderMode::Play:
      return "Play";
    case RecorderMode::Record:
      return "Record";
    case RecorderMode::Neutral:
      break;
  }
  // Neutral leaves the switch by its break and ends here, as would a value outside the three
  // enumerators.
  return "Neutral";
}

vehicle::CarController* drivenCar(std::string& failure) {
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  vehicle::CarController* car = registry ? registry->activePlayerVehicle.get() : nullptr;
  if (!car) failure = "nobody is driving a car";
  return car;
}

// A null car returns null without touching the failure, so the sentence drivenCar wrote ("nobody
// is driving a car") reaches the transcript instead of one about a missing recorder.
MOTX_Recorder* recorderOf(vehicle::CarController* car, std::string& failure) {
  vehicle::OtherAddonsManager* addons = car ? car->OtherAddonsManager() : nullptr;
  auto* recorder = addons ? dynamic_cast<MOTX_Recorder*>(addons->recorder.get()) : nullptr;
  if (car && !recorder) failure = "the driven car has no drive recorder";
  return recorder;
}

MOTX_Recorder* recorder(std::string& failure) { return recorderOf(drivenCar(failure), failure); }

// Where the car stood when the last recording was stopped: a clip's last pose is taken before
// its last physics step, so the drive itself ended one step further on.
struct DriveEnd {
  bool known = false;
  vehicle::VehicleTransform pose;
};
DriveEnd& driveEnd() {
  static DriveEnd end;
  return end;
}
// Forgets the stored pose, so that a drive from before the reset cannot be measured against after
// it.
const engine::ResetHook reset([] { driveEnd() = DriveEnd{}; });

bool record(Play& play, const Args&, std::string& failure) {
  vehicle::CarController* car = drivenCar(failure);
  MOTX_Recorder* r = recorderOf(car, failure);
  if (!r) return false;
  if (r->mode == RecorderMode::Record) {
    // The pose has to be read before Record() below, while the mode still tells that this call
    // will stop a recording rather than start one.
    driveEnd() = {true, {car->transform().position(), car->transform().rotation()}};
  }
  r->Record();
  // Pressing record runs no frame, so the transcript is told to look for the change here.
  play.observe();
  return true;
}

bool replay(Play& play, const Args&, std::string& failure) {
  MOTX_Recorder* r = recorder(failure);
  if (!r) return false;
  r->Play();
  play.observe();
  return true;
}

// The clip on the driven car when it is of the clip's model, else on a new car of that model.
bool replayClip(Play& play, const Args& a, std::string& failure) {
  // The clip is looked up before any car, so an unknown name fails without spawning anything.
  const vehicle::RecordedClip* clip = vehicle::RecordLibrary::Find(a.text(0));
  if (!clip) {
    failure = "there is no stored clip " + a.text(0);
    return false;
  }
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  vehicle::CarController* car = registry ? registry->activePlayerVehicle.get() : nullptr;
  std::string ignored;
  if (!car || MOTX_Recorder::ModelOf(*car) != clip->model) {
    // Asking for the template first keeps an unknown model from reaching the spawn, which would
    // return null. The template is kept, so the spawn below reuses it.
    if (!CarTemplate(clip->model)) {
      failure = "the clip " + clip->recordName +
                " was driven with a car this game does not have (" + clip->model + ")";
      return false;
    }
    // The new car starts at the position of the clip's first sample; a clip without samples puts
    // it at the default vector.
    math::Vector3 at = clip->transforms.empty() ? math::Vector3{} : clip->transforms[0].position;
    car = SpawnPlayerCar(clip->model, at);
  }
  MOTX_Recorder* r = recorderOf(car, failure);
  if (!r) return false;
  play.say("replay " + clip->recordName + " on the " + clip->model);
  r->Play(*clip);
  return true;
}

bool waitUntilReplayed(Play& play, const Args& a, std::string& failure) {
  // Held as a Ref because frames run while waiting and the car may go away in them. The condition
  // tests it before reading the mode, and a recorder that is gone ends the wait as a pass.
  engine::Ref<MOTX_Recorder> r = recorder(failure);
  if (!r) return false;
  const double timeout = a.number(0, 120);
  // A recorder that is not replaying meets the condition from the start, so the step also passes
  // when no replay was begun.
  if (play.runFrames(timeout, [&] { return !r || r->mode != RecorderMode::Play; })) return true;
  failure = "the replay was still running after " + engine::FormatFixed(timeout, 1) + " s";
  return false;
}

bool expectMode(Play&, const Args& a, std::string& failure) {
  MOTX_Recorder* r = recorder(failure);
  if (!r) return false;
  // The match is exact, capitals included; checkMode has already refused other spellings when the
  // file was read.
  if (a.text(0) == modeName(r->mode)) return true;
  failure = std::string("the recorder is in ") + modeName(r->mode) + ", expected " + a.text(0);
  return false;
}

bool expectClipCount(Play&, const Args& a, std::string& failure) {
  // The step takes no tolerance argument, so the comparison falls back to kTolerance (0.0001),
  // which for whole counts means equality.
  return steps::ExpectNear("the number of stored clips",
                           double(vehicle::RecordLibrary::Clips().size()), a, 0, failure);
}

bool expectClipName(Play&, const Args& a, std::string& failure) {
  MOTX_Recorder* r = recorder(failure);
  if (!r) return false;
  // The clip's name counts only once hasRecorded is set; until then the failure sentence says
  // "none".
  if (r->hasRecorded && r->recorded.recordName == a.text(0)) return true;
  failure = "the recorder's clip is " +
            (r->hasRecorded ? "'" + r->recorded.recordName + "'" : std::string("none")) +
            ", expected '" + a.text(0) + "'";
  return false;
}

// How far the driven car is from where the last recorded drive ended, in metres and degrees.
bool expectAtDriveEnd(Play&, const Args& a, std::string& failure) {
  vehicle::CarController* car = drivenCar(failure);
  if (!car) return false;
  if (!driveEnd().known) {
    failure = "no recording has been stopped";
    return false;
  }
  const vehicle::VehicleTransform& end = driveEnd().pose;
  const double metres = math::Vector3::Distance(car->transform().position(), end.position);
  const double degrees = math::Quaternion::Angle(car->transform().rotation(), end.rotation);
  // Both limits are inclusive and both must hold: with 0.5 and 2, a car 0.5 m and 2° away passes,
  // while one 0.1 m and 3° away fails.
  if (metres <= a.number(0) && degrees <= a.number(1)) return true;
  failure = "the car is " + engine::FormatFixed(metres, 2) + " m and " +
            engine::FormatFixed(degrees, 2) + "° from where the drive ended, expected within " +
            a.text(0) + " m and " + a.text(1) + "°";
  return false;
}

// Runs when the scenario file is read, so a misspelt mode is refused before any step has played.
// The three words must stay the same as those modeName returns.
std::string checkMode(const Args& a) {
  const std::string& m = a.text(0);
  return m == "Neutral" || m == "Play" || m == "Record"
             ? std::string()
             : "the recorder's mode is Neutral, Play or Record, not '" + m + "'";
}

}  // namespace

std::vector<steps::Step> RecorderSteps() {
  // Gives the bare true in the timeout's row a readable name.
  constexpr bool optional = true;
  return {
      {"record", {}, "start the driven car's recording, or stop and store it", record},
      {"replay", {}, "replay the driven car's last clip, or stop replaying", replay},
      {"replay-clip",
       {{"CLIP", Kind::Text}},
       "replay a stored clip on the driven car, or on a new car of the clip's model",
       replayClip},
      {"wait-until-replayed",
       {{"TIMEOUT", Kind::Seconds, optional}},
       "run until the driven car's replay has ended (default 120 s)",
       waitUntilReplayed},
      {"expect-recorder-mode",
       {{"MODE", Kind::Text}},
       "the driven car's recorder is in Neutral, Play or Record",
       expectMode,
       checkMode},
      {"expect-clip-count",
       {{"COUNT", Kind::Integer}},
       "the number of clips in the record library, stored ones included",
       expectClipCount},
      {"expect-clip-name",
       {{"NAME", Kind::Text}},
       "the name of the driven car recorder's clip",
       expectClipName},
      {"expect-at-drive-end",
       {{"METRES", Kind::Number}, {"DEGREES", Kind::Number}},
       "the driven car is within that distance and turn of where the last recorded drive ended",
       expectAtDriveEnd},
  };
}

}  // namespace content
