#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Transcript.h"
#include "platform/engine/Object.h"
#include "platform/vehicle/CarController.h"

// A scenario: one step per line. Lines are checked before anything runs, so a bad file stops
// with its line number before the game starts.
class Scenario {
 public:
  enum Result { kPassed = 0, kFailed = 1, kBadScript = 2 };

  struct Step {
    int line;
    std::string verb;
    std::vector<std::string> args;
  };

  // Reads the text; on a bad line returns false with the error in `error`.
  bool Parse(const std::string& text, const std::string& source, std::string& error);
  // Plays the steps, stepping the engine; a failed step reports and stops.
  Result Run(Transcript& transcript, bool realtime);

  static std::string Help();

 private:
  bool runStep(const Step& step, Transcript& transcript, bool realtime, std::string& failure);
  void frame(Transcript& transcript, bool realtime);
  bool runFrames(float seconds, Transcript& transcript, bool realtime,
                 const std::function<bool()>& until);

  void reportCar(Transcript& transcript);

  std::string source_;
  std::vector<Step> steps_;
  engine::Ref<vehicle::CarController> car_;  // the car the scenario drives
  long reportedSecond_ = -1;
};
