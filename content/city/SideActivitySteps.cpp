/*
 * Scenario steps that turn the state of the street race and the dog into words and compare them
 * with the words a scenario gives. Each step looks its object up in the running scene, and a
 * missing object or a mismatch is reported through the failure text with a false return. Two steps
 * judge the present moment, while the third lets frames run first. The table at the end ties step
 * names and argument kinds to the functions.
 */
#include <string>
#include <vector>

#include "content/city/SideActivities.h"
#include "gameplay/SideActivities.h"
#include "platform/physics/Rigidbody.h"

using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

// The order decides: a running race is asked first, and only then the offer panel. A kinematic
// body means the car is still held for the countdown; with no car or no body the answer is
// "racing".
std::string raceState(const OnlineMode& race) {
  if (race.racing()) {
    auto* body = race.myCar ? race.myCar->GetComponent<physics::Rigidbody>() : nullptr;
    return body && body->isKinematic ? "countdown" : "racing";
  }
  return race.racePanel && race.racePanel->activeSelf() ? "offered" : "idle";
}

bool expectRace(Play&, const Args& a, std::string& failure) {
  OnlineMode* race = OnlineMode::InstanceManager.get();
  if (!race) {
    failure = "this scene has no street race";
    return false;
  }
  const std::string state = raceState(*race);
  if (state == a.text(0) && race->currentRaceIndex == a.integer(1)) return true;
  failure = "the race is " + state + " with race " + std::to_string(race->currentRaceIndex) +
            " next, expected " + a.text(0) + " with race " + a.text(1) + " next";
  return false;
}

// Null comes with the failure text already set, so callers just return false.
dogController* dog(std::string& failure) {
  auto* found = engine::Find<dogController>();
  if (!found) failure = "this scene has no dog";
  return found;
}

std::string modeName(dogController::Mode mode) {
  switch (mode) {
    case dogController::Mode::Follow:
      return "follow";
    case dogController::Mode::Fetch:
      return "fetch";
    case dogController::Mode::Return:
      return "return";
  }
  return "?";
}

// Running outranks walking when both flags are set, and a dog without an animator counts as
// standing.
std::string gait(const dogController& d) {
  if (!d.dogAnimator) return "standing";
  if (d.dogAnimator->GetBool("IsRunning")) return "running";
  return d.dogAnimator->GetBool("IsWalking") ? "walking" : "standing";
}

bool expectDog(Play&, const Args& a, std::string& failure) {
  dogController* d = dog(failure);
  if (!d) return false;
  const std::string mode = modeName(d->mode()), moving = gait(*d);
  // GAIT is compared only when given: "fetch" alone accepts any gait, "fetch running" does not.
  if (mode == a.text(0) && (!a.has(1) || moving == a.text(1))) return true;
  failure = "the dog is in " + mode + " mode and " + moving + ", expected " + a.text(0) +
            (a.has(1) ? " and " + a.text(1) : "");
  return false;
}

bool waitUntilDog(Play& play, const Args& a, std::string& failure) {
  // Held as a Ref because frames run below and the dog may vanish meanwhile. That also ends the
  // wait, so the final test of d keeps it from passing as success.
  engine::Ref<dogController> d = dog(failure);
  if (!d) return false;
  play.say("wait until the dog is in " + a.text(0) + " mode");
  if (play.runFrames(a.number(1), [&] { return !d || modeName(d->mode()) == a.text(0); }) && d) {
    return true;
  }
  failure = d ? "the dog is still in " + modeName(d->mode()) + " mode" : "the dog is gone";
  return false;
}

}  // namespace

std::vector<steps::Step> SideActivitySteps() {
  return {
      {"expect-race",
       {{"STATE", Kind::Text}, {"NEXT", Kind::Integer}},
       "the street race is idle, offered, countdown or racing, with race NEXT (from 0) run next",
       expectRace},
      {"expect-dog",
       {{"MODE", Kind::Text}, {"GAIT", Kind::Text, true}},
       "the dog is in follow, fetch or return mode, and standing, walking or running",
       expectDog},
      {"wait-until-dog",
       {{"MODE", Kind::Text}, {"TIMEOUT", Kind::Seconds}},
       "wait until the dog is in follow, fetch or return mode, at most TIMEOUT",
       waitUntilDog},
  };
}

}  // namespace content
