/*
 * Plays the consent dialogue by queuing each answer on the Admob thread, where it updates a shared
 * status before calling the completion. A caller goes from Update to LoadForm to ShowForm, then
 * reads the status to learn whether adverts may be requested. The delays are fixed rather than
 * drawn, so consent calls do not shift the advert draws.
 */
#include "platform/ads/Consent.h"

#include <atomic>

#include "platform/ads/AdSdk.h"
#include "platform/engine/Engine.h"

namespace ads_sdk {

namespace {

constexpr double kAnswerSeconds = 2;  // the player reading and answering the form

struct State {
  std::atomic<ConsentStatus> status{ConsentStatus::Unknown};
  std::atomic<bool> personalised{false};
};

State& state() {
  static State s;
  return s;
}

// The state is a function static that outlives a profile change, so it has to be put back
// explicitly.
const engine::ResetHook reset([] {
  state().status = ConsentStatus::Unknown;
  state().personalised = false;
});

SdkThread& thread() { return Sdks::get().thread(Network::Admob); }

}  // namespace

void ConsentInformation::Update(bool underAgeOfConsent, ConsentDone done) {
  Sdks& sdks = Sdks::get();
  sdks.record(std::string("consent update") + (underAgeOfConsent ? " under-age" : ""));
  thread().at(sdks.now() + sdks.profile().latencyMin, [&sdks, done = std::move(done)] {
    switch (sdks.profile().consent) {
      case Profile::Consent::Error:
        done(FormError{"the consent service could not be reached"});
        return;
      case Profile::Consent::NotRequired:
        state().status = ConsentStatus::NotRequired;
        break;
      case Profile::Consent::Required:
        // An answer already given survives a repeated Update, so the player is not asked again.
        if (state().status != ConsentStatus::Obtained) state().status = ConsentStatus::Required;
        break;
    }
    done(std::nullopt);
  });
}

ConsentStatus ConsentInformation::Status() { return state().status; }

bool ConsentInformation::CanRequestAds() {
  // One read serves both comparisons, as the network thread may change the status between two.
  ConsentStatus s = state().status;
  return s == ConsentStatus::NotRequired || s == ConsentStatus::Obtained;
}

bool ConsentInformation::PersonalisedAds() { return state().personalised; }

void ConsentInformation::LoadForm(ConsentDone done) {
  Sdks& sdks = Sdks::get();
  sdks.record("consent load form");
  thread().at(sdks.now() + sdks.profile().latencyMin,
              [done = std::move(done)] { done(std::nullopt); });
}

void ConsentInformation::ShowForm(ConsentDone dismissed) {
  Sdks& sdks = Sdks::get();
  sdks.record("consent show form");
  thread().at(sdks.now() + kAnswerSeconds, [&sdks, dismissed = std::move(dismissed)] {
    // Stored before the status, so a thread that sees Obtained also sees the answer. A "no" still
    // ends as Obtained: adverts may be requested, but not personalised ones.
    state().personalised = sdks.profile().consentGiven;
    state().status = ConsentStatus::Obtained;
    sdks.record(std::string("consent answered ") + (sdks.profile().consentGiven ? "yes" : "no"));
    dismissed(std::nullopt);
  });
}

}  // namespace ads_sdk
