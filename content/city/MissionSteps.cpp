/*
 * Scenario steps that answer the challenge offer, compare the stunt tally and mission state with
 * expected values, and shorten a running mission countdown. The handlers look up the offer dialog,
 * level hub or mission manager each time they run, so a scene without one gives a failed step with
 * a message. Steps that change something call observe on the play afterwards, while the two checks
 * only read.
 */
#include "content/city/MissionSteps.h"

#include <string>

#include "gameplay/GameControllers.h"
#include "gameplay/PhoneCall.h"
#include "missions/Missions.h"
#include "platform/engine/Registry.h"

using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

// The offer dialog while it is shown and not yet answered.
phoneCallManager* ringingOffer(std::string& failure) {
  // An offer that has been answered counts as no offer, so one offer cannot be accepted or
  // rejected twice through these steps.
  auto* call = engine::Find<phoneCallManager>();
  if (call && !call->answered()) return call;
  failure = "no offer is ringing";
  return nullptr;
}

// Accepting and rejecting differ only in the dialog method called, which is bound here when the
// table is built; the dialog itself is looked up when the step runs.
steps::Action answer(void (phoneCallManager::*choice)()) {
  return [choice](Play& play, const Args&, std::string& failure) {
    phoneCallManager* call = ringingOffer(failure);
    if (!call) return false;
    (call->*choice)();
    play.observe();
    return true;
  };
}

bool expectTally(Play&, const Args& a, std::string& failure) {
  auto* hub = engine::Find<gameManager>();
  if (!hub) {
    failure = "the scene has no level hub";
    return false;
  }
  auto coins = a.integer(0), points = a.integer(1);
  // Both totals must match exactly, and the failure shows both so that one run tells which is off.
  if (hub->stuntLevelsCoins == coins && hub->stuntLevelsPoints == points) return true;
  failure = "the stunt tally is " + std::to_string(hub->stuntLevelsCoins) + " coins and " +
            std::to_string(hub->stuntLevelsPoints) + " points, expected " + std::to_string(coins) +
            " and " + std::to_string(points);
  return false;
}

// Writes the failure when it returns null, so callers return at once.
MissionManager* missionManager(std::string& failure) {
  MissionManager* missions = MissionManager::Instance.get();
  if (!missions) failure = "the scene has no mission manager";
  return missions;
}

bool expectMission(Play&, const Args& a, std::string& failure) {
  MissionManager* missions = missionManager(failure);
  if (!missions) return false;
  const std::string state = missions->state();
  // The index counts only when given: "running" alone passes for any mission, "running 1" only
  // while the current index is 1.
  bool indexMatches = !a.has(1) || missions->currentMissionIndex == a.integer(1);
  if (state == a.text(0) && indexMatches) return true;
  failure = "mission " + std::to_string(missions->currentMissionIndex) + " is " + state +
            ", expected " + a.text(0) + (a.has(1) ? " " + a.text(1) : "");
  return false;
}

// Lets a tester reach the countdown's end without waiting it out.
bool setMissionTime(Play& play, const Args& a, std::string& failure) {
  MissionManager* missions = missionManager(failure);
  if (!missions) return false;
  // With no countdown enabled the step fails and leaves the mission time untouched.
  if (!missions->isTimerEnabled) {
    failure = "no mission countdown is running";
    return false;
  }
  missions->missionTime = static_cast<float>(a.number(0));
  play.observe();
  return true;
}

}  // namespace

std::vector<steps::Step> MissionSteps() {
  return {
      {"accept-offer",
       {},
       "take the ringing challenge offer",
       answer(&phoneCallManager::missionDone)},
      {"reject-offer",
       {},
       "decline the ringing challenge offer",
       answer(&phoneCallManager::missionCancel)},
      {"expect-tally",
       {{"COINS", Kind::Integer}, {"POINTS", Kind::Integer}},
       "the stunt course tally on the level hub is COINS coins and POINTS points",
       expectTally},
      {"expect-mission",
       {{"STATE", Kind::Text}, {"INDEX", Kind::Integer, true}},
       "the current mission (of that index) is idle, offered, running, completed or failed",
       expectMission},
      {"set-mission-time",
       {{"SECONDS", Kind::Seconds}},
       "the running mission countdown has that many seconds left",
       setMissionTime},
  };
}

}  // namespace content
