#include "content/city/SpotSteps.h"

#include <string>

#include "gameplay/CarAids.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "shell/Currency.h"

using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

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

}  // namespace

std::vector<steps::Step> SpotSteps() {
  constexpr bool optional = true;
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
  };
}

}  // namespace content
