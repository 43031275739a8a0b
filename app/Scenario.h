#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Transcript.h"
#include "content/steps/Steps.h"
#include "content/vehicles/VehicleContent.h"
#include "platform/character/Character.h"
#include "platform/engine/GameObject.h"
#include "platform/vehicle/CarController.h"

// A scenario: one step per line. Lines are checked before anything runs, so a bad file stops
// with its line number before the game starts.
class Scenario {
 public:
  enum Result { kPassed = 0, kFailed = 1, kBadScript = 2 };

  // Reads the text; on a bad line returns false with the error in `error`.
  bool Parse(const std::string& text, const std::string& source, std::string& error);
  // Plays the steps, stepping the engine; a failed step reports and stops.
  Result Run(Transcript& transcript, bool realtime);

  static std::string Help();

 private:
  using Args = std::vector<std::string>;
  // A step's runner: true when it passed, else `failure_` says why.
  using Runner = bool (Scenario::*)(const Args&);
  struct Verb;
  struct Step {
    int line;
    const Verb* verb;          // one of the runner's own steps,
    const steps::Step* table;  // or a subsystem's
    Args args;
  };
  class TablePlay;
  static const std::vector<Verb>& verbs();

  // Runs frames for up to `seconds`, stopping early once `until` holds; says whether it held.
  bool runFrames(float seconds, const std::function<bool()>& until = nullptr);
  void frame();
  bool fail(const std::string& why);
  bool runStep(const Step& step);
  vehicle::CarController* car() const;
  bool takeTheWheel();
  void drive();
  void reportCar();

  bool wait(const Args& a);
  bool waitUntilScene(const Args& a);
  bool waitUntilShown(const Args& a);
  bool waitUntilSpeed(const Args& a);
  bool press(const Args& a);
  bool touch(const Args& a);
  bool untouch(const Args& a);
  bool expectScene(const Args& a);
  bool expectInt(const Args& a);
  bool expectFloat(const Args& a);
  bool expectString(const Args& a);
  bool expectMissing(const Args& a);
  bool expectText(const Args& a);
  bool expectShown(const Args& a);
  bool expectHidden(const Args& a);
  bool setInt(const Args& a);
  bool setString(const Args& a);
  bool say(const Args& a);
  bool setClock(const Args& a);
  bool advanceClock(const Args& a);
  bool loadScene(const Args& a);
  bool spawnCar(const Args& a);
  bool hold(const Args& a);
  bool release(const Args& a);
  bool steerTo(const Args& a);
  bool walk(const Args& a);
  bool walkTo(const Args& a);
  character::WalkingCharacter* walker();

  std::string source_;
  std::vector<Step> steps_;
  Transcript* transcript_ = nullptr;
  bool realtime_ = false;
  std::string failure_;

  engine::Ref<vehicle::CarController> spawned_;  // a car the scenario put in the scene
  content::DriveInputs held_;
  bool holding_ = false;  // the scenario, not the touch controls, drives the car
  engine::Ref<engine::GameObject> steerTarget_;
  long reportedSecond_ = -1;
};
