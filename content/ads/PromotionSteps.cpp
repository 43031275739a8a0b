/*
 * Adds the scenario steps that drive and check the remote configuration and the promotion buttons.
 * A table row holds a step's name, its parameters, its help text and an action that returns true,
 * or returns false with the reason in failure. The two wait steps run frames through runUntil with
 * a condition, remoteSettled or promotionsArrived. The expect steps run no frames and compare what
 * is there at that moment, so a script normally waits first.
 */
#include <chrono>
#include <functional>
#include <string>

#include "ads/CrossPromotion.h"
#include "ads/RemoteConfig.h"
#include "content/ads/Promotion.h"
#include "content/steps/Steps.h"
#include "platform/engine/Format.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/web/Web.h"

namespace content {
namespace {

using remote_config::RemoteConfig;
using steps::Kind;

// Seconds of game time a wait step allows when the script leaves TIMEOUT out.
constexpr double kDefaultWait = 30;

// The words are the ones expect-remote-fetch compares with. A failed fetch leaves the switch, and
// its reason then decides between throttled and failure.
const char* fetchName(const remote_config::ConfigInfo& info) {
  switch (info.lastFetchStatus) {
    case remote_config::LastFetchStatus::Success:
      return "success";
    case remote_config::LastFetchStatus::Pending:
      return "pending";
    case remote_config::LastFetchStatus::Failure:
      break;
  }
  return info.lastFetchFailureReason == remote_config::FetchFailureReason::Throttled ? "throttled"
                                                                                     : "failure";
}

// The fetch has ended and, when it brought values, the version manager has read them.
bool remoteSettled() {
  const RemoteConfig& config = RemoteConfig::get();
  if (config.settledFetches() == 0) return false;
  // A fetch that ended without success brought no values, so there is nothing more to wait for.
  if (config.Info().lastFetchStatus != remote_config::LastFetchStatus::Success) return true;
  auto* manager = engine::Find<VersionManager>();
  // A filled version number is the sign that the manager has read the values. With no manager in
  // the scene, the end of the fetch is enough.
  return !manager || !manager->currentVersionNumber.empty();
}

// Every app's icon and link are in, and every shown promotion button shows its icon.
bool promotionsArrived() {
  cpManager* manager = cpManager::instance();
  if (!manager) return false;
  for (const Links& app : manager->_links) {
    if (!app.CpTexture || !app.Link) return false;
  }
  // Searches without the flag that promotionState passes to include hidden buttons, so a button
  // that is not shown cannot hold up the wait. A scene with no promotion buttons passes on the
  // links alone.
  for (LoadCp* button : engine::FindObjectsOfType<LoadCp>()) {
    if (!button->YourRawImage || !button->YourRawImage->enabled()) return false;
  }
  return true;
}

// Game time runs far ahead of a real server, so once TIMEOUT of it has passed, frames go on
// while requests are still out: each ends within the web client's own timeout.
bool runUntil(steps::Play& play, double seconds, const std::function<bool()>& until) {
  if (play.runFrames(seconds, until)) return true;
  // Real time, on a clock that changes to the system time do not affect. The extra 1000 ms lets a
  // request that runs into the client's timeout be seen to end: a timeout of 5000 ms would give 6
  // seconds here.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(web::limits().timeoutMs + 1000);
  // Runs a single frame per pass, so the count of open requests and the deadline are looked at
  // again after each one.
  while (web::InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
    if (play.runFrames(engine::Engine::kFrameSeconds, until)) return true;
  }
  // The loop also stops when no request is left or the time is up, so the condition gets a last
  // look before the step fails.
  return until();
}

// Hidden is tested before the icon, so a button under an inactive parent is hidden even when its
// icon has arrived. A name that matches nothing gives "missing", which is not among the step's
// listed values but tells the reader of a failure that the button does not exist.
std::string promotionState(const std::string& name) {
  for (LoadCp* button : engine::FindObjectsOfType<LoadCp>(true)) {
    if (button->gameObject().name != name) continue;
    if (!button->gameObject().activeInHierarchy()) return "hidden";
    return button->YourRawImage && button->YourRawImage->enabled() ? "ready" : "waiting";
  }
  return "missing";
}

const std::vector<steps::Step>& Table() {
  static const std::vector<steps::Step> table = {
      {"set-remote-config",
       {{"PROFILE", Kind::Text}},
       "start the remote configuration afresh with PROFILE (see --help under --remote-config)",
       [](steps::Play&, const steps::Args& args, std::string& failure) {
         remote_config::Profile profile;
         // Parse returns its complaint as text, and an empty text means success; a bad profile
         // therefore leaves the running configuration alone.
         failure = remote_config::Profile::Parse(args.text(0), profile);
         if (!failure.empty()) return false;
         RemoteConfig::configure(profile);
         return true;
       },
       [](const steps::Args& args) {
         // Only checks the argument: the parsed profile is thrown away and the complaint, if there
         // is one, is returned.
         remote_config::Profile profile;
         return remote_config::Profile::Parse(args.text(0), profile);
       }},
      {"wait-until-remote-fetched",
       {{"TIMEOUT", Kind::Seconds, true}},
       "run until the remote configuration's fetch has ended and its values are read "
       "(default 30 s)",
       [](steps::Play& play, const steps::Args& args, std::string& failure) {
         if (runUntil(play, args.number(0, kDefaultWait), remoteSettled)) return true;
         failure = "the remote configuration fetch had not ended";
         return false;
       }},
      {"expect-remote-fetch",
       {{"success|failure|throttled|pending", Kind::Text}},
       "how the last remote configuration fetch ended",
       [](steps::Play&, const steps::Args& args, std::string& failure) {
         // Does not wait, so a fetch that is still running is reported as pending.
         const std::string found = fetchName(RemoteConfig::get().Info());
         if (found == args.text(0)) return true;
         failure = "expected the remote fetch to end in " + args.text(0) + ", found " + found;
         return false;
       }},
      {"expect-remote-values",
       {{"CHECK", Kind::Integer}, {"LIVE", Kind::Number}},
       "the version manager read the version check as CHECK (0 or 1) and the live version LIVE",
       [](steps::Play&, const steps::Args& args, std::string& failure) {
         auto* manager = engine::Find<VersionManager>();
         if (!manager) {
           failure = "no version manager is running";
           return false;
         }
         // CHECK counts as on only when it is exactly 1; any other integer expects the check to be
         // off. The live version is a fraction, so it is compared within a tolerance and not for
         // equality.
         if (manager->isVersionCheckEnable == (args.integer(0) == 1) &&
             std::abs(manager->liveVersionNumber - args.number(1)) < steps::kTolerance) {
           return true;
         }
         failure = "expected version check " + args.text(0) + " and live version " + args.text(1) +
                   ", found " + (manager->isVersionCheckEnable ? "1" : "0") + " and " +
                   engine::FormatFixed(manager->liveVersionNumber, 3);
         return false;
       }},
      {"wait-until-promotions",
       {{"TIMEOUT", Kind::Seconds, true}},
       "run until every promoted app's icon and link have arrived and every shown promotion "
       "button shows its icon (default 30 s)",
       [](steps::Play& play, const steps::Args& args, std::string& failure) {
         if (runUntil(play, args.number(0, kDefaultWait), promotionsArrived)) return true;
         failure = "the promoted apps' icons and links had not all arrived";
         return false;
       }},
      {"expect-promotion",
       {{"BUTTON", Kind::Text}, {"ready|waiting|hidden", Kind::Text}},
       "a promotion button shows its icon (ready), waits for it, or is hidden",
       [](steps::Play&, const steps::Args& args, std::string& failure) {
         const std::string found = promotionState(args.text(0));
         if (found == args.text(1)) return true;
         failure = "expected promotion button " + args.text(0) + " " + args.text(1) +
                   ", found it " + found;
         return false;
       }},
  };
  return table;
}

}  // namespace

void RegisterPromotionSteps() { steps::Register(Table()); }

}  // namespace content
