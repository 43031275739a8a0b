/*
 * Plays out an advert network's initialise, load and show cycle against the run's fault profile.
 * Each call records itself at once, then queues work on the network's thread, where the outcome is
 * settled, recorded and passed to the listener if there is one. A filled load puts its placement
 * in a shared set and a show takes it out, so a show can open only if a load has filled since the
 * last one.
 */
#include "platform/ads/Nimbo.h"

#include <mutex>
#include <set>

#include "platform/ads/AdSdk.h"
#include "platform/engine/Engine.h"

namespace ads_sdk {

namespace {

constexpr double kShowSeconds = 15;

// Placements loaded and not yet shown; the network's own state, touched on its thread only and
// by the reset, which runs once that thread is joined.
std::set<std::string>& loaded() {
  static std::set<std::string> placements;
  return placements;
}

const engine::ResetHook reset([] { loaded().clear(); });

}  // namespace

void Nimbo::Initialize(const std::string& gameId, bool testMode,
                       std::shared_ptr<NimboListener> listener) {
  Sdks& sdks = Sdks::get();
  sdks.record("nimbo initialize " + gameId + (testMode ? " test" : ""));
  sdks.thread(Network::Nimbo).at(sdks.now() + sdks.profile().latencyMin, [&sdks, listener] {
    loaded().clear();
    if (sdks.profile().initFail) {
      sdks.record("nimbo initialization failed");
      if (listener)
        listener->OnInitializationFailed("INTERNAL_ERROR", "the service did not answer");
      return;
    }
    sdks.record("nimbo initialized");
    if (listener) listener->OnInitializationComplete();
  });
}

void Nimbo::Load(const std::string& placement, std::shared_ptr<NimboListener> listener) {
  Sdks& sdks = Sdks::get();
  sdks.record("nimbo load " + placement);
  const double now = sdks.now();
  const Format format =
      placement.find("Reward") != std::string::npos ? Format::Rewarded : Format::Interstitial;
  // Goes through the network's thread first because its draws may be made only there. The fill is
  // drawn before the latency; swapping them would change what a given seed produces.
  sdks.thread(Network::Nimbo).at(now, [&sdks, placement, listener, now, format] {
    const bool fills = sdks.fills(Network::Nimbo, format);
    // Counted from the request, not from when this work runs: a load at 10 s with a latency of 1.2
    // s is answered at 11.2 s.
    sdks.thread(Network::Nimbo)
        .at(now + sdks.latency(Network::Nimbo), [&sdks, placement, listener, fills] {
          if (!fills) {
            sdks.record("nimbo nofill " + placement);
            if (listener) listener->OnAdFailedToLoad(placement, "NO_FILL", "no advert to show");
            return;
          }
          loaded().insert(placement);
          sdks.record("nimbo loaded " + placement);
          if (listener) listener->OnAdLoaded(placement);
        });
  });
}

void Nimbo::Show(const std::string& placement, std::shared_ptr<NimboListener> listener) {
  Sdks& sdks = Sdks::get();
  sdks.record("nimbo show " + placement);
  const double now = sdks.now();
  const Watch watch = sdks.takeWatch();
  sdks.thread(Network::Nimbo).at(now, [&sdks, placement, listener, now, watch] {
    const Profile& p = sdks.profile();
    // Erasing uses the placement up even when the show then fails, so another try needs a new
    // load.
    const bool ready = loaded().erase(placement) > 0;
    if (!ready || watch == Watch::Fail ||
        (watch == Watch::Drawn && sdks.draw(Network::Nimbo) < p.showFail)) {
      sdks.record("nimbo failed-to-show " + placement);
      if (listener)
        listener->OnShowFailure(placement, ready ? "VIDEO_PLAYER_ERROR" : "NOT_READY",
                                ready ? "the video did not play" : "nothing loaded");
      return;
    }
    // Only Watch::Drawn consumes a draw here: with earlyClose at 0.25, a draw of 0.1 skips and 0.6
    // completes.
    const bool skipped =
        watch == Watch::Skip || (watch == Watch::Drawn && sdks.draw(Network::Nimbo) < p.earlyClose);
    sdks.record("nimbo opened " + placement);
    if (listener) listener->OnShowStart(placement);
    // A skipped advert stays open just as long: shown at 40 s, either kind closes at 55 s.
    sdks.thread(Network::Nimbo).at(now + kShowSeconds, [&sdks, placement, listener, skipped] {
      sdks.record("nimbo closed " + placement + (skipped ? " skipped" : ""));
      if (listener)
        listener->OnShowComplete(placement, skipped ? ShowState::Skipped : ShowState::Completed);
    });
  });
}

}  // namespace ads_sdk
