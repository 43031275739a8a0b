/*
 * Runs the consent flow as a chain of callbacks: update, load the form, show it, dismissal. A step
 * starts the next only if it succeeded and an answer is still required. Each exit from the chain
 * goes through end, so a failure also releases whoever waits for ended().
 */
#include "services/Consent.h"

#include "platform/ads/Consent.h"
#include "platform/engine/Engine.h"

using ads_sdk::ConsentInformation;
using ads_sdk::FormError;

namespace {

// Completions come on the consent service's thread; the flow goes on on the main thread.
template <class Step>
ads_sdk::ConsentDone onMain(const engine::Poster& poster, Step step) {
  // The poster and step are captured by value because the completion can run after onMain has
  // returned.
  return [poster, step](std::optional<FormError> error) {
    poster.post([step, error] { step(error.has_value(), error ? error->message : ""); });
  };
}

}  // namespace

void GDPR_Manager::Start() {
  ConsentInformation::Update(false, onMain(poster_, [this](bool failed, const std::string& error) {
                               onUpdated(failed, error);
                             }));
}

void GDPR_Manager::onUpdated(bool failed, const std::string& error) {
  if (failed) return end(error);
  if (ConsentInformation::FormAvailable() &&
      ConsentInformation::Status() == ads_sdk::ConsentStatus::Required) {
    LoadConsentForm();
  } else {
    end("");
  }
}

void GDPR_Manager::LoadConsentForm() {
  ConsentInformation::LoadForm(onMain(
      poster_, [this](bool failed, const std::string& error) { onFormLoaded(failed, error); }));
}

void GDPR_Manager::onFormLoaded(bool failed, const std::string& error) {
  if (failed) return end(error);
  // Asked again because LoadConsentForm is public and can be reached without the check in
  // onUpdated.
  if (ConsentInformation::Status() != ads_sdk::ConsentStatus::Required) return end("");
  ConsentInformation::ShowForm(onMain(
      poster_, [this](bool failed, const std::string& error) { onDismissed(failed, error); }));
}

void GDPR_Manager::onDismissed(bool failed, const std::string& error) {
  if (failed) return end(error);
  end("");
}

void GDPR_Manager::end(const std::string& error) {
  if (!error.empty()) engine::Debug::LogError("Consent: " + error);
  // Read before ended_ is set, so once ended() is true personalised() holds the service's answer.
  personalised_ = ConsentInformation::PersonalisedAds();
  ended_ = true;
}
