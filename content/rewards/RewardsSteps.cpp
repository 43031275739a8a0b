/*
 * Lets a scenario play the reward calendar and the fortune wheel through their real buttons and
 * check the outcome. The steps reach the components by their singletons and keep no state between
 * calls. Both claim and spin press the button and do not call the reward code directly, so a
 * hidden panel or a disabled button fails the step as it would stop a player.
 */
#include "content/rewards/RewardsSteps.h"

#include <string>

#include "rewards/FortuneWheel.h"
#include "rewards/RewardTimer.h"

namespace content {
namespace {

using steps::Args;
using steps::Kind;
using steps::Play;

bool expectDay(Play&, const Args& args, std::string& failure) {
  RewardTimer* timer = RewardTimer::Instance.get();
  if (!timer) {
    failure = "expected the reward calendar, but this scene has none";
    return false;
  }
  // Days are counted from zero and a negative value means none is ready, so a scenario can expect
  // -1.
  int ready = timer->readyDay();
  if (ready == args.integer(0)) return true;
  failure = "expected calendar day " + args.text(0) + " to be ready, but " +
            (ready < 0 ? std::string("none is") : "day " + std::to_string(ready) + " is");
  return false;
}

bool claim(Play& play, const Args&, std::string& failure) {
  RewardTimer* timer = RewardTimer::Instance.get();
  // A missing calendar is folded into the "none is ready" case, which also guarantees that `timer`
  // is set and `ready` is not negative when it is used as an index below.
  int ready = timer ? timer->readyDay() : -1;
  if (ready < 0) {
    failure = "expected a calendar day to claim, but none is ready";
    return false;
  }
  ui::Button* button = timer->ClaimBtns[ready]->GetComponent<ui::Button>();
  if (!button || !button->Click()) {
    failure = "expected the claim button of day " + std::to_string(ready) +
              " to be shown; open the calendar first (press DailyReward)";
    return false;
  }
  play.say("claims calendar day " + std::to_string(ready));
  return true;
}

bool spin(Play& play, const Args&, std::string& failure) {
  FortuneWheel* wheel = FortuneWheel::Instance();
  if (!wheel || !wheel->isActiveAndEnabled() || !wheel->spinButton) {
    failure = "expected the fortune wheel to be shown (press SpinAndWin first)";
    return false;
  }
  if (!wheel->spinButton->Click()) {
    failure = "expected the spin button to be ready, but it is not";
    return false;
  }
  // A taken press does not prove a spin: without a free spin the same button opens the video
  // panel, and waiting would then only run out the time.
  if (!wheel->spinning) {
    failure = "expected the wheel to turn, but it stands (no free spin: the video panel shows)";
    return false;
  }
  // The step returns as the wheel comes to rest.
  FortuneWheelConfig* config = FortuneWheelConfig::Instance();
  // One second more than the configured turn leaves room for the last frames; a duration of 4
  // would give a limit of 5.
  double seconds = (config ? config->duration : 0) + 1.0;
  // Frames run while the step waits and may destroy the wheel. The Ref notices that, ends the wait
  // early and turns it into a failure, so `turning` can be read afterwards.
  engine::Ref<FortuneWheel> turning = wheel;
  // A rise over this count marks the end of this turn, so turns finished earlier do not end the
  // wait.
  int before = wheel->turnsFinished();
  if (!play.runFrames(seconds, [&] { return !turning || turning->turnsFinished() > before; }) ||
      !turning) {
    failure = "expected the wheel to stop within " + std::to_string(seconds) + " s";
    return false;
  }
  play.say("the wheel stops on " + std::to_string(turning->lastPrize()));
  return true;
}

bool expectPrize(Play&, const Args& args, std::string& failure) {
  FortuneWheel* wheel = FortuneWheel::Instance();
  if (!wheel) {
    failure = "expected the fortune wheel, but this scene has none";
    return false;
  }
  // Reads the wheel's stored result and waits for nothing, so the spin step, which returns with
  // the wheel at rest, belongs before it.
  if (wheel->lastPrize() == args.integer(0)) return true;
  failure = "expected the last spin to win " + args.text(0) + ", but it won " +
            std::to_string(wheel->lastPrize());
  return false;
}

}  // namespace

std::vector<steps::Step> RewardSteps() {
  return {
      {"expect-day",
       {{"DAY", Kind::Integer}},
       "the reward calendar's ready day is DAY (-1: none)",
       expectDay},
      {"claim", {}, "claim the ready calendar day on its shown button", claim},
      {"spin",
       {},
       "press the fortune wheel's spin button and run until the wheel comes to rest",
       spin},
      {"expect-prize", {{"COINS", Kind::Integer}}, "the wheel's last spin won COINS", expectPrize},
  };
}

}  // namespace content
