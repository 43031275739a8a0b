/*
 * Scenario steps around the driving challenges: time scale, second coin balance, near misses,
 * jumps, drag, mega ramp, sky and level score. Most read one value from a scene object or a global
 * setting and compare it with the arguments. One lets frames run until the car leaves the ground,
 * and one writes the level score so that a scenario can start from known numbers. Small lookups
 * supply the driven car and the level hub, and set the failure text when there is none.
 */
#include "content/city/SpotSteps.h"

#include <string>

#include "gameplay/CarAids.h"
#include "gameplay/ChallengeSpots.h"
#include "gameplay/GameControllers.h"
#include "platform/engine/Format.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/SceneRegistry.h"
#include "shell/Currency.h"

using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

// The 0 is the position of SCALE among the arguments, with the optional TOLERANCE behind it.
bool expectTimeScale(Play&, const Args& a, std::string& failure) {
  return steps::ExpectNear("the time scale", engine::Time::timeScale(), a, 0, failure);
}

bool expectSecondBalance(Play&, const Args& a, std::string& failure) {
  int coins = HX_SaveData::Instance().Coins();
  if (coins == a.integer(0)) return true;
  failure = "the second balance is " + std::to_string(coins) + ", expected " +
            std::to_string(a.integer(0));
  return false;
}

// A missing detector is reported apart from a wrong count, so a scene without one does not pass as
// having 0 near misses.
bool expectNearMisses(Play&, const Args& a, std::string& failure) {
  auto* detector = engine::Find<NearMissDetector>();
  if (!detector) {
    failure = "no car has a near-miss detector";
    return false;
  }
  if (detector->nearMisses() == a.integer(0)) return true;
  failure = "the car has " + std::to_string(detector->nearMisses()) + " near misses, expected " +
            std::to_string(a.integer(0));
  return false;
}

// The car the player drives, not the one parked at the start.
vehicle::CarController* drivenCar(std::string& failure) {
  // No registry and no active vehicle lead to the same failure; callers need only test for null.
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  vehicle::CarController* car = registry ? registry->activePlayerVehicle.get() : nullptr;
  if (!car) failure = "nobody drives a car";
  return car;
}

bool waitUntilAirborne(Play& play, const Args& a, std::string& failure) {
  vehicle::CarController* car = drivenCar(failure);
  if (!car) return false;
  // The car is watched through a Ref, and the test of it comes first in the condition, so a car
  // destroyed during the wait is not touched.
  engine::Ref<vehicle::CarController> driven = car;
  // With TIMEOUT left out the wait lasts at most 30 seconds.
  const double timeout = a.number(0, 30);
  if (play.runFrames(timeout, [&] { return driven && !OnTheGround(driven->gameObject()); })) {
    return true;
  }
  failure = "the car kept a wheel on the ground for " + engine::FormatFixed(timeout, 1) + " s";
  return false;
}

bool expectCarDrag(Play&, const Args& a, std::string& failure) {
  vehicle::CarController* car = drivenCar(failure);
  auto* body = car ? car->GetComponent<physics::Rigidbody>() : nullptr;
  if (!body) {
    // Written only when a car was found; otherwise the message that nobody drives one would be
    // lost.
    if (car) failure = "the car has no rigid body";
    return false;
  }
  return steps::ExpectNear("the car's drag", body->drag, a, 0, failure);
}

bool expectMegaRamp(Play&, const Args& a, std::string& failure) {
  megaStuntManager* manager = megaStuntManager::instance.get();
  gameManager* hub = gameManager::instance.get();
  // Both objects are needed, since each holds one of the two flags compared below.
  if (!manager || !hub) {
    failure = "the scene has no mega-ramp levels";
    return false;
  }
  // The flags become 0 or 1 to be compared with the integer arguments. They are independent: "1 0"
  // expects the damping on while the hub's level flag is off.
  const int damping = manager->megaRampStart ? 1 : 0;
  const int running = hub->megaRamp ? 1 : 0;
  if (damping == a.integer(0) && running == a.integer(1)) return true;
  failure = "the air damping is " + std::to_string(damping) + " and the mega-ramp level flag " +
            std::to_string(running) + ", expected " + a.text(0) + " and " + a.text(1);
  return false;
}

