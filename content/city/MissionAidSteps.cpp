#include "content/city/MissionAidSteps.h"

#include <string>

#include "gameplay/CarAids.h"
#include "platform/vehicle/SceneRegistry.h"

using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

vehicle::CarController* playerCar(std::string& failure) {
  vehicle::SceneManager* vehicles = vehicle::SceneManager::Instance();
  vehicle::CarController* car = vehicles ? vehicles->activePlayerVehicle.get() : nullptr;
  if (!car) failure = "the player drives no car";
  return car;
}

const char* onOff(bool on) { return on ? "on" : "off"; }

// The trim and the handling agree, or the step says which is wrong.
bool expectDriftTrim(Play& play, const Args& a, std::string& failure) {
  vehicle::CarController* car = playerCar(failure);
  if (!car) return false;
  auto* trim = car->GetComponent<DriftModeValues>();
  if (!trim) {
    failure = car->gameObject().name + " has no drift trim";
    return false;
  }
  const bool want = a.text(0) == "on";
  if (trim->driftApplied() == want && (car->behavior() == 1) == want) {
    play.say(std::string("drift trim ") + onOff(want));
    return true;
  }
  failure = std::string("the drift trim is ") + onOff(trim->driftApplied()) + " with behaviour " +
            std::to_string(car->behavior()) + ", expected " + a.text(0);
  return false;
}

std::string onOrOff(const Args& a) {
  return a.text(0) == "on" || a.text(0) == "off" ? "" : "expected on or off, not " + a.text(0);
}

}  // namespace

std::vector<steps::Step> MissionAidSteps() {
  return {
      {"expect-drift-trim",
       {{"on|off", Kind::Text}},
       "whether the player's car runs its drift tuning with drift handling",
       expectDriftTrim,
       onOrOff},
  };
}

}  // namespace content