bool expectSky(Play&, const Args& a, std::string& failure) {
  render::Material* sky = render::RenderSettings::skybox.get();
  // With no skybox set the name reads "none", so "expect-sky none" checks that there is no sky
  // material.
  const std::string name = sky ? sky->name : "none";
  if (name == a.text(0)) return true;
  failure = "the sky is " + name + ", expected " + a.text(0);
  return false;
}

// Checks the arguments alone, without the scene, and returns an empty text when they are fine.
// Only the first bad flag is named: "1 2" gives "a flag is 0 or 1, not 2". Such a value could
// never match, as the step compares with 0 and 1 only.
std::string bothFlags(const Args& a) {
  for (std::size_t i = 0; i < 2; ++i) {
    if (a.integer(i) != 0 && a.integer(i) != 1) return "a flag is 0 or 1, not " + a.text(i);
  }
  return "";
}

// The score steps get their hub here; null comes with the failure text set.
gameManager* levelHub(std::string& failure) {
  gameManager* hub = gameManager::instance.get();
  if (!hub) failure = "the scene has no level hub";
  return hub;
}

bool setLevelScore(Play&, const Args& a, std::string& failure) {
  gameManager* hub = levelHub(failure);
  if (!hub) return false;
  // Both values replace what the hub held and are not added to it; expect-level-score reads the
  // same two fields.
  hub->pointsGet = static_cast<int>(a.integer(0));
  hub->coinsGet = static_cast<int>(a.integer(1));
  return true;
}

bool expectLevelScore(Play&, const Args& a, std::string& failure) {
  gameManager* hub = levelHub(failure);
  if (!hub) return false;
  // Points and coins must both match, and the message shows both pairs even when only one differs.
  if (hub->pointsGet == a.integer(0) && hub->coinsGet == a.integer(1)) return true;
  failure = "the level score is " + std::to_string(hub->pointsGet) + " points and " +
            std::to_string(hub->coinsGet) + " coins, expected " + a.text(0) + " and " + a.text(1);
  return false;
}

}  // namespace

std::vector<steps::Step> SpotSteps() {
  // Gives the bare true in the argument lists a readable name.
  constexpr bool optional = true;
  // Each row holds the name, the arguments, the help text and the function to run. The mega-ramp
  // row adds a fifth entry, the check of its arguments.
  return {
      {"expect-time-scale",
       {{"SCALE", Kind::Number}, {"TOLERANCE", Kind::Number, optional}},
       "the game's time scale (1 normal, 0.2 after a speed capture)",
       expectTimeScale},
      {"expect-second-balance",
       {{"COINS", Kind::Integer}},
       "the second balance (the coins of the character shop and the speed camera)",
       expectSecondBalance},
      {"expect-near-misses",
       {{"COUNT", Kind::Integer}},
       "the near misses the player's car has scored",
       expectNearMisses},
      {"wait-until-airborne",
       {{"TIMEOUT", Kind::Seconds, optional}},
       "run until the driven car has no wheel on the ground (default 30 s)",
       waitUntilAirborne},
      {"expect-car-drag",
       {{"DRAG", Kind::Number}, {"TOLERANCE", Kind::Number, optional}},
       "the driven car's rigid-body drag (1.5 in the air on a mega ramp, else 0.01)",
       expectCarDrag},
      {"expect-mega-ramp",
       {{"DAMPING", Kind::Integer}, {"LEVEL", Kind::Integer}},
       "the mega ramp's air damping (1 from its ring on) and the hub's mega-ramp level flag",
       expectMegaRamp,
       bothFlags},
      {"expect-sky",
       {{"NAME", Kind::Text}},
       "the scene's sky material (CitySky, MegaRampSky)",
       expectSky},
      {"set-level-score",
       {{"POINTS", Kind::Integer}, {"COINS", Kind::Integer}},
       "the level hub's points and coins of the running level",
       setLevelScore},
      {"expect-level-score",
       {{"POINTS", Kind::Integer}, {"COINS", Kind::Integer}},
       "the level hub's points and coins (a mega-ramp time-over zeroes them)",
       expectLevelScore},
  };
}

}  // namespace content
